#include "discover/path_probes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace corv::analyzer {

namespace fs = std::filesystem;

std::size_t PathProbes::shard_of(const std::string& key) { return std::hash<std::string>{}(key) % kShards; }

namespace {

EntryKind stat_kind(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return EntryKind::missing;
    if (S_ISREG(info.st_mode)) return EntryKind::file;
    if (S_ISDIR(info.st_mode)) return EntryKind::directory;
    return EntryKind::other;
}

std::optional<fs::path> canonical_form(const fs::path& path) {
    if (path.empty()) return std::nullopt;
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    if (error) return std::nullopt;
    return canonical;
}

// The answer stored for `key` in its shard, if any.
template <class Shard>
auto remembered(Shard& shard, const std::string& key) {
    std::lock_guard lock(shard.mutex);
    auto found = shard.entries.find(key);
    return found == shard.entries.end() ? std::nullopt : std::make_optional(found->second);
}

// Looks `key` up in its shard, else computes it outside the lock (a system
// call must not stall the other threads of the shard) and keeps the first
// answer stored: two threads racing on one path may both probe it, once each.
template <class Shard, class Compute>
auto memoised(Shard& shard, const std::string& key, Compute&& compute) {
    if (auto known = remembered(shard, key)) return *known;
    auto computed = compute();
    std::lock_guard lock(shard.mutex);
    return shard.entries.try_emplace(key, std::move(computed)).first->second;
}

// The last component of an absolute path that names an entry of its folder
// (not ".", "..", or nothing after a trailing slash): the position of the
// slash before it, else npos.
std::size_t entry_slash(const std::string& text) {
    if (text.empty() || text.front() != '/') return std::string::npos;
    const std::size_t slash = text.rfind('/');
    const std::string_view name = std::string_view(text).substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::string::npos;
    return slash;
}

}  // namespace

std::shared_ptr<const PathProbes::Listing> PathProbes::listing(const std::string& folder) {
    return memoised(listings_[shard_of(folder)], folder, [&]() -> std::shared_ptr<const Listing> {
        DIR* stream = ::opendir(folder.c_str());
        if (stream == nullptr) return nullptr;
        auto entries = std::make_shared<Listing>();
        while (const dirent* entry = ::readdir(stream)) entries->emplace_back(entry->d_name, entry->d_type);
        ::closedir(stream);
        std::sort(entries->begin(), entries->end());
        return entries;
    });
}

// The folder is listed under its canonical form: the resolvers reach one
// folder by many spellings ("a/b/..", "a/./c/..").
std::optional<unsigned char> PathProbes::listed_type(const std::string& text, std::size_t slash) {
    const std::optional<fs::path> folder = canonical(fs::path(slash == 0 ? std::string("/") : text.substr(0, slash)));
    if (!folder) return std::nullopt;
    const std::shared_ptr<const Listing> entries = listing(folder->native());
    if (!entries) return std::nullopt;  // unreadable, or not a folder: the system says which
    const std::string_view name = std::string_view(text).substr(slash + 1);
    const auto found = std::lower_bound(entries->begin(), entries->end(), name,
                                        [](const auto& entry, std::string_view wanted) { return entry.first < wanted; });
    if (found == entries->end() || found->first != name) return 0;
    return found->second;
}

EntryKind PathProbes::kind(const std::string& key) {
    return memoised(kinds_[shard_of(key)], key, [&] {
        if (const std::size_t slash = entry_slash(key); slash != std::string::npos) {
            const std::optional<unsigned char> type = listed_type(key, slash);
            if (type == 0) return EntryKind::missing;
            if (type == DT_REG) return EntryKind::file;
            if (type == DT_DIR) return EntryKind::directory;
        }
        return stat_kind(key);  // links, unknown types, folders that cannot be listed
    });
}

// A path's folders not canonicalised yet are, from the top down, before the
// path itself: each then takes one step from its remembered parent, with no
// recursion as deep as the path.
std::optional<fs::path> PathProbes::canonical(const fs::path& path) {
    const std::string& key = path.native();
    if (auto known = remembered(canonicals_[shard_of(key)], key)) return *known;
    std::vector<std::string> unknown;
    for (std::size_t slash = key.rfind('/'); slash != std::string::npos && slash > 0; slash = key.rfind('/', slash - 1)) {
        std::string folder = key.substr(0, slash);
        if (remembered(canonicals_[shard_of(folder)], folder)) break;
        unknown.push_back(std::move(folder));
    }
    for (auto it = unknown.rbegin(); it != unknown.rend(); ++it) {
        const fs::path folder(std::move(*it));
        memoised(canonicals_[shard_of(folder.native())], folder.native(), [&] { return canonical_from_parent(folder); });
    }
    return memoised(canonicals_[shard_of(key)], key, [&] { return canonical_from_parent(path); });
}

// Canonicalising reads every component of a path; the probed paths mostly
// sit in directories canonicalised before, so a plain entry only costs a look
// at its folder's (remembered) listing on top of its (remembered) parent. The
// resolvers' paths often hold "." and ".." (`./util`, `../lib`): a folder's "." is the folder
// and its ".." the parent of its canonical form (which holds no links), so
// those cost no more. Other forms (relative, "//", a trailing "/") go whole.
std::optional<fs::path> PathProbes::canonical_from_parent(const fs::path& path) {
    const std::string& text = path.native();
    const std::size_t slash = text.rfind('/');
    if (text.empty() || text.front() != '/' || slash + 1 == text.size() || text.find("//") != std::string::npos) {
        return canonical_form(path);
    }
    const std::string_view name = std::string_view(text).substr(slash + 1);
    if (slash == 0) {
        if (name == "." || name == "..") return canonical_form(path);
    } else if (name == "." || name == "..") {
        const std::string folder = text.substr(0, slash);
        // Not a folder: the system's answer (no such entry, not a directory).
        if (kind(folder) != EntryKind::directory) return canonical_form(path);
        std::optional<fs::path> canonical_folder = canonical(fs::path(folder));
        if (!canonical_folder) return canonical_form(path);
        return name == "." ? *canonical_folder : canonical_folder->parent_path();
    }
    // A name's canonical form is its folder's plus the name, unless the name is a link.
    const std::optional<unsigned char> type = listed_type(text, slash);
    if (type == 0) return std::nullopt;
    if (!type || *type == DT_UNKNOWN) {
        struct stat info {};
        if (::lstat(text.c_str(), &info) != 0) return std::nullopt;
        if (S_ISLNK(info.st_mode)) return canonical_form(path);
    } else if (*type == DT_LNK) {
        return canonical_form(path);
    }
    if (slash == 0) return path;
    std::optional<fs::path> parent = canonical(fs::path(text.substr(0, slash)));
    if (!parent) return canonical_form(path);
    return *parent / name;
}

std::optional<std::string> PathProbes::found(const std::string& key,
                                             const std::function<std::optional<std::string>()>& search) {
    return memoised(searches_[shard_of(key)], key, search);
}

namespace {

std::string answer_key(std::string_view topic, const fs::path& path) {
    std::string key(topic);
    key += '\0';
    key += path.native();
    return key;
}

}  // namespace

std::optional<bool> PathProbes::recall(std::string_view topic, const fs::path& path) {
    std::string key = answer_key(topic, path);
    auto& shard = answers_[shard_of(key)];
    std::lock_guard lock(shard.mutex);
    auto found = shard.entries.find(key);
    if (found == shard.entries.end()) return std::nullopt;
    return found->second;
}

void PathProbes::remember(std::string_view topic, const fs::path& path, bool answer) {
    std::string key = answer_key(topic, path);
    auto& shard = answers_[shard_of(key)];
    std::lock_guard lock(shard.mutex);
    shard.entries.insert_or_assign(std::move(key), answer);
}

}  // namespace corv::analyzer
