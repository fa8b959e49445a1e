// Repository text (file names, symbols, branch names, commands) inside the
// Markdown documents this program writes: always literal code on one line,
// whatever backticks, pipes, line breaks or HTML it holds. A code span's fence is a backtick run
// longer than any in the text, so the text can neither end the span early
// nor leave it to be rendered as Markdown or raw HTML.
#pragma once

#include <string>
#include <string_view>

namespace corv::output {

enum class MarkdownPlace {
    Text,       // running text, a list item, a heading
    TableCell,  // a cell of a pipe table: `|` is escaped, or it splits the cell
};

// `text` as one inline code span: "`name`" for ordinary text; a longer
// fence when the text holds backticks, with one space of padding inside
// when it starts or ends with a backtick (or with a space at both ends),
// which a reader strips again. Line breaks and other control characters
// are written as the visible-text escape ("\n", "\x1b"), so the span stays
// on its line and in its table row.
std::string markdown_code_span(std::string_view text, MarkdownPlace place = MarkdownPlace::Text);

// The fence of a fenced code block holding `body`: "```", or a backtick
// run longer than any in the body, so that no line of it closes the block.
std::string markdown_code_fence(std::string_view body);

}  // namespace corv::output
