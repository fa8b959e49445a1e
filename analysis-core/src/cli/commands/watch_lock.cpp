/*
 * Lets one watcher at a time run for a project root, by an exclusive lock on a file in its state
 * directory. acquire_watch_lock finds the root, takes the lock as the policy says, and runs the
 * loop while the lock is held. The lock belongs to an open file, not to a path, and the file is
 * unlinked at the end, so both taking and removing the lock first check that the path still names
 * the open file. HeldLockFile shares the path and descriptor with the signal thread under a mutex.
 */
#include "cli/commands/watch_lock.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "artifacts/corvane_gitignore.h"
#include "platform/file_lock.h"
#include "platform/stdio.h"
#include "snapshot/project_root.h"
#include "snapshot/utc_time.h"
#include "snapshot/watch_lock.h"
#include "support/fs_utils.h"

namespace corv::cli {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kHeldStatus = 75;
constexpr auto kReplaceDeadline = std::chrono::seconds(3);
constexpr auto kReplacePoll = std::chrono::milliseconds(100);
constexpr auto kWaitPoll = std::chrono::milliseconds(200);

}  // namespace

Result<fs::path> watch_state_dir(const fs::path& project_root) {
    const fs::path dir = project_root / ".corvane";
    std::error_code error;
    // symlink_status looks at the link itself, where status would follow it and report the target.
    // A directory that does not exist yet passes this test and is created below, which also
    // overwrites the error value.
    if (fs::is_symlink(fs::symlink_status(dir, error))) {
        return Error::custom(ErrorKind::PermissionDenied, dir.string() + " is a symbolic link; refusing to use it");
    }
    fs::create_directories(dir, error);
    if (error) return Error::from_errno(error.value());
    // The lock and the log appear before the first scan writes anything
    // else here: they stay out of the user's `git status` from the start.
    if (Result<void> ignored = analyzer::keep_generated_files_out_of_git(dir); !ignored) return ignored.take_error();
    return dir;
}

namespace {

enum class Outcome { Taken, Held, TimedOut };

// Device and inode together identify a file, whatever its name. lstat does not follow a link put
// in place of the lock file, and a path that is gone gives false.
bool same_file(int fd, const fs::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// The lock is set only for Taken, the holder only for the other outcomes. Members are destroyed in
// reverse order, so the lock goes before the descriptor it was taken on is closed.
struct Attempt {
    Outcome outcome = Outcome::Held;
    platform::UniqueFd file;
    std::optional<platform::FileLock> lock;
    snapshot::HolderInfo holder;
};

// One non-blocking try: taken (the holder record written), held, or an
// error. A lock won on a file its last holder has just removed is worth
// nothing (the next watcher creates a new file): it is dropped and the
// file opened again.
Result<std::optional<platform::FileLock>> try_lock(platform::UniqueFd& file, const fs::path& lock_path,
                                                    const fs::path& project_root) {
    while (true) {
        Result<platform::FileLock> lock = platform::FileLock::try_acquire(file.get(), platform::LockMode::Exclusive);
        if (!lock) {
            // Held by another process is an ordinary answer, an empty optional inside a success;
            // only other failures are returned as errors.
            if (lock.error().kind == ErrorKind::WouldBlock) return std::optional<platform::FileLock>();
            return lock.take_error();
        }
        if (!same_file(file.get(), lock_path)) {
            lock->release();
            Result<platform::UniqueFd> reopened = platform::open_lock_file(lock_path.string());
            if (!reopened) return reopened.take_error();
            file = std::move(*reopened);
            continue;
        }
        // The record is written only with the lock held and the path confirmed, so it never
        // overwrites the record of a running holder.
        if (auto written = snapshot::write_holder_info(file.get(), project_root); !written) return written.take_error();
        return std::optional<platform::FileLock>(std::move(*lock));
    }
}

// Repeats try_lock until it succeeds, fails with an error or the policy gives up. The policy is
// consulted only after a failed try, so a free lock is taken at once under each of them.
Result<Attempt> take_lock(const fs::path& lock_path, const fs::path& project_root, const WatchLockPolicy& policy) {
    Result<platform::UniqueFd> opened = platform::open_lock_file(lock_path.string());
    if (!opened) return opened.take_error();
    platform::UniqueFd file = std::move(*opened);
    const Clock::time_point started = Clock::now();
    std::optional<Clock::time_point> replace_deadline;
    const auto ended = [&file](Outcome outcome) {
        // The holder must be read before the descriptor is moved into the result on the next line.
        snapshot::HolderInfo holder = snapshot::read_holder_info(file.get());
        return Attempt{outcome, std::move(file), std::nullopt, std::move(holder)};
    };
    while (true) {
        Result<std::optional<platform::FileLock>> tried = try_lock(file, lock_path, project_root);
        if (!tried) return tried.take_error();
        if (*tried) return Attempt{Outcome::Taken, std::move(file), std::move(*tried), {}};
        switch (policy.kind) {
            case WatchLockKind::NoWait:
                return ended(Outcome::Held);
            case WatchLockKind::Replace:
                // The holder is signalled once, on the first failed try, and the deadline counts
                // from then. With a 3 second limit and a 100 ms pause that leaves about 30 tries.
                // A recorded pid of 0 means there is nobody to signal, but the wait is the same.
                if (!replace_deadline) {
                    const snapshot::HolderInfo holder = snapshot::read_holder_info(file.get());
                    if (holder.pid != 0) (void)snapshot::terminate_holder(holder.pid);
                    replace_deadline = Clock::now() + kReplaceDeadline;
                } else if (Clock::now() >= *replace_deadline) {
                    return ended(Outcome::Held);
                }
                std::this_thread::sleep_for(kReplacePoll);
                break;
            case WatchLockKind::WaitForever:
                std::this_thread::sleep_for(kWaitPoll);
                break;
            case WatchLockKind::WaitFor:
                // Checked after a try, so a wait of 0 seconds still tries once. With 1 second,
                // tries come at about 0, 200, 400, 600, 800 and 1000 ms, and the last one ends the
                // wait.
                if (Clock::now() - started >= std::chrono::seconds(policy.seconds)) return ended(Outcome::TimedOut);
                std::this_thread::sleep_for(kWaitPoll);
                break;
        }
    }
}

std::uint32_t lock_failure(const Error& error) {
    platform::write_stderr("[watch] failed to acquire lock: " + render_display(error) + "\n");
    return 1;
}

}  // namespace

WatchLockPolicy choose_watch_lock_policy(bool replace, std::optional<std::uint64_t> wait_seconds, bool wait) {
    if (replace) return {WatchLockKind::Replace};
    if (wait_seconds) return {WatchLockKind::WaitFor, *wait_seconds};
    if (wait) return {WatchLockKind::WaitForever};
    return {WatchLockKind::NoWait};
}

std::string holder_text(const snapshot::HolderInfo& holder) {
    std::string started = "?";
    const snapshot::UtcTime time = snapshot::utc_time_from_seconds(holder.started_at);
    // Years outside four digits would break the fixed-width form, so such a start time stays "?".
    if (time.year >= 0 && time.year <= 9999) {
        started = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", time.year, time.month, time.day, time.hour,
                              time.minute, time.second);
    }
    std::string arguments;
    for (const std::string& argument : holder.argv) arguments += (arguments.empty() ? "" : " ") + argument;
    if (holder.argv.empty()) arguments = "<unknown>";
    return fmt::format("pid={} started={} argv={}", holder.pid, started, arguments);
}

void HeldLockFile::hold(fs::path path, int fd) {
    const std::lock_guard guard(mutex_);
    path_ = std::move(path);
    fd_ = fd;
}

void HeldLockFile::remove() {
    const std::lock_guard guard(mutex_);
    if (!path_) return;
    // If the path now names another file, a different watcher may own it, and it is left alone.
    if (same_file(fd_, *path_)) ::unlink(path_->c_str());
    // Clearing the path makes a second call do nothing, so the end of the loop and the signal
    // thread may both call this, in either order.
    path_.reset();
}

std::uint32_t acquire_watch_lock(WatchContext context, const CliOptions& options, WatchLockPolicy policy,
                                 HeldLockFile& held) {
    std::vector<fs::path> roots(context.roots.begin(), context.roots.end());
    // The canonical root makes watchers started through different spellings of one directory meet
    // at the same lock file.
    const fs::path project_root = fs_utils::canonical_or_given(snapshot::pick_project_root(roots, false));
    Result<fs::path> dir = watch_state_dir(project_root);
    if (!dir) return lock_failure(dir.error());
    const fs::path lock_path = *dir / "scan.lock";
    Result<Attempt> attempt = take_lock(lock_path, project_root, policy);
    if (!attempt) return lock_failure(attempt.error());
    switch (attempt->outcome) {
        case Outcome::Held:
            platform::write_stderr("[watch] another `corv --watch` already runs for this repo: " +
                                   holder_text(attempt->holder) +
                                   "\n[watch] hint: pass `--replace` to recycle it, or `--wait[=SECONDS]` to block.\n");
            return kHeldStatus;
        case Outcome::TimedOut:
            platform::write_stderr("[watch] timed out waiting for lock; holder still alive: " +
                                   holder_text(attempt->holder) + "\n");
            return kHeldStatus;
        case Outcome::Taken:
            break;
    }
    // Removed while still locked: a watcher waiting on this file then sees
    // it gone and opens the next one.
    held.hold(lock_path, attempt->file.get());
    // The loop's status is kept so that remove() can run before the return. `attempt` lives until
    // the function ends, so its lock and descriptor are still valid when remove() compares the
    // file.
    const std::uint32_t status = run_watch_loop(context, options);
    held.remove();
    return status;
}

}  // namespace corv::cli
