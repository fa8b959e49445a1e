// Memoised file-system look-ups for the import resolvers.
//
// Resolving the imports of a whole repository asks about the same candidate
// paths over and over (index files, extension probes, package directories).
// One `PathProbes` lives for one scan and is shared by every file of it, on
// every worker thread: each path is stat'ed and canonicalised once (two
// threads that ask about a new path at the same moment may both probe it;
// the first answer stored is the one every caller gets).
// Paths are keyed by their text as the resolvers built them; canonical
// forms come from a `CanonicalFolders` memo. A folder is listed once: an
// entry's kind and whether it is a link come from its folder's listing, so
// most probes cost no system call of their own.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/concurrency/sharded_memo.h"
#include "support/canonical_folders.h"

namespace corv::analyzer {

// What a metadata query that follows symbolic links found at a path.
enum class EntryKind { missing, file, directory, other };

class PathProbes : private FolderEntries {
public:
    PathProbes() : folders_(*this) {}

    EntryKind kind(const std::filesystem::path& path) { return kind(path.native()); }
    // The same for a path's text: no path object to build for one look-up.
    EntryKind kind(const std::string& path);
    bool exists(const std::filesystem::path& path) { return kind(path) != EntryKind::missing; }
    bool exists(const std::string& path) { return kind(path) != EntryKind::missing; }
    bool is_directory(const std::filesystem::path& path) { return kind(path) == EntryKind::directory; }
    // The canonical form (absolute, links and dot components resolved), or
    // nothing when the path cannot be canonicalised.
    std::optional<std::filesystem::path> canonical(const std::filesystem::path& path) { return folders_.canonical(path.native()); }
    // The same for a path asked about once (a file the scan reads): its
    // folder's answer is remembered, its own is not.
    std::optional<std::filesystem::path> canonical_once(const std::filesystem::path& path) {
        return folders_.canonical_once(path.native());
    }
    // Yes/no answers about a path that are costly to compute (for example
    // whether a directory holds Python code), remembered under a topic.
    std::optional<bool> recall(std::string_view topic, const std::filesystem::path& path);
    void remember(std::string_view topic, const std::filesystem::path& path, bool answer);
    // A path found (or not) by a search made only of the look-ups above, so
    // the same answer for every caller of the scan: the first one computed,
    // under a key that holds everything else the search depends on.
    std::optional<std::string> found(const std::string& key,
                                     const std::function<std::optional<std::string>()>& search);

private:
    // A folder's entries by name, each with its directory-entry type; null
    // when the folder cannot be listed.
    using Listing = std::vector<std::pair<std::string, unsigned char>>;
    std::shared_ptr<const Listing> listing(const std::string& folder);
    // The directory-entry type of `name` as the folder of canonical form
    // `folder` lists it (0 when it is not listed), or nothing when the
    // folder's listing cannot tell.
    std::optional<unsigned char> listed_type(const std::optional<std::string>& folder, std::string_view name);
    // The folder memo's questions, answered from the listings.
    Entry entry(const std::string& path, const std::optional<std::string>& folder) override;
    bool is_directory(const std::string& path) override { return kind(path) == EntryKind::directory; }

    concurrency::ShardedMemo<EntryKind> kinds_;
    concurrency::ShardedMemo<bool> answers_;
    concurrency::ShardedMemo<std::optional<std::string>> searches_;
    concurrency::ShardedMemo<std::shared_ptr<const Listing>> listings_;
    CanonicalFolders folders_;
};

}  // namespace corv::analyzer
