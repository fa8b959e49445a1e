/*
 * Runs the cycle, dead-export and twin finders over one snapshot and condenses their results into
 * totals and short rankings. run_structural_checks fills a StructuralFindings, each finder writing
 * its own members, and summarize_structural_findings then reads it without going back to the
 * snapshot. The quick-check functions hold the settings for their finders, so a direct call gives
 * the same list as the full run.
 */
#include "findings/health/structural_summary.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "common/concurrency/indexed_tasks.h"
#include "discover/ignore_rules.h"
#include "findings/dead_exports/dead_exports.h"
#include "snapshot/project_root.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kTopNames = 3;

std::uint64_t count_high_confidence(const std::vector<DeadExport>& dead) {
    return static_cast<std::uint64_t>(
        std::count_if(dead.begin(), dead.end(), [](const DeadExport& entry) { return entry.confidence == "high"; }));
}

std::vector<fs::path> roots_of(const snapshot::Snapshot& snapshot, const StructuralChecksConfig& config) {
    return snapshot::recorded_roots(snapshot, {fs::path(config.root)});
}

// The path's last component, or the whole path when that is no plain name.
std::string last_component_label(const std::string& path) {
    // "src/a/index.ts" gives "index.ts". For "src/" the part after the slash is empty, so the
    // whole path is kept, as it is for a path ending in "..".
    const std::size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    return last.empty() || last == "." || last == ".." ? path : last;
}

std::vector<CountedName> top_names(std::vector<CountedName> names) {
    // Sorting has to come before the cut, or the names kept would be the first three given instead
    // of the highest counts.
    sort_counted_names(names);
    if (names.size() > kTopNames) names.resize(kTopNames);
    return names;
}

}  // namespace

std::vector<DeadExport> quick_check_dead_exports(const snapshot::Snapshot& snapshot,
                                                 const StructuralChecksConfig& config) {
    DeadFilterConfig filter;
    filter.dead_ok_globs = load_ignore_patterns(fs::path(config.root)).dead_ok;
    filter.with_tests = config.include_tests;
    filter.library_mode = config.library_mode;
    filter.python_library = config.python_library;
    return find_dead_exports(snapshot.files, false, std::nullopt, filter, roots_of(snapshot, config));
}

std::vector<ExactTwin> quick_check_twins(const snapshot::Snapshot& snapshot, const StructuralChecksConfig& config) {
    // The empty argument means no frameworks are passed, so the twins here are found without any
    // framework detection.
    return find_exact_twins(snapshot.files, config.include_tests, {}, roots_of(snapshot, config));
}

StructuralFindings run_structural_checks(const snapshot::Snapshot& snapshot, const StructuralChecksConfig& config) {
    StructuralFindings found;
    const std::function<void()> finders[] = {
        [&] {
            ClassifiedCycles cycles = find_classified_cycles(snapshot.edges);
            found.cycles = std::move(cycles.strict);
            found.cycle_kinds = cycles.counts;
        },
        [&] {
            found.dead = quick_check_dead_exports(snapshot, config);
            // Counts the list stored just above, so both steps belong in the same task.
            found.dead_high = count_high_confidence(found.dead);
        },
        [&] { found.twins = quick_check_twins(snapshot, config); },
    };
    // The tasks write to `found` by reference, in members that do not overlap: cycles and their
    // kinds, dead exports and their high-confidence count, and twins.
    concurrency::run_indexed_tasks(std::size(finders), 0, [&](std::size_t index) {
        finders[index]();
        return true;
    });
    return found;
}

void sort_counted_names(std::vector<CountedName>& names) {
    std::sort(names.begin(), names.end(), [](const CountedName& a, const CountedName& b) {
        // Higher counts come first and equal counts go by name. std::sort does not keep the order
        // of equal elements, so the name makes the ranking repeatable.
        if (a.count != b.count) return a.count > b.count;
        return a.name < b.name;
    });
}

StructuralSummary summarize_structural_findings(const StructuralFindings& found, DeadFileLabel label) {
    StructuralSummary summary;
    // The total comes from the classified counts, not from the length of the cycle list.
    summary.cycles = found.cycle_kinds.total();
    summary.cycle_kinds = found.cycle_kinds;
    summary.dead = found.dead.size();
    summary.dead_high = found.dead_high;
    summary.twin_groups = found.twins.size();

    std::map<std::string, std::uint64_t> per_file;
    for (const DeadExport& entry : found.dead) ++per_file[entry.file];
    std::vector<CountedName> files;
    for (const auto& [path, count] : per_file) files.push_back({path, count});
    summary.top_dead_files = top_names(std::move(files));
    // Shortened only after ranking: files are counted and ties broken by full path, so two files
    // named "index.ts" in different directories stay separate entries.
    if (label == DeadFileLabel::last_component) {
        for (CountedName& file : summary.top_dead_files) file.name = last_component_label(file.name);
    }

    std::vector<CountedName> symbols;
    for (const ExactTwin& twin : found.twins) {
        // Ranks a twin by the number of files it appears in, not by its locations: two in one file
        // and one in another count as 2.
        std::set<std::string> distinct;
        for (const TwinLocation& location : twin.locations) distinct.insert(location.file_path);
        symbols.push_back({twin.name, distinct.size()});
    }
    summary.top_twins = top_names(std::move(symbols));
    return summary;
}

}  // namespace corv::analyzer::findings
