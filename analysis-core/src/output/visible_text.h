// Repository text (file names, symbols, source excerpts) and echoed
// arguments as a terminal may show them: control characters and bytes that
// are not UTF-8 become visible escapes, the way `git` and `ls` quote such
// names, so that a crafted name can neither drive the terminal nor split a
// record over two lines. Every text renderer uses it for what it did not
// write itself; JSON output needs none of it (the writer escapes).
#pragma once

#include <string>
#include <string_view>

namespace corv::output {

// `text` with "\t", "\n" and "\r" written as those two-character escapes,
// every other C0 control, DEL, C1 control (U+0080-U+009F), bidirectional
// control (U+202A-U+202E, U+2066-U+2069) and byte outside a well-formed
// UTF-8 sequence as "\xNN" (per byte, lower-case hex). All other text,
// backslashes included, is kept as it is.
std::string visible(std::string_view text);

// A message of several lines that this program composed around repository
// text: each line is made visible, the line breaks between them are kept.
std::string visible_lines(std::string_view text);

}  // namespace corv::output
