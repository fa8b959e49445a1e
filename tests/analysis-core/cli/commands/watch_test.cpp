// `corv watch` and `corv scan --watch` as a user runs them: each watcher is a
// background process under `timeout`, its output read from a file while it
// runs, and every wait for a line is bounded. Covers the start-up lines,
// patches (edit, add, delete, directory moved out), what never counts as a
// change, the lock (held, timed out, replaced, left by a killed watcher),
// the detached watcher and its log, and the companions.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>

#include "platform/process.h"
#include "platform/unique_fd.h"
#include "tests/support/cli_runner.h"
#include "tests/support/file_text.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The state letter and process group of a /proc stat line, if it reads.
std::optional<std::pair<char, pid_t>> state_and_group(const fs::path& stat_file) {
    const std::string stat = read_text(stat_file);
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos) return std::nullopt;
    // After the name: state, parent pid, process group.
    std::istringstream fields(stat.substr(name_end + 1));
    char state = 0;
    pid_t parent = 0;
    pid_t process_group = 0;
    if (!(fields >> state >> parent >> process_group)) return std::nullopt;
    return std::pair{state, process_group};
}

// Whether a thread of a process of process group `group` is alive and not a
// zombie. A process's first thread turns zombie while its other threads may
// still be exiting, their shared descriptors still open: each thread counts.
bool group_has_live_process(pid_t group) {
    const auto live = [](char state) { return state != 'Z' && state != 'X'; };
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const auto process = state_and_group(entry.path() / "stat");
        if (!process || process->second != group) continue;
        if (live(process->first)) return true;
        std::error_code tasks_error;
        for (const fs::directory_entry& task : fs::directory_iterator(entry.path() / "task", tasks_error)) {
            const auto thread = state_and_group(task.path() / "stat");
            if (thread && live(thread->first)) return true;
        }
    }
    return false;
}

// Where a watcher of one fixture keeps its state: the repository, a cache
// and a home of its own.
struct WatchFixture {
    TempDir dir;
    fs::path repo = fs::canonical(dir.path()) / "repo";
    fs::path cache = dir.path() / "cache";
    fs::path home = dir.path() / "home";

    explicit WatchFixture(const std::vector<FixtureFile>& files) {
        write_fixture_files(repo, files);
        fs::create_directories(cache);
        fs::create_directories(home);
    }

    std::vector<std::pair<std::string, std::string>> env() const {
        return {{"CORV_CACHE_DIR", cache.string()}, {"HOME", home.string()}, {"NO_COLOR", "1"},
                {"GIT_CEILING_DIRECTORIES", dir.path().string()}};
    }

    CliOutput run(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> extra = {}) const {
        auto environment = env();
        environment.insert(environment.end(), extra.begin(), extra.end());
        return run_cli({.args = std::move(args), .env = environment, .cwd = repo.string(), .timeout = 60s});
    }

    // Every snapshot of the cache, one after another (one per branch).
    std::string snapshot_text() const {
        std::string texts;
        for (const auto& entry : fs::recursive_directory_iterator(cache)) {
            if (entry.path().filename() == "snapshot.json") texts += read_text(entry.path());
        }
        return texts;
    }
};

// One `timeout 120 corv <args>` in its own session, output to a file.
class Watcher {
public:
    Watcher(const WatchFixture& fixture, std::vector<std::string> args,
            std::vector<std::pair<std::string, std::string>> extra_env = {})
        : log_(fixture.dir.path() / ("watcher-" + std::to_string(++count_) + ".log")) {
        platform::UniqueFd fd(::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        platform::DetachedSpec spec;
        spec.argv = {"timeout", "120", program_path("corv")};
        spec.argv.insert(spec.argv.end(), args.begin(), args.end());
        spec.cwd = fixture.repo.string();
        spec.env_set = fixture.env();
        spec.env_set.insert(spec.env_set.end(), extra_env.begin(), extra_env.end());
        spec.log_fd = fd.get();
        pid_ = platform::spawn_detached(spec).value();
    }
    ~Watcher() {
        if (!ended_) kill_group();
    }

    std::string output() const { return read_text(log_); }

    // Whether `text` appears in the output after `from` characters within the budget.
    bool wait_for(const std::string& text, std::chrono::milliseconds budget = 60s, std::size_t from = 0) const {
        const auto deadline = Clock::now() + budget;
        while (Clock::now() < deadline) {
            const std::string now = output();
            if (now.size() > from && now.find(text, from) != std::string::npos) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    bool ready() const { return wait_for("[watch] Press Ctrl+C to exit\n"); }

    // Waits (bounded) for the watcher to end on its own: its status.
    std::optional<int> ended_within(std::chrono::milliseconds budget) {
        const auto deadline = Clock::now() + budget;
        while (Clock::now() < deadline) {
            platform::ChildPoll poll = platform::poll_child(pid_);
            if (poll.state == platform::ChildState::Exited) {
                ended_ = true;
                return poll.status;
            }
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }
    void kill_hard() {
        kill_group();
        ended_ = true;
    }

private:
    // `timeout` is reaped at once, but the watcher under it may still be
    // exiting, its lock not yet released: wait (bounded) until no process of
    // the group is left but zombies, whose files are closed.
    void kill_group() const {
        ::kill(-pid_, SIGKILL);
        (void)platform::wait_child(pid_);
        const auto deadline = Clock::now() + 10s;
        while (group_has_live_process(pid_) && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    }

public:
    pid_t pid() const { return pid_; }

private:
    static inline int count_ = 0;
    fs::path log_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

const std::vector<FixtureFile> kRepo = {
    {"package.json", "{\"name\": \"watched\"}\n"},
    {"src/a.ts", "import { b } from './b';\nexport const a = b;\n"},
    {"src/c.ts", "export const c = 1;\n"},
};

TEST(Watch, PatchesEditsAdditionsAndDeletions) {
    WatchFixture fixture(kRepo);
    Watcher watcher(fixture, {"watch"});
    ASSERT_TRUE(watcher.ready()) << watcher.output();
    const std::string start = watcher.output();
    EXPECT_NE(start.find("[watch] Initial scan...\n"), std::string::npos) << start;
    EXPECT_NE(start.find("[watch] [OK] Scanned 3 files in "), std::string::npos) << start;
    EXPECT_TRUE(watcher.wait_for("] Watching 3 files...\n", 1s)) << start;

    std::size_t seen = watcher.output().size();
    write_fixture_files(fixture.repo, {{"src/c.ts", "export const c = 2;\nexport const d = 3;\n"}});
    ASSERT_TRUE(watcher.wait_for("] Changed: " + (fixture.repo / "src/c.ts").string() + "\n", 20s, seen))
        << watcher.output();
    ASSERT_TRUE(watcher.wait_for("[OK] Patched 1 updated (3 files total) in ", 20s, seen)) << watcher.output();
    EXPECT_NE(fixture.snapshot_text().find("\"d\""), std::string::npos);

    seen = watcher.output().size();
    write_fixture_files(fixture.repo, {{"src/b.ts", "export const b = 1;\n"}});
    ASSERT_TRUE(watcher.wait_for("[OK] Patched 0 updated, 1 added (4 files total)", 20s, seen)) << watcher.output();
    const std::string edge = "\"from\": \"src/a.ts\",\n      \"to\": \"src/b.ts\"";
    EXPECT_NE(fixture.snapshot_text().find(edge), std::string::npos) << fixture.snapshot_text();

    // Neither a file the scan does not list nor the state directory counts.
    seen = watcher.output().size();
    write_fixture_files(fixture.repo, {{"notes.txt", "x\n"}, {".corvane/report.ts", "export const r = 1;\n"}});
    std::this_thread::sleep_for(1500ms);
    fs::remove(fixture.repo / "src/b.ts");
    ASSERT_TRUE(watcher.wait_for("[OK] Patched 0 updated, 1 deleted (3 files total)", 20s, seen)) << watcher.output();
    const std::string after = watcher.output().substr(seen);
    EXPECT_EQ(after.find("notes.txt"), std::string::npos) << after;
    EXPECT_EQ(after.find(".corvane"), std::string::npos) << after;
    EXPECT_EQ(fixture.snapshot_text().find("\"to\": \"src/b.ts\""), std::string::npos);

    seen = watcher.output().size();
    write_fixture_files(fixture.repo, {{"lib/x.ts", "export const x = 1;\n"}, {"lib/y.ts", "export const y = 1;\n"}});
    ASSERT_TRUE(watcher.wait_for("(5 files total)", 20s, seen)) << watcher.output();
    seen = watcher.output().size();
    fs::rename(fixture.repo / "lib", fixture.dir.path() / "lib-moved-out");
    ASSERT_TRUE(watcher.wait_for("[OK] Patched 0 updated, 2 deleted (3 files total)", 20s, seen)) << watcher.output();
    EXPECT_EQ(fixture.snapshot_text().find("lib/x.ts"), std::string::npos);
}

TEST(Watch, ABranchSwitchReachesTheNextPatch) {
    WatchFixture fixture(kRepo);
    git_init_and_commit(fixture.repo);
    Watcher watcher(fixture, {"watch"});
    ASSERT_TRUE(watcher.ready()) << watcher.output();
    EXPECT_EQ(fixture.snapshot_text().find("\"git_branch\": \"feature\""), std::string::npos);
    ASSERT_TRUE(run_fixture_git(fixture.repo, {"checkout", "-q", "-b", "feature"}).success());
    const std::size_t seen = watcher.output().size();
    write_fixture_files(fixture.repo, {{"src/c.ts", "export const c = 5;\n"}});
    ASSERT_TRUE(watcher.wait_for("[OK] Patched 1 updated", 20s, seen)) << watcher.output();
    EXPECT_NE(fixture.snapshot_text().find("\"git_branch\": \"feature\""), std::string::npos);
}

TEST(Watch, OneWatcherPerRepository) {
    WatchFixture fixture(kRepo);
    std::optional<Watcher> first(std::in_place, fixture, std::vector<std::string>{"watch"});
    ASSERT_TRUE(first->ready()) << first->output();

    CliOutput second = fixture.run({"watch"});
    EXPECT_EQ(second.status, 75);
    EXPECT_NE(second.stderr_text.find("[watch] another `corv --watch` already runs for this repo: pid="),
              std::string::npos)
        << second.stderr_text;
    EXPECT_NE(second.stderr_text.find(" argv=" + program_path("corv") + " watch\n"), std::string::npos)
        << second.stderr_text;
    EXPECT_NE(second.stderr_text.find(
                  "[watch] hint: pass `--replace` to recycle it, or `--wait[=SECONDS]` to block.\n"),
              std::string::npos);

    const auto started = Clock::now();
    CliOutput waiting = fixture.run({"scan", "--watch", "--wait=1"});
    const auto waited = Clock::now() - started;
    EXPECT_EQ(waiting.status, 75);
    EXPECT_NE(waiting.stderr_text.find("[watch] timed out waiting for lock; holder still alive: pid="),
              std::string::npos)
        << waiting.stderr_text;
    EXPECT_GE(waited, 1s);
    EXPECT_LT(waited, 15s);

    // --replace ends the first watcher and takes over.
    Watcher replacing(fixture, {"watch", "--replace"});
    ASSERT_TRUE(replacing.ready()) << replacing.output();
    EXPECT_TRUE(first->ended_within(10s).has_value());
    first.reset();

    // A watcher killed outright leaves its record but not its lock.
    replacing.kill_hard();
    Watcher after_kill(fixture, {"scan", "--watch"});
    ASSERT_TRUE(after_kill.ready()) << after_kill.output();

    // A bare --wait blocks until the holder ends, then starts.
    Watcher waiting_for_ever(fixture, {"watch", "--wait"});
    EXPECT_FALSE(waiting_for_ever.wait_for("[watch] Initial scan...", 1500ms)) << waiting_for_ever.output();
    after_kill.kill_hard();
    EXPECT_TRUE(waiting_for_ever.ready()) << waiting_for_ever.output();
}

TEST(Watch, AFailingLoopEndsWithItsErrorAndFreesTheLock) {
    WatchFixture fixture(kRepo);
    CliOutput failed = fixture.run({"watch", "no-such-root"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.stderr_text.find("[watch] Error: Failed to watch no-such-root: No such file or directory"),
              std::string::npos)
        << failed.stderr_text;
    Watcher next(fixture, {"watch"});
    EXPECT_TRUE(next.ready()) << next.output();
}

// Nothing is written through a `.corvane` that is a link: not the lock, not the log.
TEST(Watch, ALinkedStateDirectoryIsRefused) {
    WatchFixture fixture(kRepo);
    const fs::path elsewhere = fixture.dir.path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, fixture.repo / ".corvane");
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"watch"}, "[watch] failed to acquire lock: "},
        {{"scan", "--watch"}, "[watch] failed to acquire lock: "},
        {{"watch", "--bg"}, "[watch] failed to create .corvane dir for bg log: "},
    };
    for (const auto& c : cases) {
        CliOutput refused = fixture.run(c.args);
        EXPECT_EQ(refused.status, 1) << c.args.front();
        EXPECT_NE(refused.stderr_text.find(c.said + (fixture.repo / ".corvane").string() +
                                           " is a symbolic link; refusing to use it\n"),
                  std::string::npos)
            << refused.stderr_text;
    }
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST(Watch, BackgroundWatcherWritesItsLog) {
    WatchFixture fixture(kRepo);
    CliOutput started = fixture.run({"watch", "--bg"});
    ASSERT_EQ(started.status, 0) << started.stderr_text;
    const std::string log = (fixture.repo / ".corvane/watch.log").string();
    const std::string prefix = "[watch] started in background (pid ";
    ASSERT_TRUE(started.stdout_text.starts_with(prefix)) << started.stdout_text;
    EXPECT_TRUE(started.stdout_text.ends_with("). log: " + log + "\n")) << started.stdout_text;
    const pid_t pid = std::stoi(started.stdout_text.substr(prefix.size()));
    ASSERT_GT(pid, 1);
    struct Stop {
        pid_t pid;
        ~Stop() { ::kill(pid, SIGKILL); }
    } stop{pid};

    const auto deadline = Clock::now() + 60s;
    while (Clock::now() < deadline && read_text(log).find("[watch] Press Ctrl+C to exit") == std::string::npos) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_NE(read_text(log).find("[watch] Press Ctrl+C to exit"), std::string::npos) << read_text(log);
    // The detached watcher holds the lock.
    EXPECT_EQ(fixture.run({"watch"}).status, 75);
}

// A background watcher on a clean repository leaves `git status` clean while
// it runs, and ended by SIGTERM (its pid read from the lock file, as a user
// finds it) it removes its lock file.
TEST(Watch, ABackgroundWatcherEndedBySigtermLeavesTheRepositoryClean) {
    WatchFixture fixture(kRepo);
    git_init_and_commit(fixture.repo);
    ASSERT_EQ(fixture.run({"watch", "--bg"}).status, 0);
    const fs::path log = fixture.repo / ".corvane/watch.log";
    const auto deadline = Clock::now() + 60s;
    while (Clock::now() < deadline && read_text(log).find("[watch] Press Ctrl+C to exit") == std::string::npos) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_NE(read_text(log).find("[watch] Press Ctrl+C to exit"), std::string::npos) << read_text(log);
    EXPECT_EQ(run_fixture_git(fixture.repo, {"status", "--porcelain"}).stdout_text, "");

    const fs::path lock = fixture.repo / ".corvane/scan.lock";
    const std::string record = read_text(lock);
    const std::size_t at = record.find("\"pid\":");
    ASSERT_NE(at, std::string::npos) << record;
    const pid_t pid = std::stoi(record.substr(at + 6));
    ASSERT_GT(pid, 1);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const auto gone = Clock::now() + 10s;
    // The detached watcher leads its own process group.
    while (group_has_live_process(pid) && Clock::now() < gone) std::this_thread::sleep_for(20ms);
    ASSERT_FALSE(group_has_live_process(pid)) << "the watcher outlived SIGTERM";
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_EQ(run_fixture_git(fixture.repo, {"status", "--porcelain"}).stdout_text, "");
    // The next watcher takes a fresh lock.
    Watcher next(fixture, {"watch"});
    EXPECT_TRUE(next.ready()) << next.output();
}

TEST(Watch, ARemovedRootEndsTheWatcher) {
    WatchFixture fixture(kRepo);
    Watcher watcher(fixture, {"watch"});
    ASSERT_TRUE(watcher.ready()) << watcher.output();
    fs::remove_all(fixture.repo);
    EXPECT_TRUE(watcher.wait_for("[watch] root removed; exiting\n", 20s)) << watcher.output();
    EXPECT_EQ(watcher.ended_within(20s), 1) << watcher.output();
}

// The scan's fixed places for the newest snapshot (the bucket's copy and
// `latest/`) follow every patch, as they follow a scan.
TEST(Watch, APatchRefreshesTheLatestCopies) {
    WatchFixture fixture(kRepo);
    git_init_and_commit(fixture.repo);
    Watcher watcher(fixture, {"watch"});
    ASSERT_TRUE(watcher.ready()) << watcher.output();
    const std::size_t seen = watcher.output().size();
    write_fixture_files(fixture.repo, {{"src/c.ts", "export const c = 2;\nexport const patched = 3;\n"}});
    ASSERT_TRUE(watcher.wait_for("[OK] Patched 1 updated", 20s, seen)) << watcher.output();
    std::vector<fs::path> copies;
    for (const auto& entry : fs::recursive_directory_iterator(fixture.cache)) {
        const fs::path folder = entry.path().parent_path();
        if (entry.path().filename() == "snapshot.json" &&
            (folder.filename() == "latest" || folder.parent_path().filename() == "projects")) {
            copies.push_back(entry.path());
        }
    }
    ASSERT_EQ(copies.size(), 2U) << fixture.snapshot_text();
    for (const fs::path& copy : copies) {
        EXPECT_NE(read_text(copy).find("\"patched\""), std::string::npos) << copy;
    }
}

TEST(Watch, AChangedHostileNameIsShownEscaped) {
    WatchFixture fixture(kRepo);
    Watcher watcher(fixture, {"watch"});
    ASSERT_TRUE(watcher.ready()) << watcher.output();
    const std::size_t seen = watcher.output().size();
    write_fixture_files(fixture.repo, {{"src/e\x1b[2J\x07vil.ts", "export const e = 1;\n"}});
    ASSERT_TRUE(watcher.wait_for("] Changed: " + (fixture.repo / "src/e").string() + "\\x1b[2J\\x07vil.ts\n", 20s, seen))
        << watcher.output();
    EXPECT_EQ(watcher.output().find('\x1b'), std::string::npos) << watcher.output();
}

// A FIFO at the log's place, read or not, neither holds `--bg` nor takes its output.
TEST(Watch, BackgroundWatcherRefusesALogThatIsNoFile) {
    for (const bool read : {false, true}) {
        WatchFixture fixture(kRepo);
        const fs::path log = fixture.repo / ".corvane/watch.log";
        fs::create_directories(log.parent_path());
        ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
        platform::UniqueFd reader(read ? ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1);
        const CliOutput refused = fixture.run({"watch", "--bg"});
        EXPECT_EQ(refused.status, 1) << read;
        EXPECT_FALSE(refused.timed_out);
        EXPECT_TRUE(refused.stderr_text.starts_with("[watch] failed to open log " + log.string() + ": "))
            << refused.stderr_text;
        EXPECT_EQ(refused.stdout_text, "");
    }
}

// The language server has no socket: started here it would have no client.
TEST(Watch, LspIsRefusedWithWhatTheEditorDoes) {
    WatchFixture fixture(kRepo);
    const CliOutput refused = fixture.run({"watch", "--lsp"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.stderr_text.find("`corvane-lsp --stdio`"), std::string::npos) << refused.stderr_text;
    EXPECT_FALSE(fs::exists(fixture.repo / ".corvane/watch.lock"));
}

TEST(Watch, ACompanionThatCannotStartIsLeftOut) {
    WatchFixture fixture(kRepo);
    Watcher watcher(fixture, {"watch", "--http"}, {{"CORVANE_MCP_BIN", "/nonexistent/corvane-mcp"}});
    ASSERT_TRUE(watcher.ready()) << watcher.output();
    const std::string output = watcher.output();
    EXPECT_NE(output.find("(/nonexistent/corvane-mcp)\n[watch] could not spawn corvane-mcp http companion: "),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("[watch] continuing without --http co-process.\n"), std::string::npos) << output;
}

// A /proc file (its size says 0: read to the end).
std::string proc_text(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The child of `parent` running the program `name`; 0 when there is none.
pid_t child_named(pid_t parent, const std::string& name) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string stat = proc_text(entry.path() / "stat");
        const std::size_t open = stat.find('(');
        const std::size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        fields >> state >> ppid;
        // By its program: a process may rename its main thread.
        std::error_code link_error;
        const fs::path program = fs::read_symlink(entry.path() / "exe", link_error);
        if (ppid == parent && state != 'Z' && !link_error && program.filename() == name) {
            return static_cast<pid_t>(std::stol(stat.substr(0, open)));
        }
    }
    return 0;
}

bool alive(pid_t pid) {
    const std::string stat = proc_text("/proc/" + std::to_string(pid) + "/stat");
    return !stat.empty() && stat.find(") Z") == std::string::npos;
}

// Found in the build tree beside corv's folder, and gone with the watcher.
TEST(Watch, HttpCompanionFromTheBuildTreeEndsWithTheWatcher) {
    WatchFixture fixture(kRepo);
    const std::string port = std::to_string(20000 + (::getpid() + 11) % 30000);
    Watcher watcher(fixture, {"watch", "--http", "--port", port}, {{"PATH", "/usr/bin:/bin"}});
    ASSERT_TRUE(watcher.ready()) << watcher.output();
    const fs::path built = fs::path(program_path("corv")).parent_path().parent_path() / "mcp-server/corvane-mcp";
    EXPECT_NE(watcher.output().find("(" + built.string() + ")\n"), std::string::npos) << watcher.output();

    // Under `timeout`, which would pass a signal on to its whole group: the
    // watcher itself is signalled.
    const pid_t corv = child_named(watcher.pid(), "corv");
    ASSERT_GT(corv, 0) << watcher.output();
    pid_t companion = 0;
    const auto deadline = Clock::now() + 20s;
    while (companion == 0 && Clock::now() < deadline) {
        companion = child_named(corv, "corvane-mcp");
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_GT(companion, 0) << watcher.output();
    ::kill(corv, SIGTERM);
    EXPECT_TRUE(watcher.ended_within(20s).has_value());
    const auto gone = Clock::now() + 10s;
    while (alive(companion) && Clock::now() < gone) std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(alive(companion)) << "corvane-mcp " << companion << " outlived the watcher";
    if (alive(companion)) ::kill(companion, SIGKILL);
}

TEST(Watch, HttpCompanionGetsItsBindAddressAndRoot) {
    WatchFixture fixture(kRepo);
    const fs::path recorded = fixture.dir.path() / "mcp-args";
    const fs::path script = fixture.dir.path() / "fake-mcp";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\nprintf '%s ' \"$@\" > '" << recorded.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    Watcher watcher(fixture, {"watch", "--http"}, {{"CORVANE_MCP_BIN", script.string()}});
    ASSERT_TRUE(watcher.ready()) << watcher.output();
    EXPECT_NE(watcher.output().find("[watch] starting corvane-mcp http companion on http://127.0.0.1:5174/ (" +
                                    script.string() + ")\n"),
              std::string::npos)
        << watcher.output();
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline && read_text(recorded).empty()) std::this_thread::sleep_for(50ms);
    EXPECT_EQ(read_text(recorded), "--transport http --bind 127.0.0.1:5174 --root " + fixture.repo.string() + " ");
}

TEST(Watch, ReportModeServesTheReportAndRendersItAgainAfterAChange) {
    WatchFixture fixture(kRepo);
    const std::string port = std::to_string(20000 + ::getpid() % 30000);
    Watcher watcher(fixture, {"watch", "--report", "--port", port});
    ASSERT_TRUE(watcher.ready()) << watcher.output();
    EXPECT_NE(watcher.output().find("[watch] report server live at http://127.0.0.1:" + port + "/"),
              std::string::npos)
        << watcher.output();
    const fs::path report = fixture.repo / ".corvane/report.html";
    const auto deadline = Clock::now() + 60s;
    while (Clock::now() < deadline && !fs::exists(report)) std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(fs::exists(report)) << watcher.output();
    std::this_thread::sleep_for(3s);  // the render after the initial scan has ended
    const auto rendered = fs::last_write_time(report);

    const std::size_t seen = watcher.output().size();
    write_fixture_files(fixture.repo, {{"src/c.ts", "export const c = 9;\n"}});
    ASSERT_TRUE(watcher.wait_for("[OK] Patched 1 updated", 20s, seen)) << watcher.output();
    const auto rerender_deadline = Clock::now() + 60s;
    while (Clock::now() < rerender_deadline && fs::last_write_time(report) == rendered) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_NE(fs::last_write_time(report), rendered);
    // The report child's own writes under .corvane are no change.
    EXPECT_EQ(watcher.output().substr(seen).find(".corvane"), std::string::npos) << watcher.output();
}

}  // namespace
}  // namespace corv::testing
