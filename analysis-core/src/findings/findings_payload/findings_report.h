// The findings payload: the one machine-readable list of what the structural
// analysis of a scan found (dead exports, cycles, duplicate exports, barrel
// problems, the three per-file lints, quick wins, entry-point drift) with a
// summary of counts and the health score. The descriptions below fix the JSON
// member order and which members are left out when empty; lists keep the
// builder's order.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/dead_exports/dead_export.h"
#include "lints/lint_finding.h"
#include "reports/model/dist_records.h"
#include "snapshot/metadata.h"
#include "snapshot/record_support.h"

namespace corv::analyzer::findings {

// Default text of the report's corvane member, so a report carries it unless something assigns
// another value.
inline constexpr std::string_view kFindingsVersion = "0.12.4";

namespace payload_rules {
// In these rules emit steers the writer and absent says what a missing member means to a reader.
// This one writes zeros and empty lists too, and a document without the member does not satisfy
// it.
inline constexpr snapshot::Rules always{.emit = snapshot::Emit::always, .absent = snapshot::Absent::required};
// The same as always, but with a 32-bit width, for the counters held as std::uint32_t; the other
// counts here are 64-bit.
inline constexpr snapshot::Rules always_u32{
    .emit = snapshot::Emit::always, .absent = snapshot::Absent::required, .width = snapshot::Width::u32};
// For std::optional members: an unset one leaves no key behind, and a missing key reads as unset.
inline constexpr snapshot::Rules when_present{.emit = snapshot::Emit::omit_when_absent,
                                              .absent = snapshot::Absent::none};
// An omitted list reads back as the default, an empty list, so leaving it out loses nothing.
inline constexpr snapshot::Rules when_not_empty{.emit = snapshot::Emit::omit_when_empty,
                                                .absent = snapshot::Absent::default_value};
// Unlike when_present, an unset optional keeps its key and is written as null.
inline constexpr snapshot::Rules null_when_absent{.emit = snapshot::Emit::always, .absent = snapshot::Absent::none};
}  // namespace payload_rules

// Holds the counts for one lint. The maps are ordered by key, so equal counts iterate in the same
// order however the findings arrived.
struct LintSummary {
    static constexpr std::string_view record_name = "LintSummary";
    std::uint64_t total_issues = 0;
    std::map<std::string, std::uint64_t> by_severity;
    std::map<std::string, std::uint64_t> by_rule;
    std::uint64_t affected_files = 0;
    bool operator==(const LintSummary&) const = default;
};
// One description serves both writing and reading, which is why the record is taken by non-const
// reference even though a writer only reads it. A field added to the struct but not here would be
// missing from the JSON.
template <class V>
void describe(V& v, LintSummary& r) {
    v("total_issues", r.total_issues, payload_rules::always);
    v("by_severity", r.by_severity, payload_rules::always);
    v("by_rule", r.by_rule, payload_rules::always);
    v("affected_files", r.affected_files, payload_rules::always);
}

// The TypeScript lint's summary also splits its findings by test code.
struct TsLintSummary : LintSummary {
    // Hides the base's record_name, so the derived record goes by its own name.
    static constexpr std::string_view record_name = "TsLintSummary";
    std::uint64_t test_files_issues = 0;
    std::uint64_t prod_files_issues = 0;
    // The defaulted comparison covers the base's counts as well as the two added here.
    bool operator==(const TsLintSummary&) const = default;
};
template <class V>
void describe(V& v, TsLintSummary& r) {
    // The cast selects the base overload; without it this call would choose itself again and never
    // end. The base members therefore come first, in the same object, followed by the two split
    // counts.
    describe(v, static_cast<LintSummary&>(r));
    v("test_files_issues", r.test_files_issues, payload_rules::always);
    v("prod_files_issues", r.prod_files_issues, payload_rules::always);
}

// Has one counter for each type value a CycleFinding can carry, so a new cycle type needs a
// counter here and a line in describe as well.
struct CycleCounts {
    static constexpr std::string_view record_name = "CycleCounts";
    std::uint64_t breaking = 0;
    std::uint64_t structural = 0;
    std::uint64_t diamond = 0;
    std::uint64_t lazy = 0;
    bool operator==(const CycleCounts&) const = default;
};
template <class V>
void describe(V& v, CycleCounts& r) {
    v("breaking", r.breaking, payload_rules::always);
    v("structural", r.structural, payload_rules::always);
    v("diamond", r.diamond, payload_rules::always);
    v("lazy", r.lazy, payload_rules::always);
}

// The digest of a bundle distribution check, for readers of the summary alone.
struct DistSummary {
    static constexpr std::string_view record_name = "DistSummary";
    std::uint64_t sourceMaps = 0;
    std::uint64_t treeShakenExports = 0;
    // A whole number: a fractional percentage cannot be held here.
    std::uint64_t coveragePct = 0;
    std::uint64_t impactedFiles = 0;  // the number of the report's impacted files
    std::string analysisLevel;        // "file", "line", "symbol" or "mixed"
    bool operator==(const DistSummary&) const = default;
};
template <class V>
void describe(V& v, DistSummary& r) {
    // These names are camelCase, unlike those of the other records here, so they must not be
    // changed to match their neighbours.
    v("sourceMaps", r.sourceMaps, payload_rules::always);
    v("treeShakenExports", r.treeShakenExports, payload_rules::always);
    v("coveragePct", r.coveragePct, payload_rules::always);
    v("impactedFiles", r.impactedFiles, payload_rules::always);
    v("analysisLevel", r.analysisLevel, payload_rules::always);
}

// Several members share a name with a report member but differ in shape: dead_parrots and
// barrel_chaos are counts here and lists in FindingsReport, and the lint members are digests of
// the lists there.
struct FindingsSummary {
    static constexpr std::string_view record_name = "FindingsSummary";
    std::uint64_t files = 0;
    std::uint64_t loc = 0;
    // Starts at the top of the range, so a summary nobody has filled in reads as full health.
    std::uint64_t health_score = 100;  // 0 to 100
    std::uint64_t dead_parrots = 0;
    std::uint64_t shadow_exports = 0;  // no pass produces shadow exports yet
    std::uint64_t duplicate_groups = 0;
    CycleCounts cycles;
    std::uint64_t barrel_chaos = 0;
    // An unset lint summary is left out, while one with zero issues is still written, so the two
    // states stay distinguishable in the JSON.
    std::optional<LintSummary> react_lint;
    std::optional<TsLintSummary> ts_lint;
    std::optional<LintSummary> memory_lint;
    std::optional<DistSummary> dist;  // only with a distribution report
    bool operator==(const FindingsSummary&) const = default;
};
template <class V>
void describe(V& v, FindingsSummary& r) {
    v("files", r.files, payload_rules::always);
    v("loc", r.loc, payload_rules::always);
    v("health_score", r.health_score, payload_rules::always);
    v("dead_parrots", r.dead_parrots, payload_rules::always);
    v("shadow_exports", r.shadow_exports, payload_rules::always);
    v("duplicate_groups", r.duplicate_groups, payload_rules::always);
    v("cycles", r.cycles, payload_rules::always);
    v("barrel_chaos", r.barrel_chaos, payload_rules::always);
    v("react_lint", r.react_lint, payload_rules::when_present);
    v("ts_lint", r.ts_lint, payload_rules::when_present);
    v("memory_lint", r.memory_lint, payload_rules::when_present);
    v("dist", r.dist, payload_rules::when_present);
}

struct CycleFinding {
    static constexpr std::string_view record_name = "CycleFinding";
    std::string type;  // "breaking", "structural", "diamond" or "lazy"
    std::vector<std::string> files;
    // The builder sets this only for a breaking cycle of at least two files, naming two of the
    // entries in files.
    std::optional<std::string> suggestion;
    bool operator==(const CycleFinding&) const = default;
};
template <class V>
void describe(V& v, CycleFinding& r) {
    v("type", r.type, payload_rules::always);
    v("files", r.files, payload_rules::always);
    v("suggestion", r.suggestion, payload_rules::when_present);
}

// Both numbers are optional, so an unknown line or import count is a missing key, whereas a known
// 0 is written as 0. Consumers must accept either key being absent.
struct DuplicateFileRef {
    static constexpr std::string_view record_name = "DuplicateFileRef";
    std::string file;
    std::optional<std::uint64_t> line;
    std::optional<std::uint64_t> import_count;
    bool operator==(const DuplicateFileRef&) const = default;
};
template <class V>
void describe(V& v, DuplicateFileRef& r) {
    v("file", r.file, payload_rules::always);
    v("line", r.line, payload_rules::when_present);
    v("import_count", r.import_count, payload_rules::when_present);
}

struct DuplicateFinding {
    static constexpr std::string_view record_name = "DuplicateFinding";
    std::string symbol;
    std::vector<DuplicateFileRef> files;
    std::string canonical;
    std::string severity;  // "low", "medium" or "high"
    std::optional<std::string> reason;
    bool operator==(const DuplicateFinding&) const = default;
};
// Only the reason can be missing; canonical and severity are written even when they are empty
// strings.
template <class V>
void describe(V& v, DuplicateFinding& r) {
    v("symbol", r.symbol, payload_rules::always);
    v("files", r.files, payload_rules::always);
    v("canonical", r.canonical, payload_rules::always);
    v("severity", r.severity, payload_rules::always);
    v("reason", r.reason, payload_rules::when_present);
}

// What paths holds depends on type: the one directory for missing_barrel, the whole chain for
// deep_chain, and the canonical path followed by its alternatives for inconsistent_path. The
// builder initializes this record by position, so the members must keep their order.
struct BarrelFinding {
    static constexpr std::string_view record_name = "BarrelFinding";
    std::string type;  // "missing_barrel", "deep_chain" or "inconsistent_path"
    std::vector<std::string> paths;
    std::string description;
    bool operator==(const BarrelFinding&) const = default;
};
template <class V>
void describe(V& v, BarrelFinding& r) {
    v("type", r.type, payload_rules::always);
    v("paths", r.paths, payload_rules::always);
    v("description", r.description, payload_rules::always);
}

struct FindingsQuickWin {
    static constexpr std::string_view record_name = "FindingsQuickWin";
    std::string action;
    std::string file;
    std::string reason;
    std::optional<std::uint64_t> saves_loc;  // never estimated yet: written as null
    bool operator==(const FindingsQuickWin&) const = default;
};
template <class V>
void describe(V& v, FindingsQuickWin& r) {
    v("action", r.action, payload_rules::always);
    v("file", r.file, payload_rules::always);
    v("reason", r.reason, payload_rules::always);
    // Written as null when unset, so a quick win has the same four keys whether or not a saving is
    // known.
    v("saves_loc", r.saves_loc, payload_rules::null_when_absent);
}

// The quick wins and the summary are derived from the other members, so they go stale if a list is
// changed after they are made.
struct FindingsReport {
    static constexpr std::string_view record_name = "FindingsReport";
    // Braces are needed because the std::string constructor taking a string_view is explicit; an
    // equals sign would not compile.
    std::string corvane{kFindingsVersion};
    std::string generated_at;
    std::optional<std::string> git_ref;
    FindingsSummary summary;
    std::vector<DeadExport> dead_parrots;
    std::vector<CycleFinding> cycles;
    std::vector<DuplicateFinding> duplicates;
    std::vector<BarrelFinding> barrel_chaos;
    std::vector<lint::LintFinding> react_lint;
    std::vector<lint::LintFinding> ts_lint;
    std::vector<lint::LintFinding> memory_lint;
    std::vector<FindingsQuickWin> quick_wins;  // at most ten
    std::optional<snapshot::EntrypointDriftSummary> entrypoint_drift;  // only with drift
    std::optional<reports::DistReport> dist;  // a bundle distribution check's result
    // This and the next two counters come from the suppression step and stay 0 when the snapshot
    // has no semantic facts.
    std::uint32_t idiom_suppressed = 0;
    std::uint32_t make_metadata_suppressed = 0;
    std::uint32_t shell_reachable_by_dispatch = 0;
    bool operator==(const FindingsReport&) const = default;
};
// A report without findings still shows dead_parrots, cycles and quick_wins as empty arrays, while
// the duplicate, barrel and lint lists vanish. Consumers should treat those missing keys as empty
// lists.
template <class V>
void describe(V& v, FindingsReport& r) {
    v("corvane", r.corvane, payload_rules::always);
    v("generated_at", r.generated_at, payload_rules::always);
    v("git_ref", r.git_ref, payload_rules::when_present);
    v("summary", r.summary, payload_rules::always);
    // Must be passed as the member itself and not a copy: the payload writer recognizes this list
    // by its address when its text has already been rendered.
    v("dead_parrots", r.dead_parrots, payload_rules::always);
    v("cycles", r.cycles, payload_rules::always);
    v("duplicates", r.duplicates, payload_rules::when_not_empty);
    v("barrel_chaos", r.barrel_chaos, payload_rules::when_not_empty);
    v("react_lint", r.react_lint, payload_rules::when_not_empty);
    v("ts_lint", r.ts_lint, payload_rules::when_not_empty);
    v("memory_lint", r.memory_lint, payload_rules::when_not_empty);
    v("quick_wins", r.quick_wins, payload_rules::always);
    v("entrypoint_drift", r.entrypoint_drift, payload_rules::when_present);
    v("dist", r.dist, payload_rules::when_present);
    // Written even at 0, so a consumer cannot tell from these counters alone whether suppression
    // ran and found nothing or did not run.
    v("idiom_suppressed", r.idiom_suppressed, payload_rules::always_u32);
    v("make_metadata_suppressed", r.make_metadata_suppressed, payload_rules::always_u32);
    v("shell_reachable_by_dispatch", r.shell_reachable_by_dispatch, payload_rules::always_u32);
}

}  // namespace corv::analyzer::findings
