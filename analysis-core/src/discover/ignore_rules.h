// Ignore rules: the root's ignore file (`.corvignore`, else
// `.corvaneignore`) with its patterns and "dead-ok" directives, the matcher
// that the walk consults for every entry (absolute path prefixes and
// root-anchored globs), and git's own verdict on a walked path, answered
// in-process from one repository opened per walk.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/glob/glob_set.h"
#include "discover/git_index_paths.h"
#include "discover/ignore_name_index.h"

namespace corv::analyzer {

struct IgnoreFileRules {
    std::vector<std::string> patterns;  // pattern lines, trimmed, in file order
    std::vector<std::string> dead_ok;   // "@corvignore: dead-ok <glob>" arguments
};

struct IgnoreMatcher {
    // Absolute paths (canonical where they exist): an entry under one of them
    // is ignored. Added through add_ignore_path, which also files them in
    // `path_keys`.
    std::vector<std::filesystem::path> paths;
    // The same paths normalised, so that an entry is weighed by looking up
    // its own path and its ancestors, whatever the number of paths.
    std::unordered_set<std::string> path_keys;
    // Every glob pattern, anchored at the root; absent when there was none or
    // the set could not be built.
    std::optional<glob::GlobSet> globs;
};

std::optional<std::filesystem::path> find_ignore_file(const std::filesystem::path& root);
IgnoreFileRules load_ignore_patterns(const std::filesystem::path& root);

// Compiles ignore-file lines and command-line patterns alike. Root-anchored
// globs only match canonical walked paths when `root` is canonical.
IgnoreMatcher build_ignore_globset(const std::vector<std::string>& patterns, const std::filesystem::path& root);

void add_ignore_path(IgnoreMatcher& matcher, std::filesystem::path path);

// Whether `path` (absolute, canonical directory + entry name) lies under an
// ignore path or matches an ignore glob.
bool is_ignored_path(const IgnoreMatcher& matcher, const std::filesystem::path& path);

struct GitIgnoreRepository;  // the libgit2 repository and index of one walk

// git's ignore rules for one work tree: every .gitignore, .git/info/exclude
// and core.excludesFile, with `git check-ignore`'s answers (a tracked path,
// or a directory holding tracked files, is never ignored; a path below an
// ignored directory is). libgit2 weighs a path against every pattern in
// turn, so a path none of whose components any pattern could match is
// answered from the name index without it. One lives for one walk, on one
// thread.
struct GitIgnoreCheck {
    std::filesystem::path work_tree;
    std::filesystem::path canonical_work_tree;
    std::shared_ptr<GitIgnoreRepository> repository;  // empty when it could not be opened
    std::unordered_map<std::string, bool> directory_verdicts;  // by work-tree-relative path
    // Whether the directory's .gitignore exists but is no regular file.
    std::unordered_map<std::string, bool> unreadable_ignore_files;  // by work-tree-relative path
    // The positive patterns of the ignore files read so far: the global ones
    // at opening, each directory's .gitignore before a path below it is asked.
    IgnoreNameIndex names;
    std::unordered_map<std::string, bool> indexed_directories;  // by work-tree-relative path
    // False once an ignore file could not be indexed: libgit2 is then asked
    // about every path.
    bool names_complete = true;
    // The index's paths, read ahead while libgit2 reads its index on a thread
    // of its own; null when libgit2's index answers alone.
    std::shared_ptr<const TrackedPaths> tracked_ahead;
};

// How the check comes by the index: libgit2 reads it before the check is
// returned, or, for a case-sensitive work tree whose index file can be read
// here, the check is returned with the index's paths read ahead while libgit2
// reads it on a thread of its own.
enum class IndexRead { in_place, ahead };

GitIgnoreCheck open_git_ignore_check(const std::filesystem::path& work_tree, IndexRead read = IndexRead::in_place);

// Whether git ignores `path` (absolute; a path outside the work tree is not
// ignored); any failure to answer means no.
bool git_check_ignored(GitIgnoreCheck& check, const std::filesystem::path& path);

// Whether the paths read ahead say that git tracks `path` (or, for a
// directory, something below it), which git never ignores. Reads no state
// that changes, so it may be asked on any thread.
bool tracked_ahead(const GitIgnoreCheck& check, const std::filesystem::path& path);

// Waits for libgit2's index and whether the paths read ahead, if any, are
// the ones it holds. When they are not, they are dropped: the answers given
// from them were wrong, and libgit2 answers from now on.
bool confirm_tracked_ahead(GitIgnoreCheck& check);

}  // namespace corv::analyzer
