// The records of one name search (`corv find` and the servers' find tools):
// symbol hits, parameter matches, similar names, dead-export status,
// silencers and cross-term matches, each with its one description, which
// also fixes its JSON form (keys, nulls, omitted members). A public format:
// the language and MCP servers reuse these records. No search logic here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "snapshot/describe.h"
#include "snapshot/record_support.h"

namespace corv::query::search {

using snapshot::Absent;
using snapshot::Emit;
using snapshot::Rules;
using snapshot::VariantShape;
namespace rules = snapshot::rules;

// The enumerators and `symbol_hit_kind_names` run in the same order: definition is 0, import 1,
// usage 2. A new kind needs its name at the same position, and the array size and the switch of
// the text layout have to follow.
enum class SymbolHitKind { definition, import, usage };
inline constexpr std::array<std::string_view, 3> symbol_hit_kind_names{"definition", "import", "usage"};
// The argument only selects this overload by its type and its value is never read, so generic code
// can ask for the names of an enum it knows nothing else about.
constexpr const std::array<std::string_view, 3>& enum_names(SymbolHitKind) { return symbol_hit_kind_names; }

struct SymbolHit {
    static constexpr std::string_view record_name = "SymbolHit";
    std::string context;
    std::uint64_t line = 0;  // 0 when the underlying record has no line
    bool is_definition = false;
    SymbolHitKind kind = SymbolHitKind::usage;
    bool operator==(const SymbolHit&) const = default;
};
// Each record has one such function, which hands its members to the visitor `v` one by one, with
// key and rule. `r` is a plain reference, so a visitor can fill the record as well as read it. A
// member added to the struct but not here stays out of the described form, though `==` still
// compares it.
template <class V>
void describe(V& v, SymbolHit& r) {
    v("context", r.context, rules::required);
    v("line", r.line, rules::required);
    v("is_definition", r.is_definition, rules::required);
    v("kind", r.kind, rules::required);
}

// The hits of one file. The path is held once here instead of in each hit, so code that flattens
// the lists has to carry the path along with the hit.
struct FileSymbolMatches {
    static constexpr std::string_view record_name = "FileSymbolMatches";
    std::string file;
    std::vector<SymbolHit> matches;
    bool operator==(const FileSymbolMatches&) const = default;
};
template <class V>
void describe(V& v, FileSymbolMatches& r) {
    v("file", r.file, rules::required);
    v("matches", r.matches, rules::required);
}

struct SymbolMatches {
    static constexpr std::string_view record_name = "SymbolMatches";
    std::vector<FileSymbolMatches> files;
    // A count of its own that nothing here ties to `files`. The text layout prints it as the total
    // even where it lists fewer hits, so whoever fills the record must set it.
    std::uint64_t total_matches = 0;
    bool found = false;
    bool operator==(const SymbolMatches&) const = default;
};
template <class V>
void describe(V& v, SymbolMatches& r) {
    v("files", r.files, rules::required);
    v("total_matches", r.total_matches, rules::required);
    v("found", r.found, rules::required);
}

struct ParamMatch {
    static constexpr std::string_view record_name = "ParamMatch";
    // Absence is an empty optional here, not 0 as in SymbolHit, and is described as nullable. The
    // text layout then prints the file without ":line".
    std::optional<std::uint64_t> line;
    std::string file;
    std::string function;
    std::string param_name;
    std::optional<std::string> param_type;
    bool operator==(const ParamMatch&) const = default;
};
template <class V>
void describe(V& v, ParamMatch& r) {
    v("line", r.line, rules::nullable);
    v("file", r.file, rules::required);
    v("function", r.function, rules::required);
    v("param_name", r.param_name, rules::required);
    v("param_type", r.param_type, rules::nullable);
}

// A name that resembles the query: a file path ("file path") or an export
// ("export in <path>").
struct SemanticMatch {
    static constexpr std::string_view record_name = "SemanticMatch";
    std::optional<std::uint64_t> line;
    std::string symbol;
    std::string file;
    // Kept at full precision. Only the text layout rounds it, to two decimals, so 0.876 is shown
    // as 0.88.
    double score = 0.0;
    bool operator==(const SemanticMatch&) const = default;
};
template <class V>
void describe(V& v, SemanticMatch& r) {
    // Unlike the nullable line of ParamMatch, an absent line leaves the key out altogether, so a
    // reader must not count on finding it.
    v("line", r.line, Rules{.emit = Emit::omit_when_absent, .absent = Absent::none});
    v("symbol", r.symbol, rules::required);
    v("file", r.file, rules::required);
    v("score", r.score, rules::required);
}

// The two flags give three answers, and `is_exported` is asked first: not exported, exported and
// dead, exported and used. `is_dead` and `dead_in_files` therefore matter to the text layout only
// when `is_exported` is true.
struct DeadStatus {
    static constexpr std::string_view record_name = "DeadStatus";
    std::vector<std::string> dead_in_files;
    bool is_exported = false;
    bool is_dead = false;
    bool operator==(const DeadStatus&) const = default;
};
template <class V>
void describe(V& v, DeadStatus& r) {
    v("dead_in_files", r.dead_in_files, rules::required);
    v("is_exported", r.is_exported, rules::required);
    v("is_dead", r.is_dead, rules::required);
}

// One silenced lint or directive, not one source line: an attribute naming two matching lints
// gives two records with the same file, line and context. The silencer search counts lines from 1
// and writes types such as "rust_allow", "ts_directive", "eslint_disable" and "python_suppress".
struct SuppressionMatch {
    static constexpr std::string_view record_name = "SuppressionMatch";
    std::string file;
    std::uint64_t line = 0;
    std::string suppression_type;
    std::string lint_name;
    std::string context;
    bool operator==(const SuppressionMatch&) const = default;
};
template <class V>
void describe(V& v, SuppressionMatch& r) {
    v("file", r.file, rules::required);
    v("line", r.line, rules::required);
    v("suppression_type", r.suppression_type, rules::required);
    v("lint_name", r.lint_name, rules::required);
    v("context", r.context, rules::required);
}

namespace cross_match_type {
// One alternative of CrossMatchType. The three alternatives carry `variant_name` and `shape`
// besides the record name, which plain records do not have, and the type itself tells them apart,
// so no tag member is needed.
struct Export {
    static constexpr std::string_view record_name = "variant CrossMatchType::Export";
    static constexpr std::string_view variant_name = "Export";
    static constexpr VariantShape shape = VariantShape::record;
    std::string kind;
    bool operator==(const Export&) const = default;
};
template <class V>
void describe(V& v, Export& r) {
    v("kind", r.kind, rules::required);
}
struct Import {
    static constexpr std::string_view record_name = "variant CrossMatchType::Import";
    static constexpr std::string_view variant_name = "Import";
    static constexpr VariantShape shape = VariantShape::record;
    std::string source;
    bool operator==(const Import&) const = default;
};
template <class V>
void describe(V& v, Import& r) {
    v("source", r.source, rules::required);
}
struct Parameter {
    static constexpr std::string_view record_name = "variant CrossMatchType::Parameter";
    static constexpr std::string_view variant_name = "Parameter";
    static constexpr VariantShape shape = VariantShape::record;
    std::string function;
    std::optional<std::string> param_type;
    bool operator==(const Parameter&) const = default;
};
template <class V>
void describe(V& v, Parameter& r) {
    v("function", r.function, rules::required);
    v("param_type", r.param_type, rules::nullable);
}
}  // namespace cross_match_type

using CrossMatchType = std::variant<cross_match_type::Export, cross_match_type::Import, cross_match_type::Parameter>;

struct CrossTermMatch {
    static constexpr std::string_view record_name = "CrossTermMatch";
    std::string term;
    std::uint64_t line = 0;  // 0 when the export or import has none
    std::string context;
    // A default-made match holds the first alternative of the variant, an Export with an empty
    // `kind`. Reordering the alternatives would change that default.
    CrossMatchType match_type;
    bool operator==(const CrossTermMatch&) const = default;
};
template <class V>
void describe(V& v, CrossTermMatch& r) {
    v("term", r.term, rules::required);
    v("line", r.line, rules::required);
    v("context", r.context, rules::required);
    v("match_type", r.match_type, rules::required);
}

// `matched_terms` has one entry per match, so the same term may appear several times. The number
// of different terms has to be counted, as the text layout does, and is not the size of the list.
struct CrossMatch {
    static constexpr std::string_view record_name = "CrossMatch";
    std::string file;
    std::vector<CrossTermMatch> matched_terms;
    bool operator==(const CrossMatch&) const = default;
};
template <class V>
void describe(V& v, CrossMatch& r) {
    v("file", r.file, rules::required);
    v("matched_terms", r.matched_terms, rules::required);
}

struct SymbolSearchResults {
    static constexpr std::string_view record_name = "SymbolSearchResults";
    std::string query;  // the pattern actually searched
    SymbolMatches symbol_matches;
    std::vector<ParamMatch> param_matches;
    std::vector<SemanticMatch> semantic_matches;
    DeadStatus dead_status;
    std::vector<SuppressionMatch> suppression_matches;
    std::vector<CrossMatch> cross_matches;
    // Set when the answer was cut to its bounds (search_bound.h), with the
    // number of entries its lists held before.
    std::optional<bool> truncated;
    // Goes together with `truncated`: the text layout reads this value without a check as soon as
    // `truncated` holds one. Set both or neither, and leave `truncated` empty for an uncut answer,
    // since its presence is what is tested.
    std::optional<std::uint64_t> total;
    // The search ran past its time budget; its lists are incomplete. Not
    // part of the answer: the callers answer with an error instead.
    bool budget_exceeded = false;
    // Compares `budget_exceeded` too, which is not described below, so two results with the same
    // JSON form can still be unequal.
    bool operator==(const SymbolSearchResults&) const = default;
};
// An uncut result has seven keys. The last two appear only when they hold a value, which makes
// nine for a cut one.
template <class V>
void describe(V& v, SymbolSearchResults& r) {
    v("query", r.query, rules::required);
    v("symbol_matches", r.symbol_matches, rules::required);
    v("param_matches", r.param_matches, rules::required);
    v("semantic_matches", r.semantic_matches, rules::required);
    v("dead_status", r.dead_status, rules::required);
    v("suppression_matches", r.suppression_matches, rules::required);
    v("cross_matches", r.cross_matches, rules::required);
    v("truncated", r.truncated, Rules{.emit = Emit::omit_when_absent, .absent = Absent::none});
    v("total", r.total, Rules{.emit = Emit::omit_when_absent, .absent = Absent::none});
}

// Which sections of a result are shown (the first set one wins for JSON).
struct SectionFilters {
    bool symbol_only = false;
    bool dead_only = false;
    bool semantic_only = false;
};

}  // namespace corv::query::search
