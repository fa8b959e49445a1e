/*
 * Builds a context pack from a snapshot: it resolves the request's scope, chooses target files,
 * composes five slices for each target and merges them into the pack. A file named in the request
 * skips scope resolution; otherwise a resolved scope, changed files, task words or defaults supply
 * the targets. One composer serves the whole request, so the indexes are built once and shared by
 * all targets. Slices are normalized after the last merge when there are several targets, and
 * authority is filed once the pack's slices are complete.
 */
#include "findings/context/pack_assembly.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <unordered_map>

#include "common/memory/drop_beside.h"
#include "common/text/unicode.h"
#include "findings/context/action_slice.h"
#include "findings/context/authority_filing.h"
#include "findings/context/default_targets.h"
#include "findings/context/memory_slice.h"
#include "findings/context/pack_memory_section.h"
#include "findings/context/repo_activity.h"
#include "findings/context/request_targets.h"
#include "findings/context/risk_slice.h"
#include "findings/context/runtime_slice.h"
#include "findings/context/slice_merging.h"
#include "findings/context/snapshot_freshness.h"
#include "findings/context/sorrel_client.h"
#include "findings/context/structural_slice.h"
#include "findings/context/task_pack_assembly.h"
#include "findings/query_answers/who_imports.h"
#include "snapshot/git_facts.h"

namespace corv::analyzer::findings {
namespace {

namespace fs = std::filesystem;

// A path that cannot be resolved, for example one that does not exist, comes back as given instead
// of throwing.
fs::path canonical_or_same(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    return error ? path : canonical;
}

// Files by score descending, then path ascending.
std::vector<std::pair<std::string, std::uint64_t>> by_score(std::unordered_map<std::string, std::uint64_t> scores) {
    std::vector<std::pair<std::string, std::uint64_t>> ranked(scores.begin(), scores.end());
    // Paths are unique map keys, so the path tie-break gives a total order and the map's
    // unspecified iteration order cannot show in the result.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return ranked;
}

// The slices of one request, composed in their fixed order.
struct ComposedSlices {
    StructuralSlice structural;
    RuntimeSlice runtime;
    RiskSlice risk;
    ActionSlice action;
    MemorySlice memory;
};

// Holds what the targets of one request have in common. The snapshot is kept by reference and read
// by background tasks, so it must outlive the composer and stay unchanged meanwhile. The cached
// indexes have no lock: compose is meant to be called for one target after another.
class SliceComposer {
public:
    // `slices_files`: some request names a file, whose structural slice
    // walks the import graph.
    SliceComposer(const snapshot::Snapshot& snapshot, const ContextOptions& request, bool slices_files)
        : snapshot_(snapshot),
          // Built while the git facts are read; the pack indexes also while
          // the first target's runtime slice is composed.
          building_indexes_(std::async(std::launch::async, [&snapshot] { return build_pack_indexes(snapshot); })),
          building_graph_(slices_files ? std::async(std::launch::async, [&snapshot] { return ImportGraphIndex(snapshot); })
                                       : std::future<ImportGraphIndex>()),
          project_root_(context_project_root(request)),
          freshness_(snapshot_freshness(snapshot, project_root_)) {
        // The refusing flag wins when both are set. Without a session the client stays null, and
        // that null pointer is what the memory section receives.
        if (request.with_sorrel && !request.no_sorrel) {
            client_ = sorrel_mcp_session(ProjectScope{ProjectScope::One{resolve_context_project_path(request)}});
        }
    }

    // The order follows the data: action reads the files of the structural slice, and memory takes
    // both the structural and the runtime slice, so it comes last. Waiting for the indexes is put
    // off until the runtime slice, which does not need them, is done.
    ComposedSlices compose(const ContextOptions& request) {
        ComposedSlices out;
        out.runtime = build_runtime_slice(request, snapshot_);
        const PackIndexes& indexes = built_indexes();
        // A request without a file leaves the structural slice empty and does not ask for the
        // import graph.
        if (request.file) out.structural = build_structural_slice(request, snapshot_, built_graph(), indexes.files);
        out.risk = build_risk_slice(request_target_files(request, snapshot_, indexes.files), indexes.files, freshness_);
        out.action = build_action_slice(
            request, ActionInputs{snapshot_, indexes.files, indexes.importers, project_root_, indexes.importer_is_test}, out.structural.files);
        out.memory =
            build_pack_memory_section(request, out.structural, out.runtime, client_.get(), context_memory_window()).slice;
        return out;
    }

    // The indexes are freed beside the steps that come after the pack.
    ~SliceComposer() {
        // Only indexes that were collected are handed over. A background build nobody collected is
        // waited for when its future is destroyed.
        if (indexes_) memory::drop_beside(std::move(*indexes_));
        if (graph_) memory::drop_beside(std::move(*graph_));
    }

private:
    // A future can be read once, so the first call moves its result into the optional and later
    // targets reuse it. An exception thrown in the background build surfaces here, in the caller.
    const PackIndexes& built_indexes() {
        if (!indexes_) indexes_.emplace(building_indexes_.get());
        return *indexes_;
    }

    const ImportGraphIndex& built_graph() {
        // The future is invalid if no graph was started up front; the graph is then built on the
        // calling thread.
        if (!graph_) graph_.emplace(building_graph_.valid() ? building_graph_.get() : ImportGraphIndex(snapshot_));
        return *graph_;
    }

    const snapshot::Snapshot& snapshot_;
    std::future<PackIndexes> building_indexes_;
    std::optional<PackIndexes> indexes_;
    std::future<ImportGraphIndex> building_graph_;
    std::optional<ImportGraphIndex> graph_;
    // Must stay declared before freshness_: members are initialized in declaration order, and the
    // freshness is computed from this root.
    fs::path project_root_;
    SnapshotFreshness freshness_;
    std::unique_ptr<SorrelClient> client_;
};

}  // namespace

// Accepts a repository-relative path against a longer one, so "src/a.cpp" matches
// "/repo/src/a.cpp". The separator check keeps "a.cpp" from matching "data.cpp", and the strict
// length test keeps its index in range.
bool same_file_either_suffix(std::string_view a, std::string_view b) {
    auto suffix_at_separator = [](std::string_view longer, std::string_view shorter) {
        return longer.size() > shorter.size() && longer.ends_with(shorter) &&
               longer[longer.size() - shorter.size() - 1] == '/';
    };
    return a == b || suffix_at_separator(a, b) || suffix_at_separator(b, a);
}


// Resolving the root first gives one identity to a project reached through different links or
// relative paths.
ProjectIdentity context_project_identity(const ContextOptions& options) {
    const fs::path root = canonical_or_same(context_project_root(options));
    const snapshot::GitInfo git = snapshot::collect_git_info(root);
    return ProjectIdentity{root.string(), git.branch, git.commit, git.scan_id};
}

// A project name made of blanks counts as not given. Otherwise the directory name is used, after
// resolving the root so that "." yields the real name; a file system root has no name and gets the
// fixed fallback.
std::string resolve_context_project_path(const ContextOptions& options) {
    if (options.sorrel_project) {
        const std::string_view trimmed = corv::text::trim(*options.sorrel_project);
        if (!trimmed.empty()) return std::string(trimmed);
    }
    const fs::path root = canonical_or_same(context_project_root(options));
    const std::string name = root.filename().string();
    if (!name.empty() && name != "." && name != "..") return name;
    return "corvane";
}

ContextPackScope pack_scope_from_resolution(const ScopeResolution& resolution) { return resolution.scope; }

std::optional<TaskHint> build_task_hint(const ContextOptions& options, bool scope_present) {
    if (!options.task) return std::nullopt;
    return TaskHint{*options.task, scope_present ? "ranker_within_scope" : "legacy_set_cutting", "SemanticGuess"};
}

// Returns paths as the snapshot spells them, not as the activity does, because later lookups use
// snapshot paths. Callers rely on the sorted result.
std::vector<std::string> changed_snapshot_files(const ContextOptions& options, const snapshot::Snapshot& snapshot) {
    const RepoActivity activity = gather_repo_activity(context_project_root(options), snapshot);
    std::vector<std::string> kept;
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        const bool changed =
            std::any_of(activity.modified_files.begin(), activity.modified_files.end(),
                        [&](const std::string& path) { return same_file_either_suffix(path, file.path); });
        if (changed) kept.push_back(file.path);
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

// A named file takes precedence over changed files, and those over the task. With none of them the
// list is empty, which the assembly treats as one request without a target.
std::vector<std::string> select_unscoped_targets(const ContextOptions& options, const snapshot::Snapshot& snapshot) {
    if (options.file) {
        if (auto matched = matched_files_for_request(snapshot, *options.file)) return {*matched};
        // A file the snapshot does not match still becomes a target, so the request is not
        // mistaken for one without a file.
        return {relative_path_in_roots(snapshot.metadata.roots, *options.file)};
    }
    if (options.changed) return changed_snapshot_files(options, snapshot);
    if (!options.task) return {};
    return rank_task_targets(*options.task, snapshot);
}

// Starts from the scope's files, drops unchanged ones if asked to, and orders the rest by task
// score. Task words reorder the files here but remove none.
std::vector<std::string> rank_scoped_targets(const ContextOptions& options, const snapshot::Snapshot& snapshot,
                                             const ScopeResolution& resolution) {
    std::vector<std::string> files(resolution.matched.begin(), resolution.matched.end());
    std::sort(files.begin(), files.end());
    if (options.changed) {
        const std::vector<std::string> changed = changed_snapshot_files(options, snapshot);
        // The binary search depends on changed_snapshot_files returning its paths sorted.
        std::erase_if(
            files, [&](const std::string& path) { return !std::binary_search(changed.begin(), changed.end(), path); });
    }
    const std::vector<std::string> terms = options.task ? task_terms(*options.task) : std::vector<std::string>{};
    // Without usable task words the files keep their alphabetical order.
    if (terms.empty()) return files;
    std::unordered_map<std::string, std::uint64_t> scores;
    for (const std::string& path : files) {
        const snapshot::FileAnalysis* record = pack_file_record(snapshot, path);
        // A scope file without a snapshot record scores 0 and stays in the list, behind files with
        // a positive score.
        scores[path] = record == nullptr ? 0 : file_term_score(*record, terms);
    }
    std::vector<std::string> ranked;
    for (auto& [path, score] : by_score(std::move(scores))) ranked.push_back(std::move(path));
    return ranked;
}

// The activity is passed as a function so that it is gathered only when the defaults are needed. A
// resolved scope is final even if it leaves no files; defaults do not fill in for it.
std::vector<std::string> context_request_targets(const ContextOptions& request, const snapshot::Snapshot& snapshot,
                                                 const ScopeResolution* resolution,
                                                 const std::function<const RepoActivity&()>& activity) {
    if (resolution) return rank_scoped_targets(request, snapshot, *resolution);
    if (request.file || request.changed || request.task) return select_unscoped_targets(request, snapshot);
    return default_context_targets(activity(), snapshot);
}

void assemble_context_pack(ContextPack& pack, const ContextOptions& request, const snapshot::Snapshot& snapshot,
                           const std::vector<std::string>& targets) {
    SliceComposer composer(snapshot, request, request.file.has_value() || !targets.empty());
    // With no targets the request is composed once as it stands, so the other slices are still
    // filled even if it names no file.
    if (targets.empty()) {
        ComposedSlices slices = composer.compose(request);
        pack.structural = std::move(slices.structural);
        pack.runtime = std::move(slices.runtime);
        pack.risk = std::move(slices.risk);
        pack.action = std::move(slices.action);
        pack.memory = std::move(slices.memory);
    } else {
        for (const std::string& target : targets) {
            // Each target is composed as if the caller had named that file, with every other
            // option unchanged. Appending in target order carries the ranking into the merge.
            ContextOptions one = request;
            one.file = fs::path(target).generic_string();
            ComposedSlices slices = composer.compose(one);
            append_structural_slice(pack.structural, std::move(slices.structural));
            append_runtime_slice(pack.runtime, std::move(slices.runtime));
            append_risk_slice(pack.risk, std::move(slices.risk));
            append_action_slice(pack.action, std::move(slices.action));
            append_memory_slice(pack.memory, std::move(slices.memory));
        }
        // A single target's slices are already final.
        if (targets.size() > 1) {
            // Done after the last append, when entries from all targets are present together.
            normalize_structural_slice(pack.structural);
            normalize_runtime_slice(pack.runtime);
            normalize_risk_slice(pack.risk);
            normalize_action_slice(pack.action);
            normalize_memory_slice(pack.memory);
        }
    }
    file_pack_authority(pack);
    // The resolved scope's fingerprint replaces the cache scope the risk slices brought along, so
    // this has to follow the merging.
    if (pack.scope) {
        pack.risk.cache_scope = snapshot_health::Scoped{pack.scope->fingerprint};
        pack.risk.cache_scope_authority = Authority::RepoVerified;
    }
}

// Returns either the finished pack or the message of a failed scope resolution, in which case no
// slice has been composed.
std::variant<ContextPack, std::string> build_context_pack(const ContextOptions& options, const std::string& root,
                                                          const snapshot::Snapshot& snapshot,
                                                          UnnarrowedTargets unnarrowed) {
    ContextOptions request = options;
    // Every helper reads the project from the request, so the given root is written into the copy
    // before the first of them runs.
    request.project = root;
    ContextPack pack = new_context_pack(context_project_identity(request));
    std::optional<ScopeResolution> resolution;
    if (!request.file) {
        auto resolved = resolve_context_scope(request, fs::path(root), snapshot);
        // The result has three cases: a message ends the build, a resolution sets the scope, and
        // anything else continues unscoped.
        if (auto* error = std::get_if<std::string>(&resolved)) return *error;
        if (auto* found = std::get_if<ScopeResolution>(&resolved)) {
            // The scope is copied out before the next line moves the resolution away.
            pack.scope = pack_scope_from_resolution(*found);
            resolution = std::move(*found);
        }
    }
    pack.task = build_task_hint(request, resolution.has_value());
    std::optional<RepoActivity> activity;
    // Gathers the activity on the first call and keeps it in the local above, to which the
    // returned reference points.
    const auto gathered = [&]() -> const RepoActivity& {
        if (!activity) activity = gather_repo_activity(fs::path(root), snapshot);
        return *activity;
    };
    // Only the defaults mode may fall back to default targets. In the other mode a request without
    // file, scope, changes or task yields an empty list and is composed once without a target.
    const std::vector<std::string> targets =
        unnarrowed == UnnarrowedTargets::defaults
            ? context_request_targets(request, snapshot, resolution ? &*resolution : nullptr, gathered)
        : resolution ? rank_scoped_targets(request, snapshot, *resolution)
                     : select_unscoped_targets(request, snapshot);
    assemble_context_pack(pack, request, snapshot, targets);
    return pack;
}

}  // namespace corv::analyzer::findings
