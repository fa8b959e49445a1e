// The crowd records: a group of files around one name word, with each
// member's importer count and import similarities, the issues found in the
// group, its score and its guessed role. Built by classify_crowd.h, printed
// by crowd_printer.h; one description each serves every JSON writer and the
// report's reader (which has no use for the guessed role and skips it).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "snapshot/describe.h"
#include "snapshot/record_support.h"

namespace corv::analyzer::findings {

namespace match_reason {
struct NameMatch {
    // debug_text prints what follows the last ':' of this text, so changing that tail changes what
    // agents read.
    static constexpr std::string_view record_name = "variant MatchReason::NameMatch";
    static constexpr std::string_view variant_name = "name_match";
    static constexpr snapshot::VariantShape shape = snapshot::VariantShape::tagged;
    std::string matched;
    bool operator==(const NameMatch&) const = default;
};
// Each describe sits in its record's own namespace because the unqualified call in
// crowd_debug_text.cpp finds it there by argument-dependent lookup. It takes a mutable record, so
// a caller holding a const one has to copy it first.
template <class V>
void describe(V& v, NameMatch& r) {
    v("matched", r.matched, snapshot::rules::required);
}
struct ImportSimilarity {
    static constexpr std::string_view record_name = "variant MatchReason::ImportSimilarity";
    static constexpr std::string_view variant_name = "import_similarity";
    static constexpr snapshot::VariantShape shape = snapshot::VariantShape::tagged;
    float similarity = 0.0F;
    // Compares the float exactly, with no tolerance; a NaN similarity makes the record unequal
    // even to itself.
    bool operator==(const ImportSimilarity&) const = default;
};
template <class V>
void describe(V& v, ImportSimilarity& r) {
    v("similarity", r.similarity, snapshot::rules::required);
}
struct ExportSimilarity {
    static constexpr std::string_view record_name = "variant MatchReason::ExportSimilarity";
    static constexpr std::string_view variant_name = "export_similarity";
    static constexpr snapshot::VariantShape shape = snapshot::VariantShape::tagged;
    // A text, where ImportSimilarity holds a number, so this reason carries no measure of how
    // close the match was.
    std::string similar_to;
    bool operator==(const ExportSimilarity&) const = default;
};
template <class V>
void describe(V& v, ExportSimilarity& r) {
    v("similar_to", r.similar_to, snapshot::rules::required);
}
}  // namespace match_reason
// Why a file is in a crowd. The builder only produces NameMatch; the others
// belong to the record format that readers of it understand.
using MatchReason =
    std::variant<match_reason::NameMatch, match_reason::ImportSimilarity, match_reason::ExportSimilarity>;

// An issue's file lists keep their first 200 entries, as the report keeps a
// crowd's first 200 members; a cut list carries the length it had.
inline constexpr std::size_t kListedIssueEntries = 200;
// Shared by the totals of the three issues whose file lists can be cut. An uncut list has an empty
// total, so its key is left out.
inline constexpr snapshot::Rules kListTotalRules{.emit = snapshot::Emit::omit_when_absent,
                                                 .absent = snapshot::Absent::none};
// The length of a list before the cut (its own size when it was not cut).
inline std::uint64_t full_count(const std::vector<std::string>& kept, const std::optional<std::uint64_t>& total) {
    // With 200 kept entries and a total of 350 this gives 350; with 3 kept entries and no total it
    // gives 3. A total that is present wins even when it is smaller than the list.
    return total.value_or(kept.size());
}

namespace crowd_issue {
struct NameCollision {
    static constexpr std::string_view record_name = "variant CrowdIssue::NameCollision";
    static constexpr std::string_view variant_name = "name_collision";
    static constexpr snapshot::VariantShape shape = snapshot::VariantShape::tagged;
    std::vector<std::string> files;
    // Set only when `files` was cut; read the two together through full_count, since the size of
    // `files` alone stops at the cut.
    std::optional<std::uint64_t> files_total{};
    bool operator==(const NameCollision&) const = default;
};
template <class V>
void describe(V& v, NameCollision& r) {
    v("files", r.files, snapshot::rules::required);
    v("files_total", r.files_total, kListTotalRules);
}
// Sets one file, `primary`, against a list of others. Only `underused` can be cut, so
// `underused_total` counts that list and leaves the primary file out.
struct UsageAsymmetry {
    static constexpr std::string_view record_name = "variant CrowdIssue::UsageAsymmetry";
    static constexpr std::string_view variant_name = "usage_asymmetry";
    static constexpr snapshot::VariantShape shape = snapshot::VariantShape::tagged;
    std::string primary;
    std::vector<std::string> underused;
    std::optional<std::uint64_t> underused_total{};
    bool operator==(const UsageAsymmetry&) const = default;
};
template <class V>
void describe(V& v, UsageAsymmetry& r) {
    v("primary", r.primary, snapshot::rules::required);
    v("underused", r.underused, snapshot::rules::required);
    v("underused_total", r.underused_total, kListTotalRules);
}
// `files_total` belongs to `files` alone. `overlap` has no total, so shortening it would leave no
// trace in the record.
struct ExportOverlap {
    static constexpr std::string_view record_name = "variant CrowdIssue::ExportOverlap";
    static constexpr std::string_view variant_name = "export_overlap";
    static constexpr snapshot::VariantShape shape = snapshot::VariantShape::tagged;
    std::vector<std::string> files;
    std::vector<std::string> overlap;
    std::optional<std::uint64_t> files_total{};
    bool operator==(const ExportOverlap&) const = default;
};
template <class V>
void describe(V& v, ExportOverlap& r) {
    v("files", r.files, snapshot::rules::required);
    v("overlap", r.overlap, snapshot::rules::required);
    // Described last, so in the debug text the total follows `overlap` and not the list it counts.
    // The order of these calls is the order of the printed fields.
    v("files_total", r.files_total, kListTotalRules);
}
// The one issue without a total: `categories` has to be stored whole, because nothing here could
// tell a reader that it was cut.
struct Fragmentation {
    static constexpr std::string_view record_name = "variant CrowdIssue::Fragmentation";
    static constexpr std::string_view variant_name = "fragmentation";
    static constexpr snapshot::VariantShape shape = snapshot::VariantShape::tagged;
    std::vector<std::string> categories;
    bool operator==(const Fragmentation&) const = default;
};
template <class V>
void describe(V& v, Fragmentation& r) {
    v("categories", r.categories, snapshot::rules::required);
}
}  // namespace crowd_issue
using CrowdIssue = std::variant<crowd_issue::NameCollision, crowd_issue::UsageAsymmetry, crowd_issue::ExportOverlap,
                                crowd_issue::Fragmentation>;

// The values count up from 0 and serve as positions in the name table below, so a new role goes at
// the same place in both. Modal is 2, and entry 2 is "modal".
enum class CrowdContextType { Rail, Panel, Modal, Form, List, State, Api, Util, Other };
// The size is written out: a name too many does not compile, but a name too few leaves an empty
// text at the end without an error.
inline constexpr std::array<std::string_view, 9> crowd_context_type_names{"rail",  "panel", "modal", "form", "list",
                                                                          "state", "api",   "util",  "other"};
// There is no range check, so `type` must be one of the enumerators; a number cast from elsewhere
// would read outside the table.
inline std::string_view name_of(CrowdContextType type) { return crowd_context_type_names[static_cast<int>(type)]; }
// The argument's value is ignored; its type alone picks the overload, so generic code can get the
// name table of an enum it knows only by type.
constexpr const std::array<std::string_view, 9>& enum_names(CrowdContextType) { return crowd_context_type_names; }

struct CrowdMember {
    static constexpr std::string_view record_name = "CrowdMember";
    std::string file;
    // A default-built member holds a NameMatch with an empty text, as that is the variant's first
    // alternative.
    MatchReason match_reason;
    std::uint64_t importer_count = 0;
    std::vector<std::pair<std::string, float>> similarity_scores;  // most similar first
    bool is_test = false;
    // Compares the score list in order too, so two members with the same scores in a different
    // order are unequal.
    bool operator==(const CrowdMember&) const = default;
};
template <class V>
void describe(V& v, CrowdMember& r) {
    namespace rules = snapshot::rules;
    v("file", r.file, rules::required);
    v("match_reason", r.match_reason, rules::required);
    v("importer_count", r.importer_count, rules::required);
    v("similarity_scores", r.similarity_scores, rules::defaulted);
    v("is_test", r.is_test, rules::defaulted);
}

struct Crowd {
    static constexpr std::string_view record_name = "Crowd";
    std::string pattern;
    // The order is part of the record: equality compares members position by position, so members
    // with equal counts need a stable order for two builds to compare equal.
    std::vector<CrowdMember> members;  // most imported first
    float score = 0.0F;                // 0 to 10
    std::vector<CrowdIssue> issues;
    // Empty when no role is set, which is different from the role Other.
    std::optional<CrowdContextType> context_type;
    bool operator==(const Crowd&) const = default;
};
template <class V>
void describe(V& v, Crowd& r) {
    namespace rules = snapshot::rules;
    v("pattern", r.pattern, rules::required);
    v("members", r.members, rules::required);
    v("score", r.score, rules::required);
    v("issues", r.issues, rules::defaulted);
    // Leaves the key out when empty, as kListTotalRules does, but differs on reading: the reader
    // skips this field. A crowd written with a role therefore comes back without one and is not
    // equal to the original.
    v("context_type", r.context_type,
      snapshot::Rules{.emit = snapshot::Emit::omit_when_absent, .absent = snapshot::Absent::not_read});
}

}  // namespace corv::analyzer::findings
