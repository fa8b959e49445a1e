/*
 * Resolves paths step by step, building a path's canonical form from the remembered form of its
 * folder. canonical_text fills the memo from the top folder down, and from_folder takes the single
 * step for one name, asking the entry source whether that name is missing, a link or something
 * else. Links and unusual spellings go to the file system for a full resolution.
 */
#include "support/canonical_folders.h"

#include <sys/stat.h>

#include <string_view>
#include <vector>

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// Uses the error_code overload, so a missing entry or a link loop gives nothing instead of
// throwing.
std::optional<std::string> canonical_whole(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    if (error) return std::nullopt;
    return canonical.native();
}

// Holds no state, so the one static instance can serve several memos and threads at once.
class SystemEntries final : public FolderEntries {
public:
    Entry entry(const std::string& path, const std::optional<std::string>&) override { return entry_by_lstat(path); }
    bool is_directory(const std::string& path) override {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
};

FolderEntries& system_entries() {
    static SystemEntries entries;
    return entries;
}

}  // namespace

// lstat does not follow a link in the last component, which is how a link is told from its target.
// A failure of another kind, such as a folder that may not be searched, also counts as missing.
FolderEntries::Entry entry_by_lstat(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return FolderEntries::Entry::missing;
    return S_ISLNK(info.st_mode) ? FolderEntries::Entry::link : FolderEntries::Entry::other;
}

CanonicalFolders::CanonicalFolders() : entries_(system_entries()) {}

std::optional<fs::path> CanonicalFolders::as_path(const Form& form) {
    if (!form) return std::nullopt;
    return fs::path(*form);
}

std::optional<fs::path> CanonicalFolders::canonical(const std::string& path) { return as_path(canonical_text(path)); }

// Calls from_folder directly, which remembers the folders but not the path itself.
std::optional<fs::path> CanonicalFolders::canonical_once(const std::string& path) { return as_path(from_folder(path)); }

// A path's folders not canonicalised yet are, from the top down, before the
// path itself: each then takes one step from its remembered folder, with no
// recursion as deep as the path.
std::optional<std::string> CanonicalFolders::canonical_text(const std::string& path) {
    // A remembered "no canonical form" is a known answer too and is returned without another look.
    if (auto known = memo_.find(path)) return *known;
    std::vector<std::string> unknown;
    for (std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0;
         slash = path.rfind('/', slash - 1)) {
        std::string folder = path.substr(0, slash);
        // A known folder needs nothing from the folders above it. With nothing known, /a/b/c
        // collects /a/b and /a, which are then resolved as /a, /a/b.
        if (memo_.find(folder)) break;
        unknown.push_back(std::move(folder));
    }
    for (auto it = unknown.rbegin(); it != unknown.rend(); ++it) {
        memo_.get(*it, [&] { return from_folder(*it); });
    }
    return memo_.get(path, [&] { return from_folder(path); });
}

CanonicalFolders::Form CanonicalFolders::from_folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The emptiness test must come before front(). The root "/" also ends here, which stops the
    // recursion through canonical_text.
    if (path.empty() || path.front() != '/' || slash + 1 == path.size() || path.find("//") != std::string::npos) {
        return canonical_whole(path);
    }
    const std::string_view name = std::string_view(path).substr(slash + 1);
    if (name == "." || name == "..") {
        if (slash == 0) return canonical_whole(path);
        const std::string folder = path.substr(0, slash);
        // Not a folder: the system's answer (no such entry, not a directory).
        if (!entries_.is_directory(folder)) return canonical_whole(path);
        Form canonical_folder = canonical_text(folder);
        if (!canonical_folder) return canonical_whole(path);
        if (name == ".") return canonical_folder;
        // Dropping the last name is right only on a canonical form: if /a/l links to /x/y, then
        // /a/l/.. is /x, not /a.
        return fs::path(*canonical_folder).parent_path().native();
    }
    const Form folder = canonical_text(slash == 0 ? std::string("/") : path.substr(0, slash));
    switch (entries_.entry(path, folder)) {
        case FolderEntries::Entry::missing: return std::nullopt;
        // The target may lie anywhere, so the folder's form says nothing about it.
        case FolderEntries::Entry::link: return canonical_whole(path);
        case FolderEntries::Entry::other: break;
    }
    if (!folder) return canonical_whole(path);
    if (slash == 0) return path;
    std::string joined = *folder;
    // A folder that links to the root has the form "/", which already ends in a slash; adding
    // another would give "//etc".
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += name;
    return joined;
}

}  // namespace corv::analyzer
