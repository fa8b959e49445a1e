// Turns a pattern of our Perl-like dialect into RE2 syntax: Unicode `\d`,
// `\w`, `\s` and their negations (inside and outside classes), and
// `(?<name>` as `(?P<name>`. Everything else is passed through for RE2 to
// judge.
#pragma once

#include <string>
#include <string_view>

namespace corv::regex {

std::string translate_to_re2(std::string_view pattern);

}  // namespace corv::regex
