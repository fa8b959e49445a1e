// flock-based locks: exclusion across processes and open files, the
// non-blocking try, and release.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

#include "platform/file_lock.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace corv::platform {
namespace {

// Whether another process can take the lock right now (`flock -n`).
bool other_process_can_lock(const std::filesystem::path& path, bool shared) {
    // With `-n`, flock gives up with a non-zero exit instead of waiting when the lock is held.
    // Otherwise it runs `true` under the lock, which is dropped again as soon as that command
    // ends, so the probe leaves nothing locked.
    std::vector<std::string> argv = {"flock", "-n"};
    // Options have to come before the path. Without `-s`, flock asks for an exclusive lock.
    if (shared) argv.push_back("-s");
    argv.insert(argv.end(), {path.string(), "true"});
    auto result = run_process({.argv = argv, .timeout = std::chrono::seconds(20)});
    EXPECT_TRUE(result.ok());
    // A run that could not start also gives false, but the check above has then failed the test,
    // so it cannot pass for a held lock.
    return result.ok() && result->success();
}

TEST(FileLock, ExclusiveLockKeepsOtherProcessesOutUntilReleased) {
    testing::TempDir dir;
    auto path = dir.path() / "project.lock";
    auto fd = open_lock_file(path.string());
    ASSERT_TRUE(fd.ok()) << fd.error().message;
    {
        // The inner block ends the lock's life while the descriptor stays open, so the last check
        // sees a release by the destructor and not by a close.
        auto lock = FileLock::acquire(fd->get(), LockMode::Exclusive);
        ASSERT_TRUE(lock.ok());
        EXPECT_FALSE(other_process_can_lock(path, false));
        EXPECT_FALSE(other_process_can_lock(path, true));
    }
    EXPECT_TRUE(other_process_can_lock(path, false));
}

TEST(FileLock, TryReportsWouldBlockWhileAnotherOpenFileHoldsIt) {
    testing::TempDir dir;
    auto path = (dir.path() / "watch.lock").string();
    // A flock lock belongs to the open file description. Opening the path twice therefore gives
    // two rivals within one process, where duplicates of one descriptor would share the lock.
    auto first = open_lock_file(path);
    auto second = open_lock_file(path);
    ASSERT_TRUE(first.ok() && second.ok());
    auto held = FileLock::try_acquire(first->get(), LockMode::Exclusive);
    ASSERT_TRUE(held.ok());
    auto refused = FileLock::try_acquire(second->get(), LockMode::Exclusive);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ErrorKind::WouldBlock);
    held->release();
    EXPECT_TRUE(FileLock::try_acquire(second->get(), LockMode::Exclusive).ok());
}

TEST(FileLock, SharedLocksCoexistButExcludeAnExclusiveOne) {
    testing::TempDir dir;
    auto path = (dir.path() / "shared.lock").string();
    auto first = open_lock_file(path);
    auto second = open_lock_file(path);
    auto third = open_lock_file(path);
    ASSERT_TRUE(first.ok() && second.ok() && third.ok());
    auto a = FileLock::acquire(first->get(), LockMode::Shared);
    auto b = FileLock::try_acquire(second->get(), LockMode::Shared);
    EXPECT_TRUE(a.ok() && b.ok());
    // Both shared locks are still held here, as `a` and `b` live to the end of the test.
    auto exclusive = FileLock::try_acquire(third->get(), LockMode::Exclusive);
    ASSERT_FALSE(exclusive.ok());
    EXPECT_EQ(exclusive.error().kind, ErrorKind::WouldBlock);
}

TEST(FileLock, MovedLockIsReleasedOnce) {
    testing::TempDir dir;
    auto path = dir.path() / "moved.lock";
    auto fd = open_lock_file(path.string());
    ASSERT_TRUE(fd.ok());
    auto lock = FileLock::acquire(fd->get(), LockMode::Exclusive);
    ASSERT_TRUE(lock.ok());
    FileLock moved = std::move(lock).value();
    // The move alone must not unlock: the moved-from object still exists in `lock` at this point.
    EXPECT_FALSE(other_process_can_lock(path, false));
    moved.release();
    EXPECT_TRUE(other_process_can_lock(path, false));
}

TEST(OpenLockFile, CreatesOwnerOnlyAndRefusesASymbolicLink) {
    testing::TempDir dir;
    auto path = dir.path() / "new.lock";
    ASSERT_TRUE(open_lock_file(path.string()).ok());
    // Masking with `perms::all` leaves just the 0777 bits, so the comparison is with 0600.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The link points to an existing regular file, so the refusal is not down to a dangling
    // target.
    auto target = dir.write("target.txt", "keep");
    std::filesystem::create_symlink(target, dir.path() / "link.lock");
    auto refused = open_lock_file((dir.path() / "link.lock").string());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ErrorKind::FilesystemLoop);
}

}  // namespace
}  // namespace corv::platform
