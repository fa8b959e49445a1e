#include "discover/path_probes.h"

#include <sys/stat.h>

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

// Looks `key` up in its shard, else computes it outside the lock (a system
// call must not stall the other threads of the shard) and keeps the first
// answer stored: two threads racing on one path may both probe it, once each.
template <class Shard, class Compute>
auto memoised(Shard& shard, const std::string& key, Compute&& compute) {
    {
        std::lock_guard lock(shard.mutex);
        auto found = shard.entries.find(key);
        if (found != shard.entries.end()) return found->second;
    }
    auto computed = compute();
    std::lock_guard lock(shard.mutex);
    return shard.entries.try_emplace(key, std::move(computed)).first->second;
}

}  // namespace

EntryKind PathProbes::kind(const std::string& key) {
    return memoised(kinds_[shard_of(key)], key, [&] { return stat_kind(key); });
}

std::optional<fs::path> PathProbes::canonical(const fs::path& path) {
    const std::string& key = path.native();
    return memoised(canonicals_[shard_of(key)], key, [&] { return canonical_from_parent(path); });
}

// Canonicalising reads every component of a path; the probed paths mostly
// sit in directories canonicalised before, so a plain entry only costs one
// lstat of its own on top of its (remembered) parent. The resolvers' paths
// often hold "." and ".." (`./util`, `../lib`): a folder's "." is the folder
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
    struct stat info {};
    if (::lstat(text.c_str(), &info) != 0) return std::nullopt;
    if (S_ISLNK(info.st_mode)) return canonical_form(path);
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
