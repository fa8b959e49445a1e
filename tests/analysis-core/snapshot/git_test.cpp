// Git facts, work-tree state and project-root choice on small fixture
// repositories.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "snapshot/git_facts.h"
#include "snapshot/git_state.h"
#include "snapshot/json_writer.h"
#include "snapshot/new_snapshot.h"
#include "snapshot/project_root.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::snapshot {
namespace {

namespace fs = std::filesystem;
using corv::testing::FixtureRepo;
using corv::testing::run_fixture_git;
using corv::testing::TempDir;

// Every test here may look at the cache (the snapshot-root climb): keep it private.
class StorageGit : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("CORV_CACHE_DIR", cache_.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("CORV_CACHE_DIR"); }
    TempDir cache_;
};

struct RemoteCase {
    std::string url;
    std::optional<std::string> repo;
    std::optional<std::string> owner_repo;
};

TEST(StorageGitFacts, RepositoryNamesFromRemoteUrls) {
    const std::vector<RemoteCase> cases = {
        {"https://github.com/owner/name.git", "name", "owner/name"},
        {"git@github.com:owner/name.git", "name", "owner/name"},
        {"ssh://deploy@host.example:2222/owner/name", "name", "owner/name"},
        {"deploy@host.example:owner/name", "name", std::nullopt},
        {"git@host.example:name.git", "git@host.example:name", std::nullopt},
        {"/srv/git/name.git", "name", "git/name"},
        {"https://host.example/owner/name.git.git", "name", "owner/name.git"},
        {"https://host.example/owner/name/", std::nullopt, "name/"},
        // Credentials never reach the facts.
        {"https://x-access-token:s3cret@github.com/owner/name.git", "name", "owner/name"},
        {"https://s3cret@host.example/name.git", "name", "host.example/name"},
        {"https://s3cret@host.example", "host.example", std::nullopt},
        {"https://host.example/owner/name.git?token=s3cret", "name", "owner/name"},
        {"deploy:s3cret@host.example:owner/name.git", "name", std::nullopt},
    };
    for (const RemoteCase& test_case : cases) {
        const std::string url = strip_remote_credentials(test_case.url);
        EXPECT_EQ(url.find("s3cret"), std::string::npos) << test_case.url;
        EXPECT_EQ(remote_repo_name(url), test_case.repo) << test_case.url;
        EXPECT_EQ(remote_owner_repo(url), test_case.owner_repo) << test_case.url;
    }
}

TEST(StorageGitFacts, SanitizedRefs) {
    EXPECT_EQ(sanitize_ref_for_path("feature/new thing"), "feature_new_thing");
    EXPECT_EQ(sanitize_ref_for_path("a:b\\c"), "a_b_c");
    EXPECT_EQ(sanitize_ref_for_path("feature/x"), sanitize_ref_for_path("feature_x"));
    EXPECT_EQ(sanitize_ref_for_path(" main\n"), "_main");
}

TEST_F(StorageGit, FactsOfARepositoryWithATokenInItsRemote) {
    FixtureRepo repo({{"src/a.ts", "export const a = 1;\n"}}, FixtureRepo::Git::Commit);
    run_fixture_git(repo.path(), {"remote", "add", "origin", "https://x-access-token:s3cret@github.com/owner/name.git"});
    run_fixture_git(repo.path(), {"checkout", "--quiet", "-b", "feature/new-thing"});
    const std::string commit = run_fixture_git(repo.path(), {"rev-parse", "--short", "HEAD"}).stdout_text;

    const GitInfo facts = collect_git_info(repo.path() / "src");
    EXPECT_EQ(facts.repo, "name");
    EXPECT_EQ(facts.owner_repo, "owner/name");
    EXPECT_EQ(facts.branch, "feature/new-thing");
    EXPECT_EQ(facts.commit, commit.substr(0, commit.find('\n')));
    EXPECT_EQ(facts.scan_id, "feature_new-thing@" + *facts.commit);
    EXPECT_EQ(collect_git_info(repo.path()), facts);

    const std::string document = write_snapshot_json(new_snapshot_metadata({repo.path().string()})).value();
    EXPECT_EQ(document.find("s3cret"), std::string::npos);
}

TEST_F(StorageGit, NoRemoteStillNamesTheScan) {
    FixtureRepo repo({{"a.ts", "a\n"}}, FixtureRepo::Git::Commit);
    const GitInfo facts = collect_git_info(repo.path());
    EXPECT_EQ(facts.repo, std::nullopt);
    EXPECT_EQ(facts.owner_repo, std::nullopt);
    EXPECT_EQ(facts.branch, "main");
    EXPECT_TRUE(facts.scan_id && facts.scan_id->starts_with("main@"));
}

// Facts read in-process must be git's own answers, also where git rewrites
// the remote's URL or spells a branch name longer than its short form.
TEST_F(StorageGit, FactsAgreeWithGitWhereItRewritesOrQualifies) {
    FixtureRepo repo({{"a.ts", "a\n"}}, FixtureRepo::Git::Commit);
    run_fixture_git(repo.path(), {"remote", "add", "origin", "gh:owner/name.git"});
    run_fixture_git(repo.path(), {"config", "url.https://github.com/.insteadOf", "gh:"});
    run_fixture_git(repo.path(), {"checkout", "--quiet", "-b", "release"});
    run_fixture_git(repo.path(), {"tag", "release"});
    const auto git_says = [&](std::vector<std::string> args) {
        const std::string out = run_fixture_git(repo.path(), std::move(args)).stdout_text;
        return out.substr(0, out.find('\n'));
    };

    const GitInfo facts = collect_git_info(repo.path());
    EXPECT_EQ(facts.owner_repo, "owner/name");
    EXPECT_EQ(git_says({"remote", "get-url", "origin"}), "https://github.com/owner/name.git");
    EXPECT_EQ(facts.branch, git_says({"rev-parse", "--abbrev-ref", "HEAD"}));
    EXPECT_EQ(facts.commit, git_says({"rev-parse", "--short", "HEAD"}));
}

// A scan names one commit throughout: while a hold lives, a branch made
// meanwhile does not change the facts of a path asked about before; once
// the last hold ends, the facts are read afresh.
TEST_F(StorageGit, AHoldKeepsTheFactsFirstRead) {
    FixtureRepo repo({{"a.ts", "a\n"}}, FixtureRepo::Git::Commit);
    std::optional<GitFactsHold> outer(std::in_place);
    const GitInfo first = collect_git_info(repo.path());
    run_fixture_git(repo.path(), {"checkout", "--quiet", "-b", "later"});
    {
        const GitFactsHold inner;
        EXPECT_EQ(collect_git_info(repo.path()), first);
    }
    EXPECT_EQ(collect_git_info(repo.path()), first);
    // Another path is read as it is now.
    EXPECT_EQ(collect_git_info(repo.path() / ".").branch, "later");
    outer.reset();
    EXPECT_EQ(collect_git_info(repo.path()).branch, "later");
}

TEST_F(StorageGit, NoRepositoryNoFacts) {
    TempDir plain;
    EXPECT_EQ(collect_git_info(plain.path()), GitInfo{});
    EXPECT_EQ(collect_git_info(""), GitInfo{});
}

TEST_F(StorageGit, WorktreeStateIgnoresTheToolsOwnDirectory) {
    FixtureRepo repo({{"a.ts", "a\n"}}, FixtureRepo::Git::Commit);
    EXPECT_EQ(git_worktree_dirty(repo.path()), WorktreeState::Clean);
    repo.write(".corvane/scan.lock", "{}");
    repo.write("pkg/.corvane/context-atlas/card.md", "x");
    EXPECT_EQ(git_worktree_dirty(repo.path()), WorktreeState::Clean);
    repo.write("notes.txt", "x");
    EXPECT_EQ(git_worktree_dirty(repo.path()), WorktreeState::Dirty);

    TempDir plain;
    EXPECT_EQ(git_worktree_dirty(plain.path()), WorktreeState::Undetermined);
}

TEST_F(StorageGit, ChangedPathsListBothSidesOfARename) {
    FixtureRepo repo({{"old name.ts", "a\n"}}, FixtureRepo::Git::Commit);
    run_fixture_git(repo.path(), {"mv", "old name.ts", "new \"name\".ts"});
    const auto changed = git_changed_paths(repo.path());
    ASSERT_TRUE(changed);
    EXPECT_EQ(*changed, (std::vector<std::string>{"new \"name\".ts", "old name.ts"}));
}

TEST_F(StorageGit, CommitDiffersOnlyWhenNeitherIdIsAPrefix) {
    FixtureRepo repo({{"a.ts", "a\n"}}, FixtureRepo::Git::Commit);
    std::string head = run_fixture_git(repo.path(), {"rev-parse", "HEAD"}).stdout_text;
    head = head.substr(0, 40);
    SnapshotMetadata metadata;
    EXPECT_FALSE(snapshot_commit_differs_from_head(metadata, repo.path()));
    metadata.git_commit = head.substr(0, 7);
    EXPECT_FALSE(snapshot_commit_differs_from_head(metadata, repo.path()));
    metadata.git_commit = head + "0";
    EXPECT_FALSE(snapshot_commit_differs_from_head(metadata, repo.path()));
    metadata.git_commit = std::string(head[0] == '0' ? "1" : "0") + head.substr(1, 6);
    EXPECT_TRUE(snapshot_commit_differs_from_head(metadata, repo.path()));

    TempDir plain;
    EXPECT_FALSE(snapshot_commit_differs_from_head(metadata, plain.path()));

    // A bare repository has no work tree to be behind.
    TempDir bare;
    ASSERT_EQ(run_fixture_git(bare.path(), {"clone", "-q", "--bare", repo.path().string(), "b.git"}).exit_code, 0);
    EXPECT_FALSE(snapshot_commit_differs_from_head(metadata, bare.path() / "b.git"));
}

TEST_F(StorageGit, PathDirectory) {
    TempDir dir;
    const fs::path file = dir.write("pkg/src/a.rs", "");
    const fs::path canonical = fs::canonical(dir.path());
    EXPECT_EQ(path_directory(file), canonical / "pkg" / "src");
    EXPECT_EQ(path_directory(dir.path() / "pkg"), canonical / "pkg");
    EXPECT_EQ(path_directory(dir.path() / "missing"), dir.path() / "missing");
}

TEST_F(StorageGit, EnclosingGitRootIsTheInnermostWorkTree) {
    TempDir dir;
    fs::create_directories(dir.path() / ".git");
    fs::create_directories(dir.path() / "linked" / "src");
    dir.write("linked/.git", "gitdir: elsewhere\n");
    const fs::path canonical = fs::canonical(dir.path());
    EXPECT_EQ(find_enclosing_git_root(dir.path() / "linked" / "src"), canonical / "linked");
    EXPECT_EQ(find_enclosing_git_root(dir.path()), canonical);
    TempDir plain;
    EXPECT_EQ(find_enclosing_git_root(plain.path()), std::nullopt);
    EXPECT_EQ(find_enclosing_git_root("/"), std::nullopt);
}

// Runs pick_project_root with `cwd` as the current directory.
fs::path pick_in(const fs::path& cwd, const std::vector<fs::path>& roots, bool exact) {
    const fs::path saved = fs::current_path();
    fs::current_path(cwd);
    fs::path picked = pick_project_root(roots, exact);
    fs::current_path(saved);
    return picked;
}

TEST_F(StorageGit, ProjectRootChoice) {
    FixtureRepo repo({{"app/package.json", "{}"}, {"app/src/a.ts", "a\n"}, {"lib/b.ts", "b\n"}},
                     FixtureRepo::Git::Commit);
    const fs::path top = fs::canonical(repo.path());
    // A marker in the only candidate wins over the enclosing repository.
    EXPECT_EQ(pick_in(repo.path() / "app", {}, false), top / "app");
    EXPECT_EQ(pick_in(repo.path(), {repo.path() / "app" / "src" / "a.ts"}, false), top);
    EXPECT_EQ(pick_in(repo.path(), {repo.path() / "app"}, false), top / "app");
    // One directory without a marker is still its own project: a scan of it
    // never files its snapshot under the repository's. Several roots share
    // the work tree.
    EXPECT_EQ(pick_in(repo.path(), {repo.path() / "lib"}, false), top / "lib");
    EXPECT_EQ(pick_in(repo.path(), {repo.path() / "app", repo.path() / "lib"}, false), top);
    // Exact mode takes the root literally, even when it does not exist.
    EXPECT_EQ(pick_in(repo.path(), {repo.path() / "lib" / "b.ts"}, true), top / "lib");
    EXPECT_EQ(pick_in(repo.path(), {"/no/such/dir"}, true), fs::path("/no/such/dir"));
    // A lone directory outside any repository or project is its own project,
    // not the repository the command happens to be started in.
    TempDir outside;
    fs::create_directories(outside.path() / "src");
    EXPECT_EQ(pick_in(repo.path(), {outside.path()}, false), fs::canonical(outside.path()));
    // With no roots at all, the current directory's repository still applies.
    EXPECT_EQ(pick_in(repo.path() / "lib", {}, false), top);
}

TEST(GitFacts, HeadCommit) {
    FixtureRepo repository({{"a.ts", "export const a = 1;\n"}}, FixtureRepo::Git::Commit);
    auto head = git_head_commit(repository.path().string());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->size(), 40u);
    FixtureRepo plain(std::vector<corv::testing::FixtureFile>{{"a.ts", ""}});
    EXPECT_FALSE(git_head_commit(plain.path().string()));
}

}  // namespace
}  // namespace corv::snapshot
