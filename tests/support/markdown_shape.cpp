/*
 * Scans Markdown line by line for two rendering problems and returns the offending lines
 * unchanged, in their order. The table check compares separator counts on raw lines, while the
 * HTML check skips fenced blocks and strips code spans first.
 */
#include "tests/support/markdown_shape.h"

#include <cctype>

namespace corv::testing {

namespace {

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // A final newline adds no empty line: "a\n" gives one line, while "a\n\nb" gives three, the
    // middle one empty.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

std::size_t backtick_run(std::string_view line, std::size_t at) {
    std::size_t length = 0;
    while (at + length < line.size() && line[at + length] == '`') ++length;
    return length;
}

// The line with its code spans taken out: a backtick run opens a span that
// the next run of the same length closes; an unclosed run is literal.
std::string outside_code_spans(std::string_view line) {
    std::string out;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t run = backtick_run(line, at);
        if (run == 0) {
            out += line[at++];
            continue;
        }
        std::size_t close = std::string_view::npos;
        // Runs of another length are skipped whole, so part of a longer run cannot close the span.
        // In "``a`b`` c" the single backtick at 3 is passed over, the pair at 5 closes, and " c"
        // remains.
        for (std::size_t next = at + run; next < line.size();) {
            const std::size_t length = backtick_run(line, next);
            if (length == run) {
                close = next;
                break;
            }
            next += length == 0 ? 1 : length;
        }
        if (close == std::string_view::npos) {
            // The whole run is copied at once, so its tail is not tried again as a shorter opening
            // run.
            out.append(run, '`');
            at += run;
        } else {
            at = close + run;
        }
    }
    return out;
}

// Cells of a row: pipes not escaped by a backslash, inside code spans too
// (a pipe table splits before it reads spans).
std::size_t cell_separators(std::string_view row) {
    std::size_t count = 0;
    // "| a \| b |" counts 2, because the middle pipe follows a backslash.
    for (std::size_t i = 0; i < row.size(); ++i) count += row[i] == '|' && (i == 0 || row[i - 1] != '\\');
    return count;
}

bool is_fence(std::string_view line) { return line.starts_with("```"); }

}  // namespace

std::vector<std::string> misshapen_table_rows(std::string_view markdown) {
    std::vector<std::string> bad;
    std::size_t header_cells = 0;
    bool in_table = false;
    for (const std::string_view line : lines_of(markdown)) {
        if (!line.starts_with("|")) {
            in_table = false;
            continue;
        }
        // The first row sets the count for its table: "| a | b |" has 3 separators, so each
        // following row needs 3. A line that does not start with a pipe ends the table, and the
        // next one sets its own count.
        if (!in_table) {
            in_table = true;
            header_cells = cell_separators(line);
            continue;
        }
        if (cell_separators(line) != header_cells) bad.emplace_back(line);
    }
    return bad;
}

std::vector<std::string> lines_with_raw_html(std::string_view markdown) {
    std::vector<std::string> bad;
    bool in_fence = false;
    for (const std::string_view line : lines_of(markdown)) {
        if (is_fence(line)) {
            // Opening and closing fences both toggle the state and are not checked for HTML
            // themselves.
            in_fence = !in_fence;
            continue;
        }
        if (in_fence) continue;
        const std::string prose = outside_code_spans(line);
        for (std::size_t at = prose.find('<'); at != std::string::npos; at = prose.find('<', at + 1)) {
            // Only a '<' directly before a letter counts, so "<br>" is reported but "a < b" and
            // "<3" are not. The cast matters because isalpha is undefined for negative char
            // values, which bytes beyond ASCII can have.
            if (at + 1 < prose.size() && std::isalpha(static_cast<unsigned char>(prose[at + 1]))) {
                bad.emplace_back(line);
                // One hit is enough; going on would list the same line again.
                break;
            }
        }
    }
    return bad;
}

}  // namespace corv::testing
