/*
 * Builds the one-level neighbourhood of a file, from the snapshot's edges when the file is in the
 * snapshot and from the file's own text when it is not. A request goes through the guard and
 * cache, then file resolution; success leads to the snapshot document, and failure leaves a
 * message that explains why the file is absent. That message either accompanies the disk answer
 * or, if the disk cannot serve the file, becomes the error. Both documents share the same main
 * keys, so a caller can read them alike.
 */
#include "mcp-server/src/tools/slice.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/text/split.h"
#include "common/text/unicode.h"
#include "discover/file_classifiers.h"
#include "findings/dependents/direct_importers.h"
#include "mcp-server/src/cache/file_resolution.h"
#include "mcp-server/src/tools/project_snapshot.h"
#include "support/path_confinement.h"

namespace corv::mcp {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A file read for the disk answer is held in memory whole; a larger one is
// answered as unreadable.
constexpr std::uintmax_t disk_read_limit = 64ULL * 1024 * 1024;

// The order of a hash set is unspecified, so sorting keeps the answer the same from run to run.
// The views still point at the snapshot's strings, which must outlive the list.
std::vector<std::string_view> sorted(std::unordered_set<std::string_view> paths) {
    std::vector<std::string_view> list(paths.begin(), paths.end());
    std::sort(list.begin(), list.end());
    return list;
}

// The size is asked before the text is read, so an oversized file is not loaded; one of exactly
// the limit still is. A missing file fails at the size step, and a path that fails the root check
// gives nullopt as well.
std::optional<std::string> read_for_disk_slice(const fs::path& root, const fs::path& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > disk_read_limit) return std::nullopt;
    Result<std::string> text = analyzer::check_file_within_root(root, path);
    if (!text) return std::nullopt;
    return std::move(text).value();
}

}  // namespace

std::string language_of_file_name(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    // "Main.RS" is looked up as "rs" and "a.tar.gz" as "gz". ".gitignore" (dot at 0), "name."
    // (nothing after the dot) and "Makefile" (no dot) are looked up by whole name.
    if (dot != std::string_view::npos && dot > 0 && dot + 1 < file_name.size()) {
        return analyzer::language_for_extension(text::ascii_lower(file_name.substr(dot + 1)));
    }
    return analyzer::language_for_filename(file_name);
}

json slice_document(const snapshot::Snapshot& snapshot, const snapshot::FileAnalysis& core, const SliceParams& params,
                    const std::string& project) {
    // The keys are views into the snapshot's paths and the values point at its records, so the
    // snapshot must stay unchanged while the map is in use. If a path occurs twice, the first
    // record is kept.
    std::unordered_map<std::string_view, const snapshot::FileAnalysis*> by_path;
    by_path.reserve(snapshot.files.size());
    for (const snapshot::FileAnalysis& file : snapshot.files) by_path.emplace(file.path, &file);

    // The first edge to a dependency gives its label.
    std::unordered_map<std::string_view, std::string_view> labels;
    std::unordered_set<std::string_view> dependencies;
    for (const snapshot::GraphEdge& edge : snapshot.edges) {
        // A file that imports itself is not its own dependency. Several edges to the same path
        // count once, because the paths go into a set.
        if (edge.from != core.path || edge.to == core.path) continue;
        dependencies.insert(edge.to);
        labels.try_emplace(edge.to, edge.label);
    }
    std::unordered_set<std::string_view> consumers;
    // Without the flag the importers are not looked up, and `consumers` is reported as 0.
    if (params.consumers) {
        const analyzer::findings::DirectImporters importers(snapshot.edges);
        for (const analyzer::findings::DirectImporter& importer : importers.of(core.path)) consumers.insert(importer.file);
    }

    json files = json::array();
    files.push_back({{"language", core.language}, {"layer", "core"}, {"loc", core.loc}, {"path", core.path}});
    // Counted before the set is moved from, and before paths without a file record are skipped.
    // With edges to a.ts and b.ts and a record for a.ts alone, `dependencies` is 2 while one
    // dependency entry is listed.
    const std::size_t dependency_count = dependencies.size();
    for (const std::string_view path : sorted(std::move(dependencies))) {
        const auto found = by_path.find(path);
        if (found == by_path.end()) continue;
        files.push_back({{"import_type", std::string(labels.at(path))},
                         {"layer", "dependency"},
                         {"loc", found->second->loc},
                         {"path", found->second->path}});
    }
    // As with the dependencies, this count includes importers that have no file record and so no
    // entry in `files`.
    const std::size_t consumer_count = consumers.size();
    for (const std::string_view path : sorted(std::move(consumers))) {
        const auto found = by_path.find(path);
        if (found == by_path.end()) continue;
        files.push_back({{"layer", "consumer"}, {"loc", found->second->loc}, {"path", found->second->path}});
    }
    return {{"consumers", consumer_count},
            {"core_loc", core.loc},
            {"dependencies", dependency_count},
            {"files", std::move(files)},
            {"project", project},
            {"target", params.file}};
}

json disk_slice_document(const std::string& relative, std::string_view text, const std::string& exclusion,
                         const SliceParams& params, const std::string& project) {
    const std::size_t loc = text::split_lines(text).size();
    // A path without a slash is already a bare file name; otherwise the name starts one past the
    // last slash, so "src/app.ts" gives "app.ts".
    const std::size_t slash = relative.rfind('/');
    const std::string_view file_name =
        slash == std::string::npos ? std::string_view(relative) : std::string_view(relative).substr(slash + 1);
    // Both counts are fixed at 0 because no edges are consulted here. `source` and
    // `snapshot_exclusion` let a reader tell this answer from one where the snapshot found no
    // neighbours.
    return {{"consumers", 0},
            {"core_loc", loc},
            {"dependencies", 0},
            {"files", json::array({json{{"language", language_of_file_name(file_name)},
                                        {"layer", "core"},
                                        {"loc", loc},
                                        {"path", relative},
                                        {"source", "disk_explicit_fallback"}}})},
            {"project", project},
            {"snapshot_exclusion", exclusion},
            {"target", params.file}};
}

ToolAnswer run_slice(CorvaneServer& server, const SliceParams& params) {
    auto frame = project_snapshot(server, params.project, params.force_no_git);
    if (auto* failure = std::get_if<ToolAnswer>(&frame)) return std::move(*failure);
    const auto& found = std::get<ProjectSnapshot>(frame);
    auto resolved = resolve_file_in_snapshot(server, found.root, found.snapshot, params.file, params.force_no_git);
    // Index 0 holds the resolved file, index 1 the message saying why there is none.
    if (resolved.index() == 0) {
        const ResolvedFile& target = std::get<0>(resolved);
        const auto& files = target.snapshot->files;
        // Resolution gives a path, but the slice needs the file's record. The search uses the
        // snapshot that came with the resolved path, so the two belong together.
        const auto core = std::find_if(files.begin(), files.end(),
                                       [&](const snapshot::FileAnalysis& file) { return file.path == target.path; });
        if (core == files.end()) {
            return ToolAnswer::failure("Error: Internal snapshot inconsistency for '" + target.path +
                                       "'. Call `repo-view` to rescan, then retry.");
        }
        return pretty_json_text(slice_document(*target.snapshot, *core, params, found.project));
    }
    const std::string& exclusion = std::get<1>(resolved);
    auto requested = resolve_requested_file(found.root, params.file);
    // Here and after a failed read, the caller gets the first resolution's message, not the reason
    // the disk attempt failed.
    if (requested.index() == 1) return ToolAnswer::failure("Error: " + exclusion);
    const RequestedFile& file = std::get<0>(requested);
    const std::optional<std::string> text = read_for_disk_slice(found.root, file.path);
    if (!text) return ToolAnswer::failure("Error: " + exclusion);
    return pretty_json_text(disk_slice_document(file.relative, *text, exclusion, params, found.project));
}

}  // namespace corv::mcp
