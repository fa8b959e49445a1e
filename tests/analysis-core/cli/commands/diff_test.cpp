// `corv diff` in all four modes and `corv git compare`, as users run them on
// small fixture repositories with commits: the changed-file summary, the
// auto-scanned diff through a temporary worktree (which must be gone after
// every run, also one ended by SIGTERM), two cached snapshots compared, and
// the new problems between them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "snapshot/cache_layout.h"
#include "tests/support/cli_runner.h"
#include "tests/support/scoped_env.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

// Cuts the output at its first line break, so that a hash from `rev-parse` can be pasted into an
// expected JSON string. Without a line break `find` gives npos and the whole text is returned.
std::string git_line(const fs::path& root, const std::vector<std::string>& args) {
    const std::string out = run_fixture_git(root, args).stdout_text;
    return out.substr(0, out.find('\n'));
}

// A repository with a second commit that adds b.txt and drops the export
// `beta` from src/a.ts (nothing imports it), runs of corv inside it sharing
// one cache and one temporary directory.
class DiffRepository {
public:
    // The base class of all expectations below is this pair of commits: `HEAD~1` holds both
    // exports and no b.txt, `HEAD` the reduced src/a.ts and the new file. That makes one file
    // added, one modified and one export removed, while package.json stays the same and must not
    // show up.
    DiffRepository()
        : repo_({{"src/a.ts", "export function alpha() { return 1; }\nexport function beta() { return 2; }\n"},
                 {"package.json", "{\"name\":\"fixture\"}\n"}},
                FixtureRepo::Git::Commit) {
        repo_.write("src/a.ts", "export function alpha() { return 1; }\n");
        repo_.write("b.txt", "notes\n");
        repo_.commit("drop beta");
    }

    const fs::path& path() const { return repo_.path(); }
    const fs::path& cache() const { return cache_.path(); }
    const fs::path& temp() const { return temp_.path(); }

    // Runs in one test get the same cache and temporary directory, so a later run meets what an
    // earlier one left. HeldRun passes this environment to its background process too, which lets
    // diff_directories see that process's worktree.
    std::vector<std::pair<std::string, std::string>> env() const {
        auto env = fixture_git_environment(repo_.path());
        env.emplace_back("CORV_CACHE_DIR", cache_.path().string());
        env.emplace_back("TMPDIR", temp_.path().string());
        return env;
    }

    CliOutput run(std::vector<std::string> args) const {
        return run_cli({.args = std::move(args), .env = env(), .cwd = repo_.path().string()});
    }

    // Worktree folders: those in the cache (one per owner), and any in the
    // temporary directory, where none belongs.
    std::size_t diff_directories() const {
        // In the temporary directory only names with the worktree prefix count, because other
        // temporary files may lie there. In the cache area each entry counts.
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(temp_.path())) {
            if (entry.path().filename().string().starts_with("corvane-diff-")) ++count;
        }
        const fs::path area = cache_.path() / "diff-worktrees";
        // The area need not exist yet, and directory_iterator throws on a missing directory.
        if (fs::exists(area)) {
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator(area)) ++count;
        }
        return count;
    }

    // Git lists the main worktree as well, so 1 means that no extra one is registered and 2 that
    // one is.
    std::size_t worktree_count() const {
        const std::string list = run_fixture_git(repo_.path(), {"worktree", "list", "--porcelain"}).stdout_text;
        std::size_t count = 0;
        // Each porcelain record starts with a line "worktree <path>". The first is found at the
        // start of the output; later ones are searched with the preceding line break, so a path
        // that itself contains "worktree " adds nothing to the count.
        for (std::size_t at = list.find("worktree "); at != std::string::npos; at = list.find("\nworktree ", at + 1)) {
            ++count;
        }
        return count;
    }

    // Nothing of a worktree left: no directory, no git record, no cache bucket
    // but the current tree's.
    void expect_no_worktree_left() const {
        // The three worktree checks look at different traces: the folder on disk, git's list, and
        // the folder of git's own records, which must be gone and not merely empty.
        EXPECT_EQ(diff_directories(), 0u);
        EXPECT_EQ(worktree_count(), 1u);
        EXPECT_FALSE(fs::exists(repo_.path() / ".git" / "worktrees"));
        std::size_t buckets = 0;
        if (fs::exists(cache_.path() / "projects")) {
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator(cache_.path() / "projects")) ++buckets;
        }
        // Zero buckets are fine as well, since a run that fails to resolve its revision may end
        // before it stores a snapshot. A second bucket would be that of the scanned worktree.
        EXPECT_LE(buckets, 1u);
    }

private:
    // Each test creates its own DiffRepository and so starts with an empty cache; snapshots pass
    // between the runs of one test but not between tests.
    TempDir cache_;
    TempDir temp_;
    FixtureRepo repo_;
};

// Without `--to` the target is shown as `HEAD`. Comparing `HEAD` with itself gives an empty list
// and still succeeds, whereas an unknown reference exits with 1 and leaves standard output empty.
TEST(DiffChangedFiles, ListsWhatGitChanged) {
    const DiffRepository repo;
    CliOutput out = repo.run({"diff", "--changed-files", "--since", "HEAD~1"});
    EXPECT_EQ(out.stdout_text, "Changed Files (2)\n  From: HEAD~1\n  To:   HEAD\n\n  + b.txt\n  ~ src/a.ts\n");
    EXPECT_EQ(out.stderr_text, "");
    EXPECT_EQ(out.status, 0);

    out = repo.run({"diff", "--changed-files", "--since", "HEAD"});
    EXPECT_EQ(out.stdout_text, "Changed Files (0)\n  From: HEAD\n  To:   HEAD\n\n");
    out = repo.run({"--json", "diff", "--changed-files", "--since", "HEAD"});
    EXPECT_EQ(out.stdout_text, "{\n  \"changed_files\": [],\n  \"from\": \"HEAD\",\n  \"to\": \"HEAD\",\n  \"total\": 0\n}\n");
    // With both flags given, `--jsonl` decides the format: one compact object per file and no
    // enclosing report. The revision is a positional argument here instead of `--since`. An added
    // file carries its own path as `old_path` too, so `status` is what tells it from a modified
    // one.
    out = repo.run({"--json", "diff", "--changed-files", "--jsonl", "HEAD~1"});
    EXPECT_EQ(out.stdout_text,
              "{\"old_path\":\"b.txt\",\"new_path\":\"b.txt\",\"status\":\"Added\"}\n"
              "{\"old_path\":\"src/a.ts\",\"new_path\":\"src/a.ts\",\"status\":\"Modified\"}\n");

    out = repo.run({"diff", "--changed-files", "--since", "nosuch"});
    EXPECT_EQ(out.stdout_text, "");
    EXPECT_EQ(out.stderr_text,
              "[corv][error] Failed to summarize changed files from 'nosuch': reference not found: nosuch\n"
              "[corv][hint] Provide a branch, tag, commit, or HEAD~N ref.\n");
    EXPECT_EQ(out.status, 1);
}

// GIT_CEILING_DIRECTORIES keeps git from searching upward past the work directory; otherwise a
// repository that happens to enclose it would be found and the first two cases would fail. In the
// third case a lone `main` is taken as the name of a snapshot, not as a git branch, so the error
// speaks of a snapshot.
const std::vector<CliCase> kOutsideGit = {
    {.name = "changed_files_outside_git",
     .args = {"diff", "--changed-files", "--since", "HEAD"},
     .env = {{"GIT_CEILING_DIRECTORIES", "{work}/.."}},
     .expect_stdout = Exactly(""),
     .expect_stderr = Matches("^\\[corv\\]\\[error\\] Not a git repository: not a git repository: .+\n"
                              "\\[corv\\]\\[hint\\] --changed-files requires a git repository\n$"),
     .expect_status = 1},
    {.name = "auto_scan_outside_git",
     .args = {"diff", "--auto-scan-base", "--since", "HEAD"},
     .env = {{"GIT_CEILING_DIRECTORIES", "{work}/.."}},
     .expect_stdout = Exactly(""),
     .expect_stderr = Matches("^\\[corv\\]\\[error\\] Not a git repository: .+\n"
                              "\\[corv\\]\\[hint\\] --auto-scan-base requires a git repository\n$"),
     .expect_status = 1},
    {.name = "snapshot_mode_without_snapshot",
     .args = {"diff", "main"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Matches("^\\[corv\\]\\[error\\] Failed to load snapshot from 'main': No snapshot found\\. "
                              "(?s:.*)\n\\[corv\\]\\[hint\\] Provide a valid snapshot path or run 'corv scan' first\\.\n$"),
     .expect_status = 1},
};
CORV_CLI_CASES(DiffRefusals, kOutsideGit);

// Shared by the quiet and the normal run, because progress messages belong on the error stream and
// must not alter the report.
const std::string kAutoScannedReport =
    "Snapshot Diff (auto-scanned):\n"
    "  From: HEAD~1 (scanned in worktree)\n"
    "  To:   (current)\n"
    "\n"
    "Summary: 1 files added, 1 files modified, 1 exports removed\n"
    "Risk Score: 0.20\n"
    "\n"
    "Files Added (1):\n"
    "  + b.txt\n"
    "\n"
    "Files Modified (1):\n"
    "  ~ src/a.ts\n"
    "\n"
    "Exports Removed (1):\n"
    "  - beta (function) in src/a.ts\n";

// Three runs use one repository, and the cleanup check follows each of them, so a leftover is
// reported right after the run that caused it.
TEST(DiffAutoScanned, ComparesARevisionScannedInAWorktree) {
    const DiffRepository repo;
    CliOutput out = repo.run({"--quiet", "diff", "--auto-scan-base", "--since", "HEAD~1"});
    EXPECT_EQ(out.stdout_text, kAutoScannedReport);
    EXPECT_EQ(out.stderr_text.find("[corv] Creating"), std::string::npos) << out.stderr_text;
    EXPECT_EQ(out.status, 0) << out.stderr_text;
    repo.expect_no_worktree_left();

    out = repo.run({"diff", "--auto-scan-base", "--since", "HEAD~1"});
    EXPECT_EQ(out.stdout_text, kAutoScannedReport);
    EXPECT_NE(out.stderr_text.find("[corv] Creating temporary worktree for 'HEAD~1'...\n"), std::string::npos);
    EXPECT_NE(out.stderr_text.find("[corv] Scanning worktree...\n"), std::string::npos);
    // The cleanup message has to be the last one, which shows that the worktree is removed after
    // the scan and the report's other messages.
    EXPECT_TRUE(out.stderr_text.ends_with("[corv] Worktree cleaned up\n")) << out.stderr_text;
    repo.expect_no_worktree_left();

    out = repo.run({"diff", "--auto-scan-base", "--jsonl", "HEAD~1"});
    EXPECT_EQ(out.status, 0);
    // One line break means one object on one line, as JSON Lines requires.
    EXPECT_EQ(std::count(out.stdout_text.begin(), out.stdout_text.end(), '\n'), 1);
    // Both ends carry full commit hashes here, including the current side, which the text report
    // shows only as "(current)".
    EXPECT_NE(out.stdout_text.find("\"from_commit\":{\"hash\":\"" + git_line(repo.path(), {"rev-parse", "HEAD~1"})),
              std::string::npos);
    EXPECT_NE(out.stdout_text.find("\"to_commit\":{\"hash\":\"" + git_line(repo.path(), {"rev-parse", "HEAD"})),
              std::string::npos);
    repo.expect_no_worktree_left();
}

TEST(DiffAutoScanned, RevisionsThatDoNotResolve) {
    const DiffRepository repo;
    // `--orphan` looks like an option of git. It must be treated as a revision and refused with
    // the same message as `nosuch`, not passed on so that git acts on it.
    for (const std::string revision : {"nosuch", "--orphan"}) {
        const CliOutput out = repo.run({"diff", "--auto-scan-base", "--since", revision});
        EXPECT_EQ(out.stdout_text, "");
        EXPECT_EQ(out.stderr_text, "[corv][error] Failed to resolve branch '" + revision +
                                       "': reference not found: " + revision +
                                       "\n[corv][hint] Ensure the branch/commit exists\n");
        EXPECT_EQ(out.status, 1);
        // A refused revision must leave nothing behind either, neither a folder nor a git record.
        repo.expect_no_worktree_left();
    }
}

// A `diff --auto-scan-base HEAD~1` in the background, held inside: the
// current tree's snapshot waits for the project lock, which this holds.
// `pid` is set once the run's worktree exists.
struct HeldRun {
    // Declared before `lock` on purpose: members are initialized in the order of declaration, so
    // the variable is already set when lock_project_cache runs in this process. The lock then lies
    // in the cache that the background run uses.
    ScopedEnv cache;
    // Held as long as the HeldRun lives. Destroying the object releases the lock, after which
    // another run can go on.
    Result<snapshot::ProjectCacheLock> lock;
    // Stays empty when taking the lock, starting the process or waiting for the worktree failed,
    // so a test must check it before use. There is no destructor that ends the process: whoever
    // finds `pid` set has to signal it and wait for it.
    std::optional<pid_t> pid;

    explicit HeldRun(const DiffRepository& repo)
        : cache("CORV_CACHE_DIR", repo.cache().string()),
          lock(snapshot::lock_project_cache(fs::canonical(repo.path()))) {
        if (!lock) return;
        platform::DetachedSpec spec{.argv = {program_path("corv"), "--quiet", "diff", "--auto-scan-base", "HEAD~1"},
                                    .cwd = repo.path().string(),
                                    .env_set = repo.env()};
        auto started = platform::spawn_detached(spec);
        if (!started) return;
        // A steady clock keeps the limit of 60 seconds independent of changes to the system time.
        // The loop asks git every 20 milliseconds and normally ends as soon as the second worktree
        // appears.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (repo.worktree_count() != 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The loop can end by success or by timeout, so the count is read again to tell which.
        // After a timeout the code below kills the process group, as the negative number says, and
        // reaps the child, leaving `pid` empty.
        if (repo.worktree_count() == 2) {
            pid = *started;
            return;
        }
        ::kill(-*started, SIGKILL);
        (void)::waitpid(*started, nullptr, 0);
    }
};

// SIGTERM while the run is held inside: the worktree must go with it.
TEST(DiffAutoScanned, SigtermRemovesTheWorktree) {
    // The signal goes to the corv process alone, not to its group, so the cleanup has to come from
    // its own handling of SIGTERM. `run` still holds the project lock at that time, which means
    // the cleanup must not wait for that lock.
    const DiffRepository repo;
    const HeldRun run(repo);
    ASSERT_TRUE(run.pid);
    ::kill(*run.pid, SIGTERM);
    int status = 0;
    // The worktree checks may only follow once the process has ended; earlier they would race with
    // its cleanup.
    ASSERT_EQ(::waitpid(*run.pid, &status, 0), *run.pid);
    // The process must exit by itself and not be ended by the signal, in which case WIFEXITED
    // would be false. The expected status follows the shell convention, 128 plus the signal
    // number: 143 where SIGTERM is 15.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    repo.expect_no_worktree_left();
}

// A run killed outright cannot clean up: the next run removes what it left
// (the worktree in the cache, git's record of it, its scan's bucket) before
// it works, and then its own.
TEST(DiffAutoScanned, TheNextRunRemovesTheWorktreeOfAKilledOne) {
    // The inner block ends the HeldRun, and with it the lock, before the next run starts;
    // otherwise that run would wait for a lock held by this very test.
    const DiffRepository repo;
    {
        const HeldRun run(repo);
        ASSERT_TRUE(run.pid);
        ::kill(-*run.pid, SIGKILL);
        ASSERT_EQ(::waitpid(*run.pid, nullptr, 0), *run.pid);
    }
    // Makes sure that there is something to clean up: one folder in the cache and a second
    // worktree in git's list. Without these two checks the test could pass although the killed run
    // had left nothing.
    EXPECT_EQ(repo.diff_directories(), 1u);
    EXPECT_EQ(repo.worktree_count(), 2u);

    const CliOutput out = repo.run({"diff", "--auto-scan-base", "HEAD~1"});
    EXPECT_EQ(out.status, 0) << out.stderr_text;
    // The leftovers of the killed run and the worktree of the second run must both be gone by now.
    repo.expect_no_worktree_left();
}

// Nothing has been scanned, so the command warns and falls back to file-level changes, yet
// succeeds. With a single revision there is no target commit and `to_commit` is null.
TEST(GitCompare, ComparesCommitsOfTheCurrentRepository) {
    const DiffRepository repo;
    CliOutput out = repo.run({"git", "compare", "HEAD~1"});
    EXPECT_EQ(out.status, 0) << out.stderr_text;
    EXPECT_EQ(out.stderr_text,
              "Warning: No snapshot found. Run 'corv' first for full analysis.\nShowing file-level changes only.\n");
    const std::string parent = git_line(repo.path(), {"rev-parse", "HEAD~1"});
    EXPECT_TRUE(out.stdout_text.starts_with("{\n  \"from_commit\": {\n    \"hash\": \"" + parent + "\",\n"))
        << out.stdout_text;
    EXPECT_NE(out.stdout_text.find("  \"to_commit\": null,\n  \"files\": {\n    \"added\": [\n      \"b.txt\"\n    ],"),
              std::string::npos)
        << out.stdout_text;
    EXPECT_NE(out.stdout_text.find("\"modified\": [\n      \"src/a.ts\"\n    ],"), std::string::npos);
    // The graph stays empty because edges between files come from a snapshot, which this
    // repository does not have.
    EXPECT_NE(out.stdout_text.find("\"graph\": {\n    \"edges_added\": [],\n    \"edges_removed\": []\n  },"),
              std::string::npos);

    // In the range form the second end is resolved as well. An unknown one fails the whole
    // command, without a partial report and without a hint.
    out = repo.run({"git", "compare", "HEAD~1..nosuchref"});
    EXPECT_EQ(out.stdout_text, "");
    EXPECT_EQ(out.stderr_text, "[corv][error] reference not found: nosuchref\n");
    EXPECT_EQ(out.status, 1);
}

// Two roots scanned into the cache, then compared.
class TwoSnapshots : public ::testing::Test {
protected:
    // From `base` to `next` the export `beta` goes away and src/a.ts starts to import src/use.ts.
    // As src/use.ts already imports src/a.ts, the new import closes a cycle of two files, which
    // NewProblems looks for.
    void SetUp() override {
        write_fixture_files(top_.path(), {
            {"base/package.json", "{\"name\":\"fixture\"}\n"},
            {"base/src/a.ts", "export function alpha() { return 1; }\nexport function beta() { return 2; }\n"},
            {"base/src/use.ts", "import { alpha } from \"./a\";\nexport const used = alpha();\n"},
            {"next/package.json", "{\"name\":\"fixture\"}\n"},
            {"next/src/a.ts", "import { used } from \"./use\";\nexport function alpha() { return used; }\n"},
            {"next/src/use.ts", "import { alpha } from \"./a\";\nexport const used = alpha();\n"},
        });
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no comparison runs on a
        // missing snapshot.
        for (const char* root : {"base", "next"}) ASSERT_EQ(run({"--quiet", "scan", root}).status, 0);
    }

    // Commands run in the parent of both roots, so `base` and `next` work as relative names and
    // appear like that in the output. The ceiling stops git from finding a repository above, which
    // keeps commit data out of the result.
    CliOutput run(std::vector<std::string> args) const {
        return run_cli({.args = std::move(args),
                        .env = {{"CORV_CACHE_DIR", cache_.path().string()},
                                {"GIT_CEILING_DIRECTORIES", top_.path().parent_path().string()}},
                        .cwd = top_.path().string()});
    }

    TempDir cache_;
    TempDir top_;
};

TEST_F(TwoSnapshots, SnapshotDiff) {
    // The same comparison is asked for in two ways, first with two positional names, then with
    // `--since` and `--to`.
    CliOutput out = run({"diff", "base", "next"});
    EXPECT_EQ(out.stdout_text,
              "Snapshot Diff:\n  From: base\n  To:   next\n\n"
              "Summary: 1 imports added, 1 exports removed\nRisk Score: 0.15\n\n"
              "Exports Removed (1):\n  - beta (function) in src/a.ts\n\n");
    EXPECT_EQ(out.status, 0) << out.stderr_text;

    out = run({"diff", "--jsonl", "--since", "base", "--to", "next"});
    EXPECT_EQ(std::count(out.stdout_text.begin(), out.stdout_text.end(), '\n'), 1);
    // Both commits are null because the roots lie in no git repository.
    EXPECT_TRUE(out.stdout_text.starts_with("{\"from_commit\":null,\"to_commit\":null,\"files\":{\"added\":[],"))
        << out.stdout_text;
    EXPECT_NE(out.stdout_text.find("\"edges_added\":[{\"from\":\"src/a.ts\",\"to\":\"src/use.ts\",\"symbols\":["),
              std::string::npos)
        << out.stdout_text;

    out = run({"diff", "base", "missing"});
    EXPECT_TRUE(out.stderr_text.starts_with("[corv][error] Failed to load snapshot from 'missing': ")) << out.stderr_text;
    // No hint is expected when the second of two named snapshots is missing, unlike the refusal
    // above where a single name is given.
    EXPECT_EQ(out.stderr_text.find("[corv][hint]"), std::string::npos);
    EXPECT_EQ(out.status, 1);
}

// The exit status carries the answer: 1 when new problems exist, although the run itself worked
// and printed a report, and 0 when there are none. A script can test it without reading the
// output.
TEST_F(TwoSnapshots, NewProblems) {
    CliOutput out = run({"diff", "--problems-only", "base", "next"});
    EXPECT_NE(out.stdout_text.find("New Circular Imports (1):\n  Cycle of 2 files:\n"), std::string::npos)
        << out.stdout_text;
    EXPECT_TRUE(out.stdout_text.starts_with("New Problems Since Last Snapshot:\n  From: base\n  To:   next\n\n"));
    EXPECT_EQ(out.status, 1);

    // A snapshot compared with itself has no new problems, even though `next` contains the cycle;
    // only problems absent from the first snapshot count.
    out = run({"diff", "--problems-only", "next", "next"});
    EXPECT_EQ(out.stdout_text,
              "New Problems Since Last Snapshot:\n  From: next\n  To:   next\n\n[OK] No new problems detected!\n");
    EXPECT_EQ(out.status, 0);

    // The machine-readable form keeps the same exit status, and the cycle src/a.ts, src/use.ts is
    // given with length 2.
    out = run({"diff", "--problems-only", "--jsonl", "base", "next"});
    EXPECT_TRUE(out.stdout_text.starts_with("{\"from\":\"base\",\"new_problems\":{\"circular_imports\":[{\"length\":2,"))
        << out.stdout_text;
    EXPECT_EQ(out.status, 1);
}

}  // namespace
}  // namespace corv::testing
