// What the env-truth audit returns: one declaration per variable (its ranked
// sources, the code that reads it, its drift warnings), the variables read
// but never declared, and a summary.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "findings/env_truth/env_records.h"

namespace corv::analyzer::findings {

// One place in the code that reads a variable. An absent `line` or `symbol` becomes null in the
// JSON report; the Markdown report shows only `file`.
struct EnvReadSite {
    std::string file;
    std::optional<std::uint32_t> line;
    std::optional<std::string> symbol;
    std::vector<std::string> required_for;
    bool operator==(const EnvReadSite&) const = default;
};

// A source that wins although it is older than one it overrides; `age_delta_days` is the gap
// between the two in days.
struct StaleOverridesFresh {
    std::string stale_source;
    std::string fresh_source;
    std::uint32_t age_delta_days = 0;
    bool operator==(const StaleOverridesFresh&) const = default;
};
// Sources of one variable whose values differ.
struct MultiSourceValueMismatch {
    std::vector<std::string> sources;
    bool operator==(const MultiSourceValueMismatch&) const = default;
};
// A variable that is read at `read_sites` but has no declaration.
struct OrphanCodeReference {
    std::vector<std::string> read_sites;
    bool operator==(const OrphanCodeReference&) const = default;
};
// The reverse case: declared in `sources`, read nowhere.
struct OrphanDeclaration {
    std::vector<std::string> sources;
    bool operator==(const OrphanDeclaration&) const = default;
};
// Holds both ages in days, that of the sealed file and that of the plain source it is compared
// with.
struct SealedSecretSuspectedStale {
    std::string sealed_path;
    std::uint32_t sealed_age_days = 0;
    std::uint32_t plain_age_days = 0;
    bool operator==(const SealedSecretSuspectedStale&) const = default;
};
// Names a source whose encrypted value is left undecoded on purpose.
struct EncryptedDecodeBlocked {
    std::string source;
    bool operator==(const EncryptedDecodeBlocked&) const = default;
};

// The alternatives are in the warning kinds' order.
using EnvTruthWarning = std::variant<StaleOverridesFresh, MultiSourceValueMismatch, OrphanCodeReference,
                                     OrphanDeclaration, SealedSecretSuspectedStale, EncryptedDecodeBlocked>;

// Indexed by the variant's index, so the names must keep the order of the alternatives: an
// OrphanCodeReference has index 2 and gives "orphan_code_reference". A new alternative enlarges
// the array by itself, but its name stays empty until one is added here.
inline constexpr std::array<std::string_view, std::variant_size_v<EnvTruthWarning>> env_warning_kind_names{
    "stale_overrides_fresh",      "multi_source_value_mismatch",   "orphan_code_reference",
    "orphan_declaration",         "sealed_secret_suspected_stale", "encrypted_decode_blocked",
};

inline std::string_view kind_name_of(const EnvTruthWarning& warning) {
    return env_warning_kind_names[warning.index()];
}

// Provenance labels, written by their wire names; the audit uses the last
// two.
enum class Authority {
    RepoVerified,
    CorvaneDerived,
    SorrelOperator,
    SorrelAgent,
    SorrelFailure,
    SemanticGuess,
    StaleOrUnknown
};
// Indexed by the enumerator's value. The size is written out, so a new enumerator needs both a
// larger size and a name at its position; without them wire_name_of would read past the end.
inline constexpr std::array<std::string_view, 7> authority_wire_names{
    "repo_verified", "corvane_derived", "sorrel_operator", "sorrel_agent",
    "sorrel_failure", "semantic_guess",  "stale_or_unknown",
};
inline std::string_view wire_name_of(Authority authority) {
    return authority_wire_names[static_cast<std::size_t>(authority)];
}

struct EnvDeclaration {
    std::string name;
    std::vector<EnvSource> sources;  // the winner first
    std::vector<EnvReadSite> reads;
    std::vector<EnvTruthWarning> precedence_warnings;
    Authority authority = Authority::StaleOrUnknown;
    bool operator==(const EnvDeclaration&) const = default;
};

struct EnvOrphanRead {
    std::string name;
    std::vector<EnvReadSite> read_sites;
    bool operator==(const EnvOrphanRead&) const = default;
};

// The renderers print these totals as stored and do not recount them. The maps keep their keys
// sorted, which fixes the order of the output.
struct EnvTruthSummary {
    std::uint64_t total_declarations = 0;
    std::uint64_t total_sources = 0;
    std::uint64_t orphan_reads = 0;
    std::map<std::string, std::uint64_t> warnings_by_kind;  // kinds that occur
    std::map<std::string, std::uint8_t> precedence_table;   // table name to rank, all kinds
    bool operator==(const EnvTruthSummary&) const = default;
};

// The time is stored as text, so rendering reads no clock and the same report gives the same
// output.
struct EnvTruthReport {
    std::string schema_version = "1.0";
    std::string generated_at;
    std::vector<std::string> roots;
    std::vector<EnvDeclaration> declarations;  // by name
    std::vector<EnvOrphanRead> orphan_reads;
    EnvTruthSummary summary;
    bool operator==(const EnvTruthReport&) const = default;
};

}  // namespace corv::analyzer::findings
