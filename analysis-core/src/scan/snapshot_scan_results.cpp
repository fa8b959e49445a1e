#include "scan/snapshot_scan_results.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "common/concurrency/indexed_tasks.h"
#include "common/concurrency/parallel_copy.h"
#include "common/text/text_numbers.h"
#include "findings/barrels/reexport_cascades.h"
#include "findings/duplicate_exports/duplicate_export_groups.h"
#include "snapshot/command_sites.h"
#include "snapshot/root_members.h"
#include "support/side_by_side.h"

namespace corv::analyzer {

namespace {

void collect_commands(const snapshot::FileAnalysis& file, const snapshot::PluginRegistrations& plugins,
                      ScanResults& results) {
    for (const snapshot::CommandRef& call : file.command_calls) {
        const std::string key = snapshot::command_site_key(call, false);
        results.frontend_commands[key].push_back({file.path, call.line, call.name});
        if (call.payload) results.frontend_payloads[key].push_back({file.path, call.line, call.payload});
    }
    for (const snapshot::CommandRef& handler : file.command_handlers) {
        const std::string key = plugins.handler_key(file.path, handler);
        results.backend_commands[key].push_back({file.path, handler.line, handler.name});
        if (handler.payload) results.backend_payloads[key].push_back({file.path, handler.line, handler.payload});
    }
}

// The copy runs beside the index steps, all of them allocating: a few
// threads copy about as fast as every core would, with less contention.
constexpr std::size_t kCopyThreads = 4;

// The member files' own records, copied on a few threads (the records are
// many and each holds many small allocations), or moved out of a snapshot
// that is the caller's to give up.
std::vector<snapshot::FileAnalysis> member_records(std::vector<snapshot::FileAnalysis>* movable,
                                                   const std::vector<snapshot::FileAnalysis>& files,
                                                   const std::vector<std::size_t>& members) {
    std::vector<snapshot::FileAnalysis> records(members.size());
    concurrency::run_indexed_tasks(members.size(), kCopyThreads, [&](std::size_t i) {
        if (movable) {
            records[i] = std::move((*movable)[members[i]]);
        } else {
            records[i] = files[members[i]];
        }
        return true;
    });
    return records;
}


// The member indexes are built a run of files at a time on the pool, each
// run into its own part, and the parts joined in file order: on one thread
// their allocations were the longest step of the rebuild.
constexpr std::size_t kMembersPerPart = 2048;

// Path -> lines; a later record of the same path wins. The paths and lines
// are read out of the records once, so that the sorting and the map's
// building touch only them; each part's map is built on its own thread and
// its nodes are spliced onto the whole in order.
void index_line_counts(RootScanResult& context, const std::vector<snapshot::FileAnalysis>& files,
                       const std::vector<std::size_t>& members) {
    struct PathLines {
        std::string_view path;
        std::uint64_t lines;
    };
    std::vector<PathLines> by_path;
    by_path.reserve(members.size());
    for (const std::size_t index : members) by_path.push_back({files[index].path, files[index].loc});
    using LineCounts = decltype(RootScanResult::line_counts);
    std::vector<LineCounts> parts;
    // Each part compares each of its paths with the next one, for the order
    // as for a repeated path; a part that meets a path out of order stops,
    // and answers false.
    const auto build_parts = [&] {
        parts = std::vector<LineCounts>(concurrency::block_count(by_path.size(), kMembersPerPart));
        std::vector<char> in_order(parts.size(), 1);
        concurrency::run_in_blocks(by_path.size(), kMembersPerPart, [&](std::size_t part, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                if (i + 1 < by_path.size()) {
                    const int order = by_path[i].path.compare(by_path[i + 1].path);
                    if (order > 0) {
                        in_order[part] = 0;
                        return;
                    }
                    if (order == 0) continue;
                }
                parts[part].emplace_hint(parts[part].end(), by_path[i].path, by_path[i].lines);
            }
        });
        return std::all_of(in_order.begin(), in_order.end(), [](char part) { return part != 0; });
    };
    // A walk lists files mostly in path order: a list already sorted is
    // indexed as it is, found so while it is indexed.
    if (!build_parts()) {
        std::stable_sort(by_path.begin(), by_path.end(),
                         [](const PathLines& a, const PathLines& b) { return a.path < b.path; });
        build_parts();
    }
    for (LineCounts& part : parts) {
        while (!part.empty()) context.line_counts.insert(context.line_counts.end(), part.extract(part.begin()));
    }
}

void index_members(RootScanResult& context, const std::vector<snapshot::FileAnalysis>& files,
                   const std::vector<std::size_t>& members) {
    struct Part {
        decltype(RootScanResult::dynamic_imports) dynamic_imports;
        decltype(RootScanResult::languages) languages;
    };
    std::vector<Part> parts(concurrency::block_count(members.size(), kMembersPerPart));
    concurrency::run_in_blocks(members.size(), kMembersPerPart, [&](std::size_t at, std::size_t begin, std::size_t end) {
        Part& part = parts[at];
        for (std::size_t i = begin; i < end; ++i) {
            const snapshot::FileAnalysis& file = files[members[i]];
            if (!file.dynamic_imports.empty()) part.dynamic_imports.emplace_back(file.path, file.dynamic_imports);
            part.languages.insert(file.language);
        }
    });
    for (Part& part : parts) {
        std::move(part.dynamic_imports.begin(), part.dynamic_imports.end(), std::back_inserter(context.dynamic_imports));
        context.languages.merge(part.languages);
    }
}

// What becomes of the records each root holds.
enum class Records { copied, moved, left_out };

RootScanResult root_context(const snapshot::Snapshot& snapshot, std::vector<snapshot::FileAnalysis>* movable,
                            Records records, const std::string& root) {
    const bool single = snapshot.metadata.roots.size() == 1;
    const std::vector<std::size_t> members = snapshot::root_members(snapshot, root);
    RootScanResult context;
    context.root = root;
    // The indexes only read the records, so they are built while the records
    // are copied. Duplicates are ranked on the snapshot's own records: the
    // lines of a group's files are the same in a root's copy of them.
    const std::function<void()> steps[] = {
        [&] { context.ranked_duplicates = findings::rank_duplicate_exports(snapshot.files, members); },
        [&] { index_line_counts(context, snapshot.files, members); },
        [&] { index_members(context, snapshot.files, members); },
        [&] { context.reexport_cascades = findings::find_reexport_cascades(snapshot.files, members); },
        [&] {
            if (single) {
                // A lone root takes every edge: they are copied on the pool.
                context.edges.resize(snapshot.edges.size());
                concurrency::copy_in_parallel(std::span(snapshot.edges), context.edges.begin());
            } else {
                for (const snapshot::GraphEdge& edge : snapshot.edges) {
                    if (snapshot::recorded_under_root(edge.from, root)) context.edges.push_back(edge);
                }
            }
            for (const snapshot::BarrelFile& barrel : snapshot.barrels) {
                if (snapshot::recorded_under_root(barrel.path, root)) context.barrels.push_back(barrel);
            }
        },
    };
    switch (records) {
        case Records::left_out: side_by_side::run_steps(steps); break;
        case Records::moved:
            // Moving empties the snapshot's records: index them first.
            side_by_side::run_steps(steps);
            context.files = member_records(movable, snapshot.files, members);
            break;
        case Records::copied: {
            const std::function<void()> with_copy[] = {
                steps[0], steps[1], steps[2], steps[3], steps[4],
                [&] { context.files = member_records(nullptr, snapshot.files, members); },
            };
            side_by_side::run_steps(with_copy);
            break;
        }
    }
    return context;
}

ScanResults scan_results_of(const snapshot::Snapshot& snapshot, std::vector<snapshot::FileAnalysis>* movable,
                            Records records) {
    ScanResults results;
    const snapshot::PluginRegistrations plugins(snapshot.files);
    for (const snapshot::FileAnalysis& file : snapshot.files) collect_commands(file, plugins, results);
    // Only a single root may take the records over: with several, a file can belong to more than one.
    if (records == Records::moved && snapshot.metadata.roots.size() != 1) records = Records::copied;
    for (const std::string& root : snapshot.metadata.roots) {
        results.contexts.push_back(root_context(snapshot, movable, records, root));
    }
    if (const auto& resolver = snapshot.metadata.resolver_config) {
        results.py_roots = resolver->py_roots;
        results.ts_resolver = TsResolverSettings{resolver->ts_base_url, resolver->ts_paths};
    }
    return results;
}

}  // namespace

ScanResults analyze_duplicate_exports(const snapshot::Snapshot& snapshot) {
    return scan_results_of(snapshot, nullptr, Records::copied);
}

ScanResults scan_results_without_records(const snapshot::Snapshot& snapshot) {
    return scan_results_of(snapshot, nullptr, Records::left_out);
}

ArtifactScan artifact_scan_from_snapshot(snapshot::Snapshot snapshot) {
    ScanResults results = scan_results_of(snapshot, &snapshot.files, Records::moved);
    ArtifactScan scan;
    for (RootScanResult& root : results.contexts) {
        scan.root_file_counts.push_back(root.files.size());
        std::move(root.files.begin(), root.files.end(), std::back_inserter(scan.files));
        root.files.clear();
    }
    scan.root_results = std::move(results.contexts);
    scan.frontend_calls = std::move(results.frontend_commands);
    scan.backend_handlers = std::move(results.backend_commands);
    scan.call_payloads = std::move(results.frontend_payloads);
    scan.handler_payloads = std::move(results.backend_payloads);
    return scan;
}

}  // namespace corv::analyzer
