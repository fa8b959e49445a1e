// Parsers of `find` (alias `f`), `occurrences` and `findings`.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::cli {

struct FindCommand {
    // parse_words detects this member at compile time and quotes it when it refuses an unknown
    // option.
    static constexpr std::string_view word = "find";
    // Unset when `--limit` was not given, which keeps that case apart from an explicit 0.
    std::optional<std::uint64_t> limit;
    // Positional words in the order typed; the first one is the leading query.
    std::vector<std::string> queries;
    std::optional<std::string> symbol;
    std::optional<std::string> file;
    std::optional<std::string> impact;
    std::optional<std::string> similar;
    std::optional<std::string> lang;
    // Zero when not given, so an explicit `--offset 0` looks the same.
    std::uint64_t offset = 0;
    bool or_mode = false;
    bool literal = false;
    bool dead = false;
    bool exported = false;
    bool whole_token = false;
    bool group_by_file = false;
    bool count_only = false;
};

struct OccurrencesCommand {
    static constexpr std::string_view word = "occurrences";
    std::optional<std::uint64_t> limit;
    std::string ident;  // untrimmed
    // The parser leaves the list empty instead of filling in the default, so a reader must handle
    // that case.
    std::vector<std::string> roots;  // empty means "."
    std::uint64_t offset = 0;
    bool whole_token = false;
    bool group_by_file = false;
    bool count_only = false;
};

struct FindingsCommand {
    static constexpr std::string_view word = "findings";
    // Holds at least "." after a successful parse.
    std::vector<std::string> roots;
    bool summary = false;
};

Result<FindCommand> parse_find_args(std::span<const std::string> words);
Result<OccurrencesCommand> parse_occurrences_args(std::span<const std::string> words);
Result<FindingsCommand> parse_findings_args(std::span<const std::string> words);

}  // namespace corv::cli
