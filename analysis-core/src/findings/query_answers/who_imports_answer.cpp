/*
 * Answers which files import a target, keeping direct importers apart from those reached only
 * through a barrel. The target text is first turned into snapshot files, by path or else by
 * symbol, and those files drive two passes over one `DirectImporters`. A shared set of listed
 * paths links the passes, so the direct pass has to finish before the barrel pass. The two
 * renderers only format the finished answer, as text or as JSON.
 */
#include "findings/query_answers/who_imports_answer.h"

#include <algorithm>
#include <fmt/format.h>
#include <unordered_set>

#include "common/json/writer.h"
#include "common/paths/paths.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "findings/query_answers/where_symbol.h"
#include "findings/query_answers/who_imports.h"
#include "findings/slices/slice_paths.h"
#include "output/visible_text.h"

namespace corv::analyzer::findings {

namespace {

// A path: it holds a "/", ends in a source extension, or is a file of the
// snapshot as it stands (`util.go` at the top, whatever its language).
bool names_path(const snapshot::Snapshot& snapshot, std::string_view target) {
    return text::contains(target, "/") || has_source_extension(target) || find_snapshot_file(snapshot, target) != nullptr;
}

// Cuts at the last dot only, so "src/util.test.ts" has the stem "util.test" and a query for `util`
// does not match it.
std::string_view stem_of(std::string_view path) {
    const std::string_view name = paths::file_name(path).value_or(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? path : name.substr(0, dot);
}

// The snapshot files a path target names: the file itself, else the index
// files of the folder it names.
std::vector<std::string_view> files_at_path(const snapshot::Snapshot& snapshot, std::string_view target) {
    // An exact file wins, so the folder reading is tried only when no file has this path.
    if (const snapshot::FileAnalysis* file = find_snapshot_file(snapshot, target)) return {file->path};
    // Trailing slashes go because "/index." is appended below: "src/ui/" becomes "src/ui" and is
    // then tried as "src/ui/index.ts".
    std::string folder(paths::strip_leading_dot_slash(relativize_to_roots(snapshot.metadata.roots, target)));
    while (folder.ends_with('/')) folder.pop_back();
    // Every index file found is kept, not just the first, so a folder with both index.ts and
    // index.js has the importers of either.
    std::vector<std::string_view> indexes;
    for (const std::string_view extension : kIndexExtensions) {
        if (const snapshot::FileAnalysis* file = find_snapshot_file(snapshot, folder + "/index." + std::string(extension))) {
            indexes.push_back(file->path);
        }
    }
    return indexes;
}

// The files declaring a symbol, else the files whose stem is its name.
std::vector<std::string_view> files_of_symbol(const snapshot::Snapshot& snapshot, std::string_view target) {
    std::vector<std::string_view> files;
    for (const QueryEntry& match : resolve_where_symbol(snapshot.files, target).results) {
        // Skips a run of matches in one file, as when it declares the name twice in a row.
        if (files.empty() || files.back() != match.file) {
            // The views returned must outlive the query result, which ends with this loop, so the
            // path is taken from the snapshot's own record.
            const snapshot::FileAnalysis* file = find_snapshot_file(snapshot, match.file);
            if (file != nullptr) files.push_back(file->path);
        }
    }
    const std::string_view name = text::trim(target);
    // An empty name is kept out here, so a blank target gives no files instead of being compared
    // with stems.
    if (files.empty() && !name.empty()) {
        for (const snapshot::FileAnalysis& file : snapshot.files) {
            if (stem_of(file.path) == name) files.push_back(file.path);
        }
    }
    return files;
}

}  // namespace

std::optional<WhoImportsAnswer> answer_who_imports(const snapshot::Snapshot& snapshot, std::string_view target) {
    const bool by_path = names_path(snapshot, target);
    const std::vector<std::string_view> targets = by_path ? files_at_path(snapshot, target) : files_of_symbol(snapshot, target);
    // Only a path that names nothing is a failure. A symbol without files goes on with no targets
    // and yields an empty answer.
    if (by_path && targets.empty()) return std::nullopt;

    WhoImportsAnswer answer{.result = {.kind = "who-imports", .target = std::string(target), .results = {}}, .via = {}};
    const DirectImporters importers(snapshot.edges, targets);
    // Starting with the targets keeps them out of their own answer: an index.ts that imports its
    // sibling index.js is not reported.
    std::unordered_set<std::string_view> listed(targets.begin(), targets.end());
    for (const std::string_view file : targets) {
        for (const DirectImporter& importer : importers.of(file)) {
            // The first edge met decides the label; a file importing two of the targets gets one
            // entry.
            if (listed.insert(importer.file).second) {
                answer.result.results.push_back(
                    {std::string(importer.file), std::nullopt, "imports via " + std::string(importer.label)});
            }
        }
    }
    // Entries were gathered target by target, so they need one sort by path across all targets.
    std::stable_sort(answer.result.results.begin(), answer.result.results.end(),
                     [](const QueryEntry& a, const QueryEntry& b) { return a.file < b.file; });
    // Runs only after all targets' direct importers are listed; otherwise a file importing the
    // second target directly could show up under a barrel of the first.
    for (const std::string_view file : targets) {
        for (BarrelImporters& group : importers.barrel_importers(file)) {
            std::erase_if(group.files, [&listed](const std::string& path) { return !listed.insert(path).second; });
            if (!group.files.empty()) answer.via.push_back(std::move(group));
        }
    }
    return answer;
}

std::string render_who_imports_text(const WhoImportsAnswer& answer) {
    std::string out = render_query_text(answer.result);
    for (const BarrelImporters& group : answer.via) {
        // The number is the size of the group as stored in the answer, so it agrees with the lines
        // printed below it.
        out += fmt::format("via {} ({} files):\n", output::visible(group.barrel), group.files.size());
        for (const std::string& file : group.files) out += "  " + output::visible(file) + "\n";
    }
    return out;
}

std::string render_who_imports_json(const WhoImportsAnswer& answer) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    write_query_members(writer, answer.result);
    // Without barrel groups the key is left out altogether, so a reader must take a missing "via"
    // as none.
    if (!answer.via.empty()) {
        writer.key("via");
        writer.begin_array();
        for (const BarrelImporters& group : answer.via) {
            writer.begin_object();
            writer.key("barrel");
            writer.string(group.barrel);
            writer.key("count");
            writer.u64(group.files.size());
            writer.key("files");
            writer.begin_array();
            for (const std::string& file : group.files) writer.string(file);
            writer.end_array();
            writer.end_object();
        }
        writer.end_array();
    }
    writer.end_object();
    return out;
}

}  // namespace corv::analyzer::findings
