// The watch lock's holder record in its lock file, and the guarded signal to
// a recorded holder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "platform/unique_fd.h"
#include "snapshot/watch_lock.h"
#include "tests/support/temp_dir.h"

namespace corv::snapshot {
namespace {

namespace fs = std::filesystem;
using corv::testing::TempDir;

// Checks how a lock file's holder record is written and read, and which processes terminate_holder
// agrees to signal. The record tests work on temporary files through an open descriptor. The
// signal tests start real processes through Child, which kills and collects them when it goes out
// of scope, even after a failed assertion.
platform::UniqueFd open_read_write(const fs::path& path) {
    return platform::UniqueFd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
}

// pread starts at offset 0 wherever earlier reads or writes left the descriptor, and does not move
// it. A failed read gives an empty text.
std::string file_text(int fd) {
    std::string text(4096, '\0');
    const ssize_t count = ::pread(fd, text.data(), text.size(), 0);
    text.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return text;
}

TEST(StorageWatchLock, WrittenRecordReadsBackAndReplacesALongerOne) {
    TempDir dir;
    // Starts with 500 bytes of filler: if writing left the old tail in place, x characters would
    // follow the closing brace and the ends_with check would fail.
    const fs::path path = dir.write("scan.lock", std::string(500, 'x'));
    platform::UniqueFd fd = open_read_write(path);
    ASSERT_TRUE(fd.valid());

    ASSERT_TRUE(write_holder_info(fd.get(), "/work/app").ok());
    const HolderInfo holder = read_holder_info(fd.get());
    EXPECT_EQ(holder.pid, static_cast<std::uint32_t>(::getpid()));
    EXPECT_GT(holder.started_at, 0);
    EXPECT_FALSE(holder.argv.empty());
    EXPECT_EQ(holder.snapshot_root, "/work/app");

    const std::string text = file_text(fd.get());
    EXPECT_TRUE(text.starts_with("{\"pid\":" + std::to_string(::getpid()) + ",\"started_at\":")) << text;
    EXPECT_TRUE(text.ends_with(",\"snapshot_root\":\"/work/app\"}")) << text;
}

// A file text and the pid expected from it, where 0 stands for an empty record.
struct RecordCase {
    std::string text;
    std::uint32_t pid;
};

TEST(StorageWatchLock, DamagedRecordsReadAsEmpty) {
    // One bad field empties the whole record: started_at 1.5 loses the valid pid 7. The pid must
    // fit 32 bits, and 4294967296 is one past the largest. An unknown member such as host is
    // tolerated, and a plain array is read by position, giving 4242.
    const std::vector<RecordCase> cases = {
        {"", 0},
        {"{}", 0},
        {R"({"pid":-1,"started_at":1,"argv":[],"snapshot_root":""})", 0},
        {R"({"pid":4294967296,"started_at":1,"argv":[],"snapshot_root":""})", 0},
        {R"({"pid":7,"started_at":1.5,"argv":[],"snapshot_root":""})", 0},
        {R"({"pid":7,"started_at":1,"argv":["corv"],"snapshot_root":"/w","host":"box"})", 7},
        {R"([4242,1700000000,["corv"],"/work/app"])", 4242},
        {"\xff\xfe", 0},
    };
    for (const RecordCase& test_case : cases) {
        TempDir dir;
        platform::UniqueFd fd = open_read_write(dir.write("scan.lock", test_case.text));
        EXPECT_EQ(read_holder_info(fd.get()).pid, test_case.pid) << test_case.text;
    }
}

TEST(StorageWatchLock, ImpossibleOrForeignPidsAreNeverSignalled) {
    // 4294967295 would become kill(-1) after a plain conversion to pid_t.
    for (std::uint64_t pid : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{4294967295},
                              static_cast<std::uint64_t>(::getpid())}) {
        // To kill(), pid 0 means the caller's own process group, and 1 is the init process; the
        // test's own pid would end the test run. All are reported as NotFound.
        auto sent = terminate_holder(pid);
        ASSERT_FALSE(sent.ok()) << pid;
        EXPECT_EQ(sent.error().kind, ErrorKind::NotFound) << pid;
    }
}

// A child in its own session, ended with its whole group afterwards.
class Child {
public:
    explicit Child(std::vector<std::string> argv) {
        pid_ = platform::spawn_detached(platform::DetachedSpec{.argv = std::move(argv)}).value();
        // Give exec time to replace the command line.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // The negative pid addresses the whole group led by the child, so a sleep started by the shell
    // ends too, even when the shell itself is already gone.
    ~Child() {
        ::kill(-pid_, SIGKILL);
        if (!reaped_) ::waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }
    // Signal 0 only asks whether the process exists, and that also holds for one that has ended
    // but is not yet collected, hence the second check.
    bool running() const { return ::kill(pid_, 0) == 0 && !exited(); }
    // The signal that ended the child, waiting for it.
    int wait_for_signal() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        // A child that exits by itself gives 0, which matches no signal.
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

private:
    bool exited() const {
        int status = 0;
        // With WNOHANG, waitpid returns 0 at once while the child runs, so only an ended child
        // compares equal to pid_.
        return ::waitpid(pid_, &status, WNOHANG) == pid_;
    }
    pid_t pid_ = -1;
    bool reaped_ = false;
};

TEST(StorageWatchLock, OnlyARecordedWatcherIsSignalled) {
    // A live process with a valid pid, but its command line names neither corv nor watch.
    Child stranger({"sleep", "30"});
    auto refused = terminate_holder(static_cast<std::uint64_t>(stranger.pid()));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ErrorKind::NotFound);
    EXPECT_TRUE(stranger.running());

    // A shell under the name corv, with "watch" among its arguments.
    TempDir dir;
    const fs::path program = dir.path() / "corv";
    fs::create_symlink("/bin/sh", program);
    // After -c and its script, the shell takes the next argument as its $0, so watch shows in the
    // command line without being run. The closing no-op keeps sleep from being the last command,
    // which some shells would exec in their own place, losing that command line.
    Child watcher({program.string(), "-c", "sleep 30; :", "watch"});
    ASSERT_TRUE(terminate_holder(static_cast<std::uint64_t>(watcher.pid())).ok());
    // SIGTERM shows that terminate_holder ended the child, since the destructor sends SIGKILL.
    EXPECT_EQ(watcher.wait_for_signal(), SIGTERM);
}

}  // namespace
}  // namespace corv::snapshot
