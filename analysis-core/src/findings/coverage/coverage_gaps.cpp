/*
 * Builds the gap list by comparing names only: one walk over the files collects the names tests
 * use and the names production imports, then four sweeps turn mismatches into gaps. The command
 * and event sweeps also record which names are called or emitted, and the last sweep over tested
 * names reads those sets, so it has to come after both. Each sweep gives its gaps one fixed
 * severity, and a final sort merges them into one order.
 */
#include "findings/coverage/coverage_gaps.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/text/unicode.h"
#include "discover/file_classifiers.h"

namespace corv::analyzer::findings {

namespace {

// Limits only the readable context line; the gap's file list and the counts in the messages still
// cover every entry.
constexpr std::size_t kContextPaths = 3;

using NamePaths = std::map<std::string, std::vector<std::string>>;

// Lower-cases the path first, so the case of ASCII letters does not decide whether a file counts
// as a test.
bool is_test_file_path(std::string_view path) { return looks_like_test_file(text::ascii_lower(path)); }

// Joins the first `at_most` paths with ", " and gives no sign that more were left out. An empty
// list gives an empty string.
std::string join_paths(const std::vector<std::string>& paths, std::size_t at_most) {
    std::string joined;
    for (std::size_t p = 0; p < paths.size() && p < at_most; ++p) {
        if (p > 0) joined += ", ";
        joined += paths[p];
    }
    return joined;
}

std::string location_of(const snapshot::LocationPair& site) { return fmt::format("{}:{}", site.first, site.second); }

// A default import is filed under the fixed name "default", whatever its symbol's own name holds.
// The static string lets the function return a reference on both branches.
const std::string& symbol_name(const snapshot::ImportSymbol& symbol) {
    static const std::string default_name = "default";
    return symbol.is_default ? default_name : symbol.name;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

std::vector<CoverageGap> find_coverage_gaps(const snapshot::Snapshot& snapshot) {
    return find_coverage_gaps(snapshot.files, snapshot);
}

std::vector<CoverageGap> find_coverage_gaps(const std::vector<snapshot::FileAnalysis>& files,
                                            const snapshot::Snapshot& snapshot) {
    // Both maps hold one path per matching import symbol, in file order, so `front()` is the first
    // file met. Being ordered maps, they also make the sweeps over them run in name order.
    NamePaths tested;
    NamePaths production_importers;
    for (const snapshot::FileAnalysis& file : files) {
        // The path alone decides here; the record's own `is_test` and `kind` are not read, unlike
        // in the coverage report.
        if (is_test_file_path(file.path)) {
            for (const snapshot::ImportEntry& entry : file.imports) {
                for (const snapshot::ImportSymbol& symbol : entry.symbols) tested[symbol_name(symbol)].push_back(file.path);
            }
            // A handler declared in a test file counts as tested under its own name, even if no
            // test imports it.
            for (const snapshot::CommandRef& handler : file.command_handlers) tested[handler.name].push_back(file.path);
            // Keeps a test's imports out of `production_importers`, so use by tests never makes an
            // export look used by production.
            continue;
        }
        for (const snapshot::ImportEntry& entry : file.imports) {
            // Imports that do not resolve to a local file are passed over, so names from outside
            // packages cannot become export gaps.
            if (entry.resolution != snapshot::ImportResolution::Local) continue;
            for (const snapshot::ImportSymbol& symbol : entry.symbols) {
                production_importers[symbol_name(symbol)].push_back(file.path);
            }
        }
    }

    std::vector<CoverageGap> gaps;
    // Holds views of the bridge names, which stay valid because the snapshot outlives this call.
    std::unordered_set<std::string_view> called;
    for (const snapshot::CommandBridge& bridge : snapshot.command_bridges) {
        // Recorded before the skip below, so a called command counts as called even when it has no
        // handler or is already tested.
        if (bridge.is_called) called.insert(bridge.name);
        if (!bridge.has_handler || !bridge.is_called || tested.contains(bridge.name)) continue;
        std::vector<std::string> callers;
        // One entry per call, not per file: a file that calls the handler twice is listed twice
        // and adds two to the location count.
        for (const snapshot::LocationPair& call : bridge.frontend_calls) callers.push_back(call.first);
        // A handler whose place is not recorded still becomes a gap, with "unknown" as its
        // location.
        gaps.push_back({CoverageGapKind::HandlerWithoutTest, bridge.name,
                        bridge.backend_handler ? location_of(*bridge.backend_handler) : "unknown",
                        CoverageSeverity::Critical,
                        fmt::format("Add test coverage for handler '{}' - it's called from {} production location(s) "
                                    "but has no tests",
                                    bridge.name, callers.size()),
                        "Called from: " + join_paths(callers, callers.size()), callers});
    }
    std::unordered_set<std::string_view> emitted;
    for (const snapshot::EventBridge& bridge : snapshot.event_bridges) {
        if (bridge.emits.empty()) continue;
        // Comes after the empty check, since a bridge without emit sites is not emitted, but
        // before the tested check, so tested events are recorded too.
        emitted.insert(bridge.name);
        if (tested.contains(bridge.name)) continue;
        std::vector<std::string> emitters;
        for (const snapshot::EmitSite& site : bridge.emits) emitters.push_back(std::get<0>(site));
        // The empty check above guarantees a first emit site, and that site gives the gap its
        // location.
        const snapshot::EmitSite& first = bridge.emits.front();
        gaps.push_back({CoverageGapKind::EventWithoutTest, bridge.name,
                        fmt::format("{}:{}", std::get<0>(first), std::get<1>(first)), CoverageSeverity::High,
                        fmt::format("Add test coverage for event '{}' - emitted from {} location(s) but not tested",
                                    bridge.name, emitters.size()),
                        "Emitted from: " + join_paths(emitters, kContextPaths), emitters});
    }
    for (const auto& [name, importers] : production_importers) {
        // "*" stands for no single export, and a name with one importing entry is left out as too
        // little used: the gap starts at two.
        if (name == "*" || tested.contains(name) || importers.size() < 2) continue;
        gaps.push_back({CoverageGapKind::ExportWithoutTest, name, importers.front(), CoverageSeverity::Medium,
                        fmt::format("Add test for export '{}' - used in {} production files but not tested", name,
                                    importers.size()),
                        "Used in: " + join_paths(importers, kContextPaths), importers});
    }
    for (const auto& [name, tests] : tested) {
        // With no type to go by, spelling decides. For example, a test importing `cmd_save` makes
        // it handler-like, and if no bridge marks it as called it becomes a low gap located at the
        // first such test file.
        const bool handler_like = contains(name, "Handler") || contains(name, "Command") || name.starts_with("handle_") ||
                                  name.starts_with("cmd_");
        const bool event_like = contains(name, "Event") || contains(name, "event");
        std::string recommendation;
        if (handler_like && !called.contains(name)) {
            recommendation = fmt::format(
                "Handler '{}' has tests but is not called in production - consider removing if truly unused", name);
        } else if (event_like && !emitted.contains(name)) {
            recommendation = fmt::format(
                "Event '{}' has tests but is not emitted in production - consider removing if truly unused", name);
        } else {
            // Ordinary names, and names that production does call or emit, produce no gap.
            continue;
        }
        gaps.push_back({CoverageGapKind::TestedButUnused, name, tests.front(), CoverageSeverity::Low,
                        std::move(recommendation), "Tested in: " + join_paths(tests, kContextPaths), tests});
    }
    // Compares the enumerators themselves, so their declared order is the report order. Gaps equal
    // in severity and target keep the order in which the sweeps added them.
    std::stable_sort(gaps.begin(), gaps.end(), [](const CoverageGap& a, const CoverageGap& b) {
        if (a.severity != b.severity) return a.severity < b.severity;
        return a.target < b.target;
    });
    return gaps;
}

}  // namespace corv::analyzer::findings
