// Usage errors of the command-line parsers: one line of text that the entry
// prints on stderr before ending with status 1.
#pragma once

#include <string>

#include "common/error/result.h"

namespace corv::cli {

inline Error usage_error(std::string text) { return Error::custom(ErrorKind::InvalidInput, std::move(text)); }

// "Unknown option '<word>' for '<command>' command." — the command's full word,
// also when the run used an alias.
inline Error unknown_option(std::string_view word, std::string_view command) {
    return usage_error("Unknown option '" + std::string(word) + "' for '" + std::string(command) + "' command.");
}

}  // namespace corv::cli
