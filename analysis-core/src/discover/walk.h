// The directory walk of one root: depth-first, entries in the order of their
// lower-cased names, through a chain of filters (always-excluded and hidden
// names, the ignore matcher, git's ignore rules, the extension and script
// filters). Symbolic links are resolved here and never lead out of the root.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "discover/extension_set.h"
#include "discover/file_stat.h"
#include "discover/ignore_rules.h"

namespace corv::analyzer {

struct WalkSettings {
    std::optional<std::size_t> max_depth;  // directories deeper than this are not entered
    IgnoreMatcher ignore;
    std::optional<ExtensionSet> extensions;  // none: every file passes the extension test
    bool respect_git_ignore = false;
    bool show_hidden = false;
    bool scan_all = false;
    // The walk ends once this many files are accepted (a sample, not a scan).
    std::optional<std::size_t> max_files;
    // Files of these extensions that `extensions` leaves out are counted.
    std::optional<ExtensionSet> counted_when_left_out;
};

// An entry skipped because it could not be read, and why.
struct UnreadableEntry {
    std::string path;
    std::string reason;
};

// What a scan passed over that its caller may want to tell.
struct WalkNotes {
    // Files that `WalkSettings::counted_when_left_out` names and the
    // extension set left out, by extension.
    std::map<std::string, std::size_t> left_out;
    // Directories the walk could not list, then files that could not be
    // read, in walk order.
    std::vector<UnreadableEntry> unreadable;
};

// Walks `dir` and appends the canonical paths of accepted files to `out`.
// `root` is the canonical root (the bound for links), `depth` 0 for the root;
// `visited` (canonical directories) is shared by every level of one walk.
// Fails when `dir` itself cannot be canonicalised or listed; a directory
// below it that cannot be listed is skipped (and noted).
Result<void> walk_source_tree(const std::filesystem::path& dir, const std::filesystem::path& root,
                              const WalkSettings& settings, std::size_t depth,
                              const std::optional<std::filesystem::path>& git_work_tree,
                              std::set<std::filesystem::path>& visited, std::vector<std::filesystem::path>& out);
// The same walk with git's ignore rules opened by the caller (null: git is
// not asked). With paths read ahead in the check, the walk stands only once
// `confirm_tracked_ahead` confirms them; when it does not, walk again. With
// `stats`, each file appended to `out` has its stamp appended there, looked
// up as its directory is listed; with `notes`, what it passed over is added
// there.
Result<void> walk_source_tree(const std::filesystem::path& dir, const std::filesystem::path& root,
                              const WalkSettings& settings, std::size_t depth, GitIgnoreCheck* git_ignore,
                              std::set<std::filesystem::path>& visited, std::vector<std::filesystem::path>& out,
                              std::vector<FileStat>* stats = nullptr, WalkNotes* notes = nullptr);

// Whether a walk of `root` (canonical) would reach `path` (absolute, below
// `root`, its directories canonical): every directory on the way is entered
// and, for a file, the file is accepted; for a directory, it is entered.
// `git_ignore` null: git is not asked. The file itself need not exist (then
// only its name is judged).
bool walk_reaches(const std::filesystem::path& path, const std::filesystem::path& root, const WalkSettings& settings,
                  GitIgnoreCheck* git_ignore, bool is_directory);

bool passes_extension_filter(const std::filesystem::path& path, const std::optional<ExtensionSet>& extensions);
// For files without an extension: accepted when their "#!" line names an
// interpreter whose language is in the set.
bool passes_script_filter(const std::filesystem::path& path, const std::optional<ExtensionSet>& extensions);
// Hidden names that are still walked (.env*, the ignore files, .github, ...).
bool is_allowed_hidden_name(std::string_view name);
// Directory names the walk never enters unless every file is scanned
// (".git", "node_modules", ...). `target` is Cargo's build output only
// beside a Cargo.toml; elsewhere (a web route folder) it is source.
bool is_always_excluded(std::string_view name, bool beside_cargo_manifest);
// The same for the entry at `path`, its folder asked for a Cargo.toml.
bool is_always_excluded_entry(const std::filesystem::path& path);

}  // namespace corv::analyzer
