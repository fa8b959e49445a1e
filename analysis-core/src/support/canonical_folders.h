// The canonical forms of the paths one run looks at, each found once: a
// path's form is its folder's plus its name unless the name is a link, so
// many paths cost one look at each entry instead of a readlink per component
// per path. A last component "." or ".." costs no more: a folder's "." is the
// folder and its ".." the parent of its canonical form (which holds no
// links). Other spellings (relative, "//", a trailing "/") are resolved
// whole. The tree is taken not to change during the run: nothing is looked
// up twice.
//
// How an entry is told (missing, a link, anything else) is one lstat unless
// the memo's owner lists folders and answers from the listing.
//
// Threads: shared by the threads of a run (see `concurrency::ShardedMemo`).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/concurrency/sharded_memo.h"

namespace corv::analyzer {

// What the memo asks about the entries it meets.
class FolderEntries {
public:
    enum class Entry { missing, link, other };
    // The last component of the absolute `path`, whose folder's canonical
    // form is `folder` (nothing when the folder has none).
    virtual Entry entry(const std::string& path, const std::optional<std::string>& folder) = 0;
    // Whether `path`, its links followed, is a directory.
    virtual bool is_directory(const std::string& path) = 0;

protected:
    ~FolderEntries() = default;
};

// `FolderEntries::entry` told by one lstat of `path`.
FolderEntries::Entry entry_by_lstat(const std::string& path);

class CanonicalFolders {
public:
    // Entries told by lstat and stat.
    CanonicalFolders();
    explicit CanonicalFolders(FolderEntries& entries) : entries_(entries) {}

    // The canonical form (absolute, links and dot components resolved), or
    // nothing when the path cannot be canonicalised.
    std::optional<std::filesystem::path> canonical(const std::string& path);
    // The same as text.
    std::optional<std::string> canonical_text(const std::string& path);
    // The same for a path asked about once (a file read): its folder's
    // answer is remembered, its own is not.
    std::optional<std::filesystem::path> canonical_once(const std::string& path);

private:
    // The form as the memo keeps it: the text of the path. A path value also
    // holds a list of its components, several times the text's size, and
    // the memo holds a form for every path a run's resolvers probe.
    using Form = std::optional<std::string>;
    static std::optional<std::filesystem::path> as_path(const Form& form);
    // One step from the folder's remembered form.
    Form from_folder(const std::string& path);

    FolderEntries& entries_;
    concurrency::ShardedMemo<Form> memo_;
};

}  // namespace corv::analyzer
