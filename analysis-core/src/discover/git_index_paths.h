// The paths a git index file lists, read straight from the file's entries
// (versions 2 to 4), so that a walk can tell tracked paths apart before
// libgit2 has read the same index its own, slower way. It reads nothing
// after the entries and checks no checksum: libgit2's reading of the file
// remains the judge of whether the index is valid, and these paths are only
// trusted once they equal libgit2's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corv::analyzer {

// An index's paths in byte order, repeated where the index holds a path at
// several stages.
class TrackedPaths {
public:
    explicit TrackedPaths(std::vector<std::string> paths);

    // Whether the index holds `relative` itself or, for a directory, anything below it.
    bool holds_or_below(std::string_view relative) const;
    const std::vector<std::string>& sorted() const { return paths_; }

private:
    std::vector<std::string> paths_;
};

// The paths of the index file at `index_file`; none of them when the file
// does not exist; nullopt when it cannot be read or is not in a form read here.
std::optional<TrackedPaths> read_git_index_paths(const std::filesystem::path& index_file);

}  // namespace corv::analyzer
