// Shell words for generated bash scripts and the command lines shown beside
// them, so that a path holding control characters neither drives the
// terminal that shows the script nor changes what the script does: such a
// value is written in bash's $'…' form, whose escapes are the ones `visible`
// writes. Other values are quoted as common/text/shell_quote does.
#pragma once

#include <string>
#include <string_view>

namespace corv::output {

// `text::shell_quote(value)`, or the $'…' form.
std::string bash_word(std::string_view value);

// `text::shell_single_quote(value)`, or the $'…' form.
std::string bash_single_quoted(std::string_view value);

}  // namespace corv::output
