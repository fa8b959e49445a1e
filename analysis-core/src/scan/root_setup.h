// What analysing the files of one root needs, built the same way for a whole
// root analysis and for the patch of a few changed files: the canonical root,
// its walk settings (ignore rules, widened extension set, the cache kept out),
// its git work tree, its JavaScript alias resolver and the context every file
// analysis borrows. Also the record path of a walked file.
#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "discover/file_stat.h"
#include "discover/walk.h"
#include "lang/file_analysis_context.h"
#include "scan/scan_context.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

struct RootSetup {
    std::filesystem::path canonical_root;  // the root as given when it cannot be resolved
    WalkSettings walk;
    std::optional<std::filesystem::path> work_tree;  // set when the walk asks git
    // git's ignore rules in `work_tree`, opened beside the rest of the setup
    // for a root about to be walked (no future otherwise).
    std::future<GitIgnoreCheck> git_ignore;
    std::unique_ptr<JsImportResolver> js_aliases;
    FileAnalysisContext file_context;  // borrows `js_aliases`
};

// Whether the root is walked after its setup: git's ignore rules, which
// only the walk reads, are then opened on a thread of their own meanwhile.
enum class RootWalk { none, ahead };

// With --verbose it names the root on stderr ("[corvane][debug] analyzing root ...").
RootSetup prepare_root(const std::filesystem::path& root, const ScanContext& context, RootWalk walk = RootWalk::none);

// A walked file's `path` in the snapshot: below its canonical root, with "/".
std::string relative_record_path(const std::filesystem::path& file, const std::filesystem::path& canonical_root);

}  // namespace corv::analyzer
