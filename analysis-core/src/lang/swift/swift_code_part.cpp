#include "lang/swift/swift_code_part.h"

namespace corv::lang::swift {

std::string_view swift_code_part(std::string_view line) {
    bool in_string = false;
    std::size_t i = 0;
    // The last byte is never looked at: a "//" needs two.
    while (i + 1 < line.size()) {
        const char c = line[i];
        if (c == '\\') {
            i += 2;
            continue;
        }
        if (c == '"') {
            in_string = !in_string;
        } else if (c == '/' && !in_string && line[i + 1] == '/') {
            return line.substr(0, i);
        }
        ++i;
    }
    return line;
}

}  // namespace corv::lang::swift
