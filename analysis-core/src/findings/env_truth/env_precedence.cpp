/*
 * Builds the table of ranks from the defaults in env_source_kinds and reads the settings that
 * change it. read_env_truth_config fetches the file and hands its text to parse_env_truth_config;
 * the ranks found there have the form that apply_precedence_overrides takes. Parsing checks only
 * the ranges of values, and key names are resolved when the overrides are applied.
 */
#include "findings/env_truth/env_precedence.h"

#include <toml++/toml.h>

#include <limits>

#include "platform/stdio.h"
#include "support/fs_utils.h"
#include "support/toml_admission.h"

namespace corv::analyzer::findings {

namespace {

// The index found is also the position in a PrecedenceTable. The emptiness test stops an empty key
// from matching the kinds that have no alias.
std::optional<std::size_t> kind_index_of_key(std::string_view key) {
    for (std::size_t i = 0; i < env_source_kinds.size(); ++i) {
        const EnvSourceKindNames& names = env_source_kinds[i];
        if (names.table == key || (!names.alias.empty() && names.alias == key)) return i;
    }
    return std::nullopt;
}

// Gives none for a node that is not an integer, such as 50.0 or "50", and for a number outside the
// range of Integer. For std::uint8_t, 255 passes and 256 does not.
template <class Integer>
std::optional<Integer> integer_in_range(const toml::node& node) {
    const auto* value = node.as_integer();
    if (value == nullptr) return std::nullopt;
    const std::int64_t number = value->get();
    if (number < 0 || static_cast<std::uint64_t>(number) > std::numeric_limits<Integer>::max()) return std::nullopt;
    return static_cast<Integer>(number);
}

}  // namespace

PrecedenceTable default_precedence_table() {
    PrecedenceTable table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = env_source_kinds[i].default_rank;
    return table;
}

void apply_precedence_overrides(PrecedenceTable& table, const std::map<std::string, std::uint8_t>& overrides,
                                bool quiet) {
    // The map is sorted by key, and "dot_env" sorts before "dotenv"; with 10 and 70 for these two,
    // DotEnv ends at 70.
    for (const auto& [key, rank] : overrides) {
        if (const std::optional<std::size_t> index = kind_index_of_key(key)) {
            table[*index] = rank;
        } else if (!quiet) {
            platform::write_stderr("[corv][env-truth] config: unknown precedence key '" + key + "' (ignored)\n");
        }
    }
}

std::optional<EnvTruthConfig> parse_env_truth_config(std::string_view text) {
    toml::table document;
    try {
        document = toml::parse(text);
    } catch (const toml::parse_error&) {
        return std::nullopt;
    }
    const toml::table* section = document["env_truth"].as_table();
    if (section == nullptr) return std::nullopt;
    EnvTruthConfig config;
    if (const toml::node* precedence = section->get("precedence")) {
        const toml::table* entries = precedence->as_table();
        if (entries == nullptr) return std::nullopt;
        std::map<std::string, std::uint8_t> ranks;
        for (const auto& [key, value] : *entries) {
            const std::optional<std::uint8_t> rank = integer_in_range<std::uint8_t>(value);
            // One bad rank rejects the whole section, even under a key that names no kind.
            if (!rank) return std::nullopt;
            ranks[std::string(key.str())] = *rank;
        }
        config.precedence = std::move(ranks);
    }
    if (const toml::node* threshold = section->get("stale_threshold_days")) {
        config.stale_threshold_days = integer_in_range<std::uint32_t>(*threshold);
        if (!config.stale_threshold_days) return std::nullopt;
    }
    // Members missing from the section stay absent, so an empty `[env_truth]` table gives a config
    // without settings rather than none.
    return config;
}

std::optional<EnvTruthConfig> read_env_truth_config(const std::filesystem::path& root) {
    Result<std::string> text = fs_utils::read_file_within_root(root, root / ".corvane" / "config.toml");
    if (!text) return std::nullopt;
    if (!fs_utils::admit_toml_text(*text, ".corvane/config.toml")) return std::nullopt;
    return parse_env_truth_config(*text);
}

}  // namespace corv::analyzer::findings
