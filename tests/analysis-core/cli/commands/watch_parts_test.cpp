// The pieces of watch mode below its command: the render slot (one child at
// a time, a pending request served once the child has ended, children
// reaped, spawn failures said), the lock policy, the holder text, and the
// start-up error messages.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "cli/commands/report_render.h"
#include "cli/commands/watch_errors.h"
#include "cli/commands/watch_lock.h"
#include "platform/process.h"

namespace corv::cli {
namespace {

using namespace std::chrono_literals;

// The fake render: a child that sleeps for `render_seconds`, or a failure.
int spawned = 0;
pid_t last_child = -1;
const char* render_seconds = "0.6";
bool spawn_fails = false;

Result<pid_t> fake_render(const std::vector<std::string>&, const std::filesystem::path&) {
    if (spawn_fails) return Error::custom(ErrorKind::NotFound, "no such program");
    ++spawned;
    Result<pid_t> child = platform::spawn_detached({.argv = {"sleep", render_seconds}});
    if (child) last_child = *child;
    return child;
}

struct RenderSlot : ::testing::Test {
    void SetUp() override {
        spawned = 0;
        spawn_fails = false;
    }
    ReportRenderHook hook{{"."}, "/tmp/report.html", &fake_render};

    // Calls tick until no request is pending (bounded).
    void settle() {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (hook.pending() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(ReportRenderHook::kPendingCheck);
            hook.tick();
        }
    }
};

TEST_F(RenderSlot, ABurstStartsOneChildAndKeepsTheLastRequest) {
    hook.call();
    hook.call();
    hook.call();
    EXPECT_EQ(spawned, 1);
    EXPECT_TRUE(hook.pending());
    settle();  // served once the first child has ended
    EXPECT_EQ(spawned, 2);
    EXPECT_FALSE(hook.pending());
}

TEST_F(RenderSlot, AnEndedChildIsReapedAndNoZombieStays) {
    hook.call();
    const pid_t first = last_child;
    std::this_thread::sleep_for(1s);
    hook.call();  // reaps the first, starts the next
    EXPECT_EQ(spawned, 2);
    EXPECT_EQ(hook.last_status(), 0);
    EXPECT_EQ(::kill(first, 0), -1);  // gone, not a zombie of ours
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(RenderSlot, ASpawnFailureIsSaidOncePerRequest) {
    spawn_fails = true;
    ::testing::internal::CaptureStderr();
    hook.call();
    hook.call();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "[watch] could not spawn report re-render: no such program\n"
              "[watch] could not spawn report re-render: no such program\n");
    EXPECT_FALSE(hook.pending());
}

TEST(WatchLockPolicy, FirstRuleThatAppliesWins) {
    struct Case {
        bool replace;
        std::optional<std::uint64_t> seconds;
        bool wait;
        WatchLockPolicy expected;
    };
    const Case cases[] = {
        {true, 5, true, {WatchLockKind::Replace}},
        {false, 2, true, {WatchLockKind::WaitFor, 2}},
        {false, std::nullopt, true, {WatchLockKind::WaitForever}},
        {false, std::nullopt, false, {WatchLockKind::NoWait}},
    };
    for (const Case& c : cases) EXPECT_EQ(choose_watch_lock_policy(c.replace, c.seconds, c.wait), c.expected);
}

TEST(WatchLockHolder, TextNamesPidTimeAndArguments) {
    struct Case {
        snapshot::HolderInfo holder;
        std::string expected;
    };
    const Case cases[] = {
        {{.pid = 42, .started_at = 1700000000, .argv = {"corv", "watch", "--dev"}, .snapshot_root = "/r"},
         "pid=42 started=2023-11-14T22:13:20Z argv=corv watch --dev"},
        {{}, "pid=0 started=1970-01-01T00:00:00Z argv=<unknown>"},
        {{.pid = 7, .started_at = std::numeric_limits<std::int64_t>::max(), .argv = {}, .snapshot_root = ""},
         "pid=7 started=? argv=<unknown>"},
    };
    for (const Case& c : cases) EXPECT_EQ(holder_text(c.holder), c.expected);
}

TEST(WatchErrors, StartUpFailuresSayWhatFailed) {
    EXPECT_EQ(render_display(watch_root_failure("src", Error::custom(ErrorKind::Other, "watch limit reached"))),
              "Failed to watch src: watch limit reached");
    EXPECT_EQ(render_display(initial_snapshot_load_failure(Error::custom(ErrorKind::NotFound, "no snapshot"))),
              "Failed to load snapshot after initial scan: no snapshot");
}

}  // namespace
}  // namespace corv::cli
