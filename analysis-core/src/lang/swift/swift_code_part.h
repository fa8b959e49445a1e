// The code part of one Swift line: the line up to a "//" that stands
// outside a double-quoted string. Backslash escapes are skipped inside and
// outside strings; block comments and other quotes get no special treatment.
#pragma once

#include <string_view>

namespace corv::lang::swift {

std::string_view swift_code_part(std::string_view line);

}  // namespace corv::lang::swift
