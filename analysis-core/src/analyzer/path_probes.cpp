/*
 * Remembers what was learned about paths, so that a repeated question is answered without asking
 * the file system again. File kinds, canonical paths and callers' own yes/no answers sit in
 * separate sharded tables, each shard guarded by its own mutex. Nothing here removes an entry, so
 * a path that changes on disk keeps its first kind and canonical form.
 */
#include "analyzer/path_probes.h"

#include <sys/stat.h>

namespace corv::analyzer {

namespace fs = std::filesystem;

std::size_t PathProbes::shard_of(const std::string& key) { return std::hash<std::string>{}(key) % kShards; }

// The look-up runs under its shard's lock, so that two threads asking about
// the same path never stat it twice; the other shards stay free.
EntryKind PathProbes::kind(const fs::path& path) {
    const std::string& key = path.native();
    auto& shard = kinds_[shard_of(key)];
    std::lock_guard lock(shard.mutex);
    auto found = shard.entries.find(key);
    if (found != shard.entries.end()) return found->second;
    struct stat info {};
    EntryKind result = EntryKind::missing;
    // An empty path or a failed stat is cached as missing too. Since stat follows symbolic links,
    // a dangling link also counts as missing.
    if (!key.empty() && ::stat(key.c_str(), &info) == 0) {
        if (S_ISREG(info.st_mode)) {
            result = EntryKind::file;
        } else if (S_ISDIR(info.st_mode)) {
            result = EntryKind::directory;
        } else {
            result = EntryKind::other;
        }
    }
    shard.entries.emplace(key, result);
    return result;
}

std::optional<fs::path> PathProbes::canonical(const fs::path& path) {
    const std::string& key = path.native();
    auto& shard = canonicals_[shard_of(key)];
    std::lock_guard lock(shard.mutex);
    auto found = shard.entries.find(key);
    if (found != shard.entries.end()) return found->second;
    std::error_code error;
    std::optional<fs::path> result;
    if (!key.empty()) {
        fs::path canonical = fs::canonical(path, error);
        // On failure the result stays empty, and that empty answer is remembered as well.
        if (!error) result = std::move(canonical);
    }
    shard.entries.emplace(key, result);
    return result;
}

namespace {

std::string answer_key(std::string_view topic, const fs::path& path) {
    std::string key(topic);
    // The zero byte keeps the parts apart: without it "ab" with "c" and "a" with "bc" would share
    // a key.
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
    // A later answer replaces the earlier one.
    shard.entries.insert_or_assign(std::move(key), answer);
}

}  // namespace corv::analyzer
