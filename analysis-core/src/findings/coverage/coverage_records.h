// The records of the structural test-coverage findings: the gaps (what
// production relies on that no test references, and what only tests
// reference) and the coverage report (handlers, untested exports, the share
// of exports tests import). Each has its one description, read by both JSON
// shapes of the coverage command.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/describe.h"
#include "snapshot/record_support.h"

namespace corv::analyzer::findings {

// Each kind matches one sweep of `find_coverage_gaps`, which pairs it with a fixed severity.
enum class CoverageGapKind { HandlerWithoutTest, EventWithoutTest, ExportWithoutTest, TestedButUnused };
// Names stand in the order of the enumerators, so position n names value n. Add or move an
// enumerator and its name together, and adjust the array size.
inline constexpr std::array<std::string_view, 4> coverage_gap_kind_names{
    "handler_without_test", "event_without_test", "export_without_test", "tested_but_unused"};
constexpr const std::array<std::string_view, 4>& enum_names(CoverageGapKind) { return coverage_gap_kind_names; }

// Lower is more urgent.
enum class CoverageSeverity { Critical, High, Medium, Low };
// In the enumerators' order. That order also drives the sorting of gaps, so moving a severity
// changes the report as well as the names.
inline constexpr std::array<std::string_view, 4> coverage_severity_names{"critical", "high", "medium", "low"};
constexpr const std::array<std::string_view, 4>& enum_names(CoverageSeverity) { return coverage_severity_names; }

// `find_coverage_gaps` fills this by position, so inserting or swapping members of like type would
// compile and silently put values in the wrong fields.
struct CoverageGap {
    static constexpr std::string_view record_name = "CoverageGap";
    CoverageGapKind kind = CoverageGapKind::HandlerWithoutTest;
    // The bare name of the command, event or imported symbol, without its file. It breaks ties
    // between gaps of equal severity.
    std::string target;
    // "path:line" for handlers and events, a plain path for exports and for names only tests use,
    // or "unknown" for a handler without a recorded place.
    std::string location;
    CoverageSeverity severity = CoverageSeverity::Critical;
    std::string recommendation;
    // Readable evidence such as "Used in: a.ts, b.ts", which may be cut to three paths.
    std::optional<std::string> context;
    // The full evidence behind `context`, never cut. A path repeats when one file holds several
    // calls or emits.
    std::vector<std::string> files;
    bool operator==(const CoverageGap&) const = default;
};
// The quoted strings are the JSON keys and the order of these calls is the declared order of the
// output, so renaming or moving a line changes what readers of the JSON see.
template <class V>
void describe(V& v, CoverageGap& r) {
    namespace rules = snapshot::rules;
    v("kind", r.kind, rules::required);
    v("target", r.target, rules::required);
    v("location", r.location, rules::required);
    v("severity", r.severity, rules::required);
    v("recommendation", r.recommendation, rules::required);
    // The one member that may be left out of the output: without a value its key is omitted
    // instead of written as null.
    v("context", r.context, snapshot::Rules{.emit = snapshot::Emit::omit_when_absent, .absent = snapshot::Absent::none});
    v("files", r.files, rules::defaulted);
}

// The four combinations of two questions, whether the frontend calls the handler and whether a
// test imports it: both, called only, tested only, neither.
enum class CoverageStatus { FullyCovered, MissingTests, TestOnly, Uncovered };
inline constexpr std::array<std::string_view, 4> coverage_status_names{"fully_covered", "missing_tests", "test_only",
                                                                       "uncovered"};
constexpr const std::array<std::string_view, 4>& enum_names(CoverageStatus) { return coverage_status_names; }

// One row per command whose handler has a known place, whether tested or not. It is filled by
// position, so member order matters.
struct HandlerCoverage {
    static constexpr std::string_view record_name = "HandlerCoverage";
    std::string name;
    std::string backend_file;
    std::uint64_t line = 0;
    // Number of recorded calls, not of calling files; above zero means called when the status is
    // chosen.
    std::uint64_t frontend_calls = 0;
    std::vector<std::string> test_imports;  // sorted
    CoverageStatus coverage_status = CoverageStatus::Uncovered;
};
template <class V>
void describe(V& v, HandlerCoverage& r) {
    namespace rules = snapshot::rules;
    v("name", r.name, rules::required);
    v("backend_file", r.backend_file, rules::required);
    v("line", r.line, rules::required);
    v("frontend_calls", r.frontend_calls, rules::required);
    v("test_imports", r.test_imports, rules::required);
    v("coverage_status", r.coverage_status, rules::required);
}

// `build_test_coverage_report` makes rows only for exports no test imports, so in its output
// `tested_by` is empty and `is_covered` is false.
struct ExportCoverage {
    static constexpr std::string_view record_name = "ExportCoverage";
    std::string symbol;
    std::string defined_in;
    // 0 when the export's line is not recorded.
    std::uint64_t line = 0;
    std::vector<std::string> tested_by;
    bool is_covered = false;
};
template <class V>
void describe(V& v, ExportCoverage& r) {
    namespace rules = snapshot::rules;
    v("symbol", r.symbol, rules::required);
    v("defined_in", r.defined_in, rules::required);
    v("line", r.line, rules::required);
    v("tested_by", r.tested_by, rules::required);
    v("is_covered", r.is_covered, rules::required);
}

struct TestCoverageReport {
    static constexpr std::string_view record_name = "TestCoverageReport";
    std::vector<HandlerCoverage> handlers;
    // Holds every untested export; only the text rendering shortens the list.
    std::vector<ExportCoverage> exports_without_tests;
    // Files that are neither tests nor of kind "code" are in neither count, so the two need not
    // add up to the snapshot's files.
    std::uint64_t test_file_count = 0;
    std::uint64_t prod_file_count = 0;
    // Stays 0 when production has no exports.
    float coverage_percent = 0.0F;  // covered exports over exports, at most 100
};
template <class V>
void describe(V& v, TestCoverageReport& r) {
    namespace rules = snapshot::rules;
    v("handlers", r.handlers, rules::required);
    v("exports_without_tests", r.exports_without_tests, rules::required);
    v("test_file_count", r.test_file_count, rules::required);
    v("prod_file_count", r.prod_file_count, rules::required);
    v("coverage_percent", r.coverage_percent, rules::required);
}

}  // namespace corv::analyzer::findings
