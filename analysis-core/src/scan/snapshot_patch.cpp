#include "scan/snapshot_patch.h"

#include <algorithm>
#include <optional>
#include <set>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "scan/analyze_file.h"
#include "scan/edge_targets.h"
#include "scan/export_index.h"
#include "scan/implicit_edges.h"
#include "scan/root_setup.h"
#include "scan/scan_context.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// A path as the root analysis sees it: canonical, or for a path that is gone
// its canonical parent joined with its name.
fs::path canonical_or_parent(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    if (!error) return canonical;
    fs::path parent = fs::canonical(path.parent_path(), error);
    return error ? path : parent / path.filename();
}

bool at_or_below(std::string_view path, std::string_view gone) {
    return path.starts_with(gone) && (path.size() == gone.size() || path[gone.size()] == '/');
}

// The name an import's specifier ends in: its last segment without what
// follows a dot ("../lib/util.js" -> "util", "./lib" -> "lib"), or for a
// dotted module path its last part ("pkg.module" -> "module").
std::string specifier_name(std::string_view specifier) {
    while (specifier.ends_with('/')) specifier.remove_suffix(1);
    std::string_view segment = specifier.substr(specifier.rfind('/') == std::string_view::npos ? 0 : specifier.rfind('/') + 1);
    const std::size_t first = segment.find_first_not_of('.');
    if (first == std::string_view::npos) return {};
    segment.remove_prefix(first);
    if (specifier.find('/') == std::string_view::npos && segment.find('.') != std::string_view::npos &&
        segment.find('.') != segment.rfind('.')) {
        segment = segment.substr(segment.rfind('.') + 1);  // a dotted module path
    } else if (const std::size_t dot = segment.find('.'); dot != std::string_view::npos) {
        segment = segment.substr(0, dot);
    }
    return text::to_lower(segment);
}

// The names by which an import may reach a file: its stem and its folder.
void add_reach_names(std::string_view record_path, std::set<std::string>& names) {
    const fs::path path{std::string(record_path)};
    std::string stem = path.filename().string();
    if (const std::size_t dot = stem.find('.', 1); dot != std::string::npos) stem.resize(dot);
    names.insert(text::to_lower(stem));
    if (path.has_parent_path()) names.insert(text::to_lower(path.parent_path().filename().string()));
}

// Whether a record kept as it is points at a deleted file, or has an open
// import that an added or deleted file may answer.
bool may_resolve_differently(const snapshot::FileAnalysis& record, const std::set<std::string>& names,
                             const std::set<std::string, std::less<>>& gone) {
    const auto open = [&](const std::optional<std::string>& target, std::string_view specifier) {
        return target ? gone.contains(*target) : names.contains(specifier_name(specifier));
    };
    for (const snapshot::ImportEntry& entry : record.imports) {
        if (open(entry.resolved_path, entry.source)) return true;
    }
    for (const snapshot::ReexportEntry& entry : record.reexports) {
        if (open(entry.resolved, entry.source)) return true;
    }
    return false;
}

std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return parts;
}

using ExportIndex = std::map<std::string, std::vector<std::string>>;

// A record's entries leaving or joining the export index.
struct IndexedNames {
    std::string path;
    std::vector<std::string> names;
};

// The index after the records of `leaving` went and those of `joining` came:
// each name's files stay in file order.
void update_export_index(ExportIndex& index, const std::vector<IndexedNames>& leaving,
                         const std::vector<IndexedNames>& joining, const std::vector<snapshot::FileAnalysis>& files) {
    for (const IndexedNames& record : leaving) {
        for (const std::string& name : record.names) {
            auto entry = index.find(name);
            if (entry == index.end()) continue;
            std::erase(entry->second, record.path);
            if (entry->second.empty()) index.erase(entry);
        }
    }
    std::set<std::string_view> grown;
    for (const IndexedNames& record : joining) {
        for (const std::string& name : record.names) {
            auto& paths = index[name];
            paths.push_back(record.path);
            if (paths.size() > 1) grown.insert(index.find(name)->first);
        }
    }
    if (grown.empty()) return;
    std::unordered_map<std::string_view, std::size_t> position;
    position.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) position.try_emplace(files[i].path, i);
    for (std::string_view name : grown) {
        auto& paths = index.find(std::string(name))->second;
        std::stable_sort(paths.begin(), paths.end(),
                         [&](const std::string& a, const std::string& b) { return position[a] < position[b]; });
    }
}

// The graph's import edges after a patch: the edges of `rebuilt` records
// come from the records again, every other record keeps its run of edges
// (the runs stand in file order). The implicit edges are left out: they
// depend on other files' names, and are made again once the export index
// is. `context` is the first root's: a record keeps no note of its root.
std::vector<snapshot::GraphEdge> patched_edges(std::vector<snapshot::GraphEdge> old,
                                               const std::vector<snapshot::FileAnalysis>& files,
                                               const std::set<std::string, std::less<>>& rebuilt,
                                               const std::set<std::string, std::less<>>& gone,
                                               const FileAnalysisContext& context) {
    constexpr std::string_view kImplicit = "implicit_symbol";
    std::unordered_map<std::string_view, std::pair<std::size_t, std::size_t>> runs;
    runs.reserve(files.size());
    for (std::size_t i = 0; i < old.size();) {
        std::size_t end = i;
        while (end < old.size() && old[end].from == old[i].from && old[end].label != kImplicit) ++end;
        if (end == i) {
            ++i;
            continue;
        }
        runs.try_emplace(old[i].from, i, end);
        i = end;
    }
    std::vector<std::pair<std::size_t, std::size_t>> kept(files.size(), {0, 0});
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (rebuilt.contains(files[i].path)) continue;
        if (auto run = runs.find(files[i].path); run != runs.end()) kept[i] = run->second;
    }
    runs.clear();  // its keys view the edges moved below

    std::vector<snapshot::GraphEdge> edges;
    edges.reserve(old.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (rebuilt.contains(files[i].path)) {
            append_record_edges(files[i], context, edges);
            continue;
        }
        for (std::size_t e = kept[i].first; e < kept[i].second; ++e) {
            if (!gone.contains(old[e].to)) edges.push_back(std::move(old[e]));
        }
    }
    return edges;
}

// What one batch will change, built before anything is applied.
struct Staged {
    std::vector<std::pair<std::size_t, snapshot::FileAnalysis>> analysed;  // (root, record)
    std::vector<std::string> vanished;  // record paths of gone files and directories
};

}  // namespace

std::optional<ChangedPath> locate_changed_path(const fs::path& delivered, const std::vector<fs::path>& canonical_roots) {
    fs::path canonical = canonical_or_parent(delivered);
    for (std::size_t i = 0; i < canonical_roots.size(); ++i) {
        if (paths::starts_with(canonical.native(), canonical_roots[i].native())) {
            std::string record_path = relative_record_path(canonical, canonical_roots[i]);
            return ChangedPath{i, std::move(canonical), std::move(record_path)};
        }
    }
    return std::nullopt;
}

bool has_records_at_or_below(const snapshot::Snapshot& snapshot, std::string_view record_path) {
    return std::any_of(snapshot.files.begin(), snapshot.files.end(),
                       [&](const snapshot::FileAnalysis& record) { return at_or_below(record.path, record_path); });
}

bool walk_order_less(std::string_view a, std::string_view b) {
    const std::vector<std::string_view> left = components(a);
    const std::vector<std::string_view> right = components(b);
    for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
        const std::string l = text::to_lower(left[i]);
        const std::string r = text::to_lower(right[i]);
        if (l != r) return l < r;
    }
    return left.size() < right.size();
}

Result<PatchCounts> patch_snapshot(snapshot::Snapshot& snapshot, const std::vector<fs::path>& changed,
                                   const std::vector<std::string>& roots, const ScanConfig& config) {
    // Built afresh for each batch: the probe memo and the resolvers' settings
    // must see the tree as it is now.
    const ScanContext context = build_scan_context(roots, config, nullptr);
    std::vector<RootSetup> setups;
    std::vector<fs::path> canonical_roots;
    setups.reserve(roots.size());
    for (const std::string& root : roots) {
        setups.push_back(prepare_root(root, context));
        canonical_roots.push_back(setups.back().canonical_root);
    }

    Staged staged;
    for (const fs::path& delivered : changed) {
        const std::optional<ChangedPath> located = locate_changed_path(delivered, canonical_roots);
        if (!located) continue;
        const fs::path& path = located->canonical;
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (fs::is_directory(status)) continue;
        if (!fs::exists(status)) {
            staged.vanished.push_back(located->record_path);
            continue;
        }
        AnalysisWarnings warnings;  // a skipped file is skipped silently here
        Result<snapshot::FileAnalysis> analysed = analyze_file(path, setups[located->root].file_context, warnings);
        if (!analysed) {
            if (!skips_file(analysed.error())) {
                return Error::custom(analysed.error().kind, "Failed to analyze " + paths::from_native(delivered) + ": " +
                                                                render_display(analysed.error()));
            }
            staged.vanished.push_back(located->record_path);  // binary now, or gone meanwhile: no record
            continue;
        }
        snapshot::FileAnalysis record = std::move(analysed).value();
        const FileStat stat = stat_file(path);
        record.mtime = stat.mtime;
        record.size = stat.size;
        staged.analysed.emplace_back(located->root, std::move(record));
    }

    PatchCounts counts;
    std::set<std::string> reach_names;
    std::set<std::string, std::less<>> gone;
    std::vector<IndexedNames> leaving;
    std::vector<IndexedNames> joining;
    std::vector<snapshot::FileAnalysis>& files = snapshot.files;
    for (const std::string& vanished : staged.vanished) {
        const auto removed = std::remove_if(files.begin(), files.end(), [&](const snapshot::FileAnalysis& record) {
            if (!at_or_below(record.path, vanished)) return false;
            gone.insert(record.path);
            add_reach_names(record.path, reach_names);
            leaving.push_back({record.path, indexed_export_names(record, context)});
            return true;
        });
        counts.deleted += static_cast<std::size_t>(files.end() - removed);
        files.erase(removed, files.end());
    }
    std::set<std::string, std::less<>> rebuilt;  // records whose edges are made again
    for (auto& [root, record] : staged.analysed) {
        rebuilt.insert(record.path);
        joining.push_back({record.path, indexed_export_names(record, context)});
        auto existing = std::find_if(files.begin(), files.end(),
                                     [&](const snapshot::FileAnalysis& file) { return file.path == record.path; });
        if (existing != files.end()) {
            leaving.push_back({existing->path, indexed_export_names(*existing, context)});
            *existing = std::move(record);
            ++counts.updated;
            continue;
        }
        add_reach_names(record.path, reach_names);
        gone.erase(record.path);
        ++counts.added;
        // One root's files stand in walk order; with several roots the
        // root a record belongs to is not recorded, so it goes last.
        auto at = roots.size() == 1 ? std::upper_bound(files.begin(), files.end(), record.path,
                                                       [](const std::string& path, const snapshot::FileAnalysis& file) {
                                                           return walk_order_less(path, file.path);
                                                       })
                                    : files.end();
        files.insert(at, std::move(record));
    }

    if (!reach_names.empty()) {
        for (snapshot::FileAnalysis& record : files) {
            if (rebuilt.contains(record.path) || !may_resolve_differently(record, reach_names, gone)) continue;
            rebuilt.insert(record.path);
            for (const RootSetup& setup : setups) {
                const fs::path file = setup.canonical_root / record.path;
                std::error_code error;
                if (!fs::exists(file, error)) continue;
                recheck_reused_resolutions(record, file, setup.file_context);
                break;
            }
        }
    }

    const FileAnalysisContext no_root;
    snapshot.edges = patched_edges(std::move(snapshot.edges), files, rebuilt, gone,
                                   setups.empty() ? no_root : setups.front().file_context);
    update_export_index(snapshot.export_index, leaving, joining, files);
    append_implicit_edges(files, snapshot.export_index, snapshot.edges);
    return counts;
}

}  // namespace corv::analyzer
