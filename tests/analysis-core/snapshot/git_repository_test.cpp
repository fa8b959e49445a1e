// In-process git reads on fixture repositories: discovery, HEAD, revision
// resolution, one commit's facts (from commit objects written by hand, for
// names, times and messages git would not make itself), and the changed
// files between two commits.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "snapshot/git_repository.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::snapshot {
namespace {

namespace fs = std::filesystem;
using corv::testing::FixtureRepo;
using corv::testing::run_fixture_git;
using corv::testing::TempDir;

std::string git_line(const fs::path& root, const std::vector<std::string>& args) {
    const std::string out = run_fixture_git(root, args).stdout_text;
    return out.substr(0, out.find('\n'));
}

// Writes a commit object of the given text (header lines, blank line,
// message) on the repository's tree and returns its id.
std::string write_commit(const fs::path& root, const std::string& headers, const std::string& message) {
    const std::string tree = git_line(root, {"rev-parse", "HEAD^{tree}"});
    platform::ProcessSpec spec;
    spec.argv = {"git", "hash-object", "-t", "commit", "-w", "--literally", "--stdin"};
    spec.cwd = root.string();
    spec.env_set = corv::testing::fixture_git_environment(root);
    spec.stdin_text = "tree " + tree + "\n" + headers + "\n" + message;
    auto result = platform::run_process(spec);
    EXPECT_TRUE(result && result->success());
    return result ? result->stdout_text.substr(0, 40) : std::string();
}

GitRepository open(const fs::path& path) {
    auto repository = open_git_repository(path);
    EXPECT_TRUE(repository) << (repository ? "" : render_git_error(repository.error()));
    return std::move(repository).value();
}

TEST(GitRepositoryAccess, DiscoveryFromASubdirectoryAndAFile) {
    FixtureRepo repo({{"src/deep/a.ts", "a\n"}}, FixtureRepo::Git::Commit);
    const std::string top = fs::canonical(repo.path()).string() + "/";
    EXPECT_EQ(open(repo.path() / "src" / "deep").work_tree_dir(), top);
    EXPECT_EQ(open(repo.path() / "src" / "deep" / "a.ts").work_tree_dir(), top);
}

TEST(GitRepositoryAccess, RefusesBareAndMissingRepositories) {
    TempDir bare;
    run_fixture_git(bare.path(), {"init", "--quiet", "--bare"});
    auto opened = open_git_repository(bare.path());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), (GitError{GitErrorKind::NotARepository, "bare repository"}));
    EXPECT_EQ(render_git_error(opened.error()), "not a git repository: bare repository");

    TempDir plain;
    opened = open_git_repository(plain.path());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, GitErrorKind::NotARepository);
}

TEST(GitRepositoryAccess, HeadOfUnbornAndDetachedRepositories) {
    TempDir fresh;
    run_fixture_git(fresh.path(), {"init", "--quiet"});
    auto head = read_head_commit_id(open(fresh.path()));
    ASSERT_FALSE(head);
    EXPECT_EQ(head.error().kind, GitErrorKind::GitOperationFailed);

    FixtureRepo repo({{"a.ts", "a\n"}}, FixtureRepo::Git::Commit);
    repo.commit("second");
    const std::string first = git_line(repo.path(), {"rev-parse", "HEAD~1"});
    run_fixture_git(repo.path(), {"checkout", "--quiet", "--detach", first});
    EXPECT_EQ(read_head_commit_id(open(repo.path())).value(), first);
}

TEST(GitRepositoryAccess, ResolvesRevisions) {
    FixtureRepo repo({{"a.ts", "a\n"}}, FixtureRepo::Git::Commit);
    repo.write("a.ts", "b\n");
    repo.commit("second");
    const std::string head = git_line(repo.path(), {"rev-parse", "HEAD"});
    const std::string parent = git_line(repo.path(), {"rev-parse", "HEAD~1"});
    const std::string tree = git_line(repo.path(), {"rev-parse", "HEAD^{tree}"});
    const GitRepository repository = open(repo.path());

    struct Case {
        std::string revision;
        GitResult<std::string> expected;
    };
    const std::vector<Case> cases = {
        {head, head},
        {head.substr(0, 7), head},
        {"HEAD~1", parent},
        {"main", head},
        {"nosuch", GitError{GitErrorKind::ReferenceNotFound, "nosuch"}},
        {tree, GitError{GitErrorKind::ReferenceNotFound, tree + " does not point to a commit"}},
        // Never read as an option or looked up.
        {"--all", GitError{GitErrorKind::ReferenceNotFound, "--all"}},
        {std::string("HEAD\0x", 6), GitError{GitErrorKind::ReferenceNotFound, std::string("HEAD\0x", 6)}},
    };
    for (const Case& test_case : cases) {
        const GitResult<std::string> resolved = resolve_commit_id(repository, test_case.revision);
        ASSERT_EQ(resolved.ok(), test_case.expected.ok()) << test_case.revision;
        if (resolved) EXPECT_EQ(*resolved, *test_case.expected) << test_case.revision;
        else EXPECT_EQ(resolved.error(), test_case.expected.error()) << test_case.revision;
    }
}

TEST(GitRepositoryAccess, CommitFacts) {
    FixtureRepo repo({{"a.ts", "a\n"}}, FixtureRepo::Git::Commit);
    const GitRepository repository = open(repo.path());
    struct Case {
        std::string name;
        std::string headers;
        std::string message;
        CommitInfo expected;  // hash and short_hash filled in below
    };
    const std::string person = "Ada <ada@example.invalid>";
    const std::vector<Case> cases = {
        {"crlf_first_line",
         "author " + person + " 1700000000 +0000\ncommitter " + person + " 1700000000 +0000\n",
         "Fix the thing\r\n\r\nBody\r\n",
         {.hash = {}, .short_hash = {}, .author = "Ada", .author_email = "ada@example.invalid",
          .date = "2023-11-14T22:13:20Z",
          .timestamp = 1700000000, .message = "Fix the thing", .message_full = "Fix the thing\r\n\r\nBody\r\n"}},
        {"epoch_and_empty_message", "author " + person + " 0 +0000\ncommitter " + person + " 0 +0000\n", "",
         {.hash = {}, .short_hash = {}, .author = "Ada", .author_email = "ada@example.invalid",
          .date = "1970-01-01T00:00:00Z", .timestamp = 0, .message = "", .message_full = ""}},
        {"beyond_year_9999", "author " + person + " 1 +0000\ncommitter " + person + " 300000000000 +0000\n", "x",
         {.hash = {}, .short_hash = {}, .author = "Ada", .author_email = "ada@example.invalid",
          .date = "1970-01-01T00:00:00Z",
          .timestamp = 300000000000, .message = "x", .message_full = "x"}},
        {"committer_zone_not_applied",
         "author " + person + " 1 +0000\ncommitter " + person + " 1700000000 +0530\n", "x\n",
         {.hash = {}, .short_hash = {}, .author = "Ada", .author_email = "ada@example.invalid",
          .date = "2023-11-14T22:13:20Z",
          .timestamp = 1700000000, .message = "x", .message_full = "x\n"}},
        {"author_not_utf8", "author \xff\xfe <\xff@x> 5 +0000\ncommitter " + person + " 5 +0000\n", "m",
         {.hash = {}, .short_hash = {}, .author = "Unknown", .author_email = "", .date = "1970-01-01T00:00:05Z",
          .timestamp = 5, .message = "m", .message_full = "m"}},
    };
    for (const Case& test_case : cases) {
        const std::string id = write_commit(repo.path(), test_case.headers, test_case.message);
        CommitInfo expected = test_case.expected;
        expected.hash = id;
        expected.short_hash = id.substr(0, 7);
        const GitResult<CommitInfo> info = read_commit_info(repository, id);
        ASSERT_TRUE(info) << test_case.name;
        EXPECT_EQ(*info, expected) << test_case.name;
    }
}

TEST(GitRepositoryAccess, ChangedFilesBetweenCommits) {
    FixtureRepo repo({{"a.ts", "a\n"}, {"old/name.ts", "n\n"}, {"same.ts", "s\n"}}, FixtureRepo::Git::Commit);
    fs::create_directories(repo.path() / "new");
    run_fixture_git(repo.path(), {"mv", "old/name.ts", "new/name.ts"});
    repo.write("a.ts", "changed\n");
    repo.commit("second");
    const GitRepository repository = open(repo.path());

    const auto changes = list_changed_files_between_commits(repository, "HEAD~1", "HEAD");
    ASSERT_TRUE(changes);
    const std::vector<ChangedFile> expected = {
        {fs::path("a.ts"), fs::path("a.ts"), ChangeStatus::Modified},
        {fs::path("new/name.ts"), fs::path("new/name.ts"), ChangeStatus::Added},
        {fs::path("old/name.ts"), fs::path("old/name.ts"), ChangeStatus::Deleted},
    };
    EXPECT_EQ(*changes, expected);
    EXPECT_TRUE(list_changed_files_between_commits(repository, "HEAD", "main").value().empty());
    EXPECT_EQ(list_changed_files_between_commits(repository, "HEAD", "nosuch").error(),
              (GitError{GitErrorKind::ReferenceNotFound, "nosuch"}));
}

TEST(GitRepositoryAccess, CommitDates) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "1970-01-01T00:00:00Z"},
        {-1, "1969-12-31T23:59:59Z"},
        {951782400, "2000-02-29T00:00:00Z"},
        {-62167219200, "0000-01-01T00:00:00Z"},
        {-62198755200, "-0001-01-01T00:00:00Z"},
        {-377705116800, "-9999-01-01T00:00:00Z"},
        {-377705116801, "1970-01-01T00:00:00Z"},
        {253402300799, "9999-12-31T23:59:59Z"},
        {253402300800, "1970-01-01T00:00:00Z"},
    };
    for (const auto& [seconds, date] : cases) EXPECT_EQ(format_commit_date(seconds), date) << seconds;
}

}  // namespace
}  // namespace corv::snapshot
