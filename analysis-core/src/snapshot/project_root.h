// The one project root of a command: the directory whose snapshot is loaded,
// saved, locked and compared with git, chosen from the command's roots by
// project markers, a shared git work tree or a shared snapshot root.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace corv::snapshot {

struct Snapshot;

// The project root for `roots`: one directory given is its own project (so
// its snapshot's cache bucket is keyed by the scan's own root, never by the
// enclosing work tree); several share their project marker, work tree or
// snapshot root. With `exact` the first root (or the current directory) is
// taken literally. Never fails: falls back to the git work tree of the
// current directory, else the current directory.
std::filesystem::path pick_project_root(const std::vector<std::filesystem::path>& roots, bool exact);

// The directory a path stands for: an existing regular file's parent, else
// the path; canonical when that works, else unchanged.
std::filesystem::path path_directory(const std::filesystem::path& path);

// The innermost directory from `path` upwards that holds a `.git` directory
// or file; nothing when `path` cannot be canonicalised or none exists.
std::optional<std::filesystem::path> find_enclosing_git_root(const std::filesystem::path& path);

// The project a directory belongs to, for the state a command keeps in it
// (`.corvane/`): the innermost of `directory` and its ancestors that holds a
// project marker, looking no higher than the enclosing git work tree (which
// it is when nothing below it has a marker) or, outside one, than the
// current directory; else `directory` itself. Canonical when that works.
std::filesystem::path enclosing_project_root(const std::filesystem::path& directory);

// The directory that reads and probes made on behalf of the files under
// `root` (import resolution, configuration files they point to) never leave:
// the enclosing git work tree, else `root` itself.
std::filesystem::path resolution_boundary(const std::filesystem::path& root);

// The directories the records' paths are relative to: the scanned roots
// (absolute ones), else the project root of `roots`. A scan of several roots
// records each file relative to its own root. What reads file texts or
// resolves recorded paths (search, dead exports, twins) is given these.
std::vector<std::filesystem::path> recorded_roots(const Snapshot& snapshot,
                                                  const std::vector<std::filesystem::path>& roots);

}  // namespace corv::snapshot
