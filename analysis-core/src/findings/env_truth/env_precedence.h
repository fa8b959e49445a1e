// The ranks that decide which declaration of a variable wins, and the
// `[env_truth]` table of `.corvane/config.toml` that overrides them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "findings/env_truth/env_records.h"

namespace corv::analyzer::findings {

// A rank per EnvSourceKind; higher wins.
using PrecedenceTable = std::array<std::uint8_t, env_source_kinds.size()>;

PrecedenceTable default_precedence_table();

inline std::uint8_t rank_of(const PrecedenceTable& table, EnvSourceKind kind) {
    return table[static_cast<std::size_t>(kind)];
}

// Entries in key order; a key names a kind by its table name or its further
// key, a later key overriding an earlier one for the same kind. Unknown keys
// are skipped, each with one warning unless `quiet`.
void apply_precedence_overrides(PrecedenceTable& table, const std::map<std::string, std::uint8_t>& overrides,
                                bool quiet);

struct EnvTruthConfig {
    std::optional<std::map<std::string, std::uint8_t>> precedence;
    std::optional<std::uint32_t> stale_threshold_days;
    bool operator==(const EnvTruthConfig&) const = default;
};

// The `[env_truth]` table of a config.toml text; absent when the text is not
// TOML, has no such table, or the table does not fit (a rank outside 0..255).
std::optional<EnvTruthConfig> parse_env_truth_config(std::string_view text);

// `<root>/.corvane/config.toml`, read inside the root only; any fault gives
// none, silently.
std::optional<EnvTruthConfig> read_env_truth_config(const std::filesystem::path& root);

}  // namespace corv::analyzer::findings
