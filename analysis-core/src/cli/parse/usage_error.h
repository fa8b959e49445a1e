// Usage errors of the command-line parsers: one line of text that the entry
// prints on stderr before ending with status 1, or with status 2 for a value
// outside an option's accepted set.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/error/result.h"

namespace corv::cli {

inline Error usage_error(std::string text) { return Error::custom(ErrorKind::InvalidInput, std::move(text)); }

// "Unknown option '<word>' for '<command>' command." — the command's full word,
// also when the run used an alias.
inline Error unknown_option(std::string_view word, std::string_view command) {
    return usage_error("Unknown option '" + std::string(word) + "' for '" + std::string(command) + "' command.");
}

// "Invalid value '<value>' for <option>. Use: a, b, or c." Its kind marks it
// for status 2, the status of every refused enumerated word.
inline Error value_not_accepted(std::string_view option, std::string_view value,
                                std::span<const std::string_view> accepted) {
    std::string list;
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        if (i > 0) list += accepted.size() > 2 ? ", " : " ";
        if (i > 0 && i + 1 == accepted.size()) list += "or ";
        list += accepted[i];
    }
    return Error::custom(ErrorKind::InvalidData, "Invalid value '" + std::string(value) + "' for " +
                                                     std::string(option) + ". Use: " + list + ".");
}

// The exit status of a usage error.
inline int usage_status(const Error& error) { return error.kind == ErrorKind::InvalidData ? 2 : 1; }

}  // namespace corv::cli
