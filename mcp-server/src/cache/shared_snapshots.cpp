/*
 * Hands out one parsed snapshot per snapshot file through a process-wide map of weak references,
 * keyed by the file's identity. A load stats the file, tries the map, and on a miss parses without
 * holding registry_mutex, then stats again before registering the result. The per-project mutexes
 * are a separate table; load_shared_snapshot takes none of them, so callers that don't hold one
 * may parse the same file twice.
 */
#include "mcp-server/src/cache/shared_snapshots.h"

#include <sys/stat.h>

#include <map>
#include <optional>
#include <tuple>

#include "snapshot/cache_layout.h"
#include "snapshot/snapshot_store.h"

namespace corv::mcp {
namespace {

using FileIdentity = std::tuple<dev_t, ino_t, off_t, std::int64_t, std::int64_t>;

// A rewritten file gets a new size or time and so a new key, which makes the next load miss the
// old parse.
std::optional<FileIdentity> identity_of(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

// The file a load of the root reads first, with its identity.
std::optional<std::pair<std::filesystem::path, FileIdentity>> snapshot_file_of(const std::filesystem::path& root) {
    for (const auto& candidate : snapshot::cached_snapshot_path(root)) {
        if (auto identity = identity_of(candidate)) return std::pair{candidate, *identity};
    }
    return std::nullopt;
}

std::mutex registry_mutex;
std::map<FileIdentity, std::weak_ptr<const snapshot::Snapshot>>& registry() {
    static std::map<FileIdentity, std::weak_ptr<const snapshot::Snapshot>> parsed;
    return parsed;
}

}  // namespace

Result<SharedSnapshot> load_shared_snapshot(const std::filesystem::path& root) {
    const auto before = snapshot_file_of(root);
    if (before) {
        std::lock_guard lock(registry_mutex);
        auto& parsed = registry();
        if (const auto found = parsed.find(before->second); found != parsed.end()) {
            if (auto held = found->second.lock()) return held;
            parsed.erase(found);
        }
    }
    auto loaded = snapshot::load_snapshot(root);
    if (!loaded) return loaded.take_error();
    SharedSnapshot shared = std::make_shared<const snapshot::Snapshot>(std::move(loaded).value());
    // Registered only when the file did not change while it was read.
    if (before && identity_of(before->first) == before->second) {
        std::lock_guard lock(registry_mutex);
        auto& parsed = registry();
        // Sweeps dead entries here, because a key that is not asked for again would otherwise stay
        // in the map.
        std::erase_if(parsed, [](const auto& item) { return item.second.expired(); });
        parsed[before->second] = shared;
    }
    return shared;
}

// Slots are never erased, so the reference stays valid after map_mutex is released. The key is the
// path's text: two spellings of one directory get two mutexes.
std::mutex& project_flight(const std::filesystem::path& project) {
    static std::mutex map_mutex;
    static std::map<std::string, std::unique_ptr<std::mutex>> flights;
    std::lock_guard lock(map_mutex);
    auto& slot = flights[project.string()];
    if (!slot) slot = std::make_unique<std::mutex>();
    return *slot;
}

}  // namespace corv::mcp
