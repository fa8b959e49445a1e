// The older flat flag set (`corv --tree`, `corv -A --dead`, `corv --for-ai`),
// turned into the classic path's options record. Prints only the warning for
// an unknown flag and the Tauri-preset hint; every error is returned as text.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "common/error/result.h"

namespace corv::cli {

// `arguments` leaves out the program name. The error is the first usage error.
Result<CliOptions> parse_legacy_flags(std::span<const std::string> arguments);

// A count of at least 1; else "{flag} requires a positive integer".
Result<std::uint64_t> parse_positive_count(std::string_view text, std::string_view flag);
// Each non-blank glob must compile; else "{flag}: invalid glob '{glob}': {error}".
Result<void> validate_globs(const std::vector<std::string>& globs, std::string_view flag);
// Comma list, leading dots removed, lower-cased; an empty set is absent.
std::optional<std::set<std::string>> parse_extension_set(std::string_view text);
// Comma list, lower-cased; an empty set is absent.
std::optional<std::set<std::string>> parse_ignore_symbols(std::string_view text);
// A count of at least 1; else "--summary expects a positive integer".
Result<std::uint64_t> parse_summary_count(std::string_view text);
// A non-negative count.
std::optional<std::uint64_t> parse_history_limit(std::string_view text);

}  // namespace corv::cli
