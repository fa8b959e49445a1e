// One watcher per repository: the exclusive advisory lock on
// `<project root>/.corvane/scan.lock`, whose content names the holder. A
// second watcher is refused (status 75), waits (for ever or for some
// seconds, polling every 200 ms), or asks the holder to end (SIGTERM through
// `terminate_holder`, which signals only a recorded watcher) and takes over
// within 3 seconds. Once taken, the watch loop runs under the lock, and the
// lock file goes with its holder: removed when the loop ends or a
// termination signal ends the watcher, so that no stale file is left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "cli/commands/watch_loop.h"
#include "cli/options.h"
#include "snapshot/reader/holder_info.h"

namespace corv::cli {

// `.corvane` of the project root, made when missing; a link there is refused
// (the lock, the log and the report would be written wherever it points).
Result<std::filesystem::path> watch_state_dir(const std::filesystem::path& project_root);

enum class WatchLockKind { NoWait, Replace, WaitFor, WaitForever };

struct WatchLockPolicy {
    WatchLockKind kind = WatchLockKind::NoWait;
    std::uint64_t seconds = 0;  // for WaitFor
    bool operator==(const WatchLockPolicy&) const = default;
};

// `--replace` wins over any wait; then `--wait=N`, then a bare `--wait`.
WatchLockPolicy choose_watch_lock_policy(bool replace, std::optional<std::uint64_t> wait_seconds, bool wait);

// "pid=<pid> started=<UTC time or ?> argv=<arguments or <unknown>>".
std::string holder_text(const snapshot::HolderInfo& holder);

// The lock file this watcher holds, if any. `remove` may run on the signal
// thread while the watch runs: it unlinks the file only while this process
// holds the lock on it and the path still names the locked file, so a lock
// another watcher holds is never touched.
class HeldLockFile {
public:
    void hold(std::filesystem::path path, int fd);
    void remove();

private:
    std::mutex mutex_;
    std::optional<std::filesystem::path> path_;
    int fd_ = -1;
};

// Takes the lock by the policy, runs the watch loop under it and returns the
// exit status (1 when the lock fails or the loop ends, 75 when held or timed out).
std::uint32_t acquire_watch_lock(WatchContext context, const CliOptions& options, WatchLockPolicy policy,
                                 HeldLockFile& held);

}  // namespace corv::cli
