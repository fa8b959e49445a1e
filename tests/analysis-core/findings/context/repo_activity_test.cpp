// The git facts of a context run, asked once: on temporary repositories in
// several states they equal what the separate git questions answer, and
// while a share is live the repository activity and the freshness check take
// its answers instead of asking again. And the ranking of import hubs.
#include "findings/context/repo_git_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/text/split.h"
#include "common/text/unicode.h"
#include "findings/context/repo_activity.h"
#include "findings/context/snapshot_freshness.h"
#include "tests/support/fixture_repo.h"

namespace corv::analyzer::findings {
namespace {

namespace fs = std::filesystem;
using testing::FixtureRepo;
using testing::run_fixture_git;

// A git call without an answer and one with empty output both give no lines. Lines are kept
// untrimmed on purpose: in " M a.ts" the leading blank is part of the status columns, and removing
// it would shift the path.
std::vector<std::string> lines_of(const std::optional<std::string>& output) {
    std::vector<std::string> lines;
    if (!output) return lines;
    for (std::string_view line : text::split_lines(*output)) {
        if (!text::trim(line).empty()) lines.emplace_back(line);
    }
    return lines;
}

// Failed and blank output become the same missing value, so the caller has one case to test.
std::optional<std::string> trimmed(const std::optional<std::string>& output) {
    if (!output || text::trim(*output).empty()) return std::nullopt;
    return std::string(text::trim(*output));
}

// The facts as separate git questions give them: the dirty test over every
// status line, the tracked changes from a status without untracked files.
struct SeparateAnswers {
    std::optional<std::string> branch;
    std::optional<std::string> head;
    bool dirty = false;
    // Sorted and without duplicates; stays empty when the worktree is not dirty.
    std::vector<std::string> modified;
};

SeparateAnswers ask_separately(const fs::path& root) {
    SeparateAnswers answers;
    answers.branch = trimmed(snapshot::run_git(root, {"rev-parse", "--abbrev-ref", "HEAD"}));
    // On a detached head git answers "HEAD" here, which is not a branch name.
    if (answers.branch == "HEAD") answers.branch.reset();
    answers.head = trimmed(snapshot::run_git(root, {"rev-parse", "HEAD"}));
    for (const std::string& line : lines_of(snapshot::run_git(root, {"status", "--porcelain", "--untracked-files=all"}))) {
        // The path starts at the fourth character, after two status columns and a blank. One line
        // outside the tool's own state is enough to make the worktree dirty.
        answers.dirty = answers.dirty || !snapshot::is_tool_state_path(line.substr(3));
    }
    // Changes to the tool's state alone end here, with no modified files.
    if (!answers.dirty) return answers;
    // Leaving out untracked files is what separates the two answers: a new file makes the worktree
    // dirty but is not a modified file.
    for (const std::string& line : lines_of(snapshot::run_git(root, {"status", "--porcelain", "--untracked-files=no"}))) {
        std::string path = line.substr(3);
        // A rename reads "a.ts -> moved.ts"; the text after the arrow, moved.ts, is the path that
        // exists now.
        if (const std::size_t arrow = path.rfind(" -> "); arrow != std::string::npos) path = path.substr(arrow + 4);
        if (!snapshot::is_tool_state_path(path)) answers.modified.push_back(path);
    }
    // std::unique removes only neighbouring duplicates, so the sort has to come first.
    std::sort(answers.modified.begin(), answers.modified.end());
    answers.modified.erase(std::unique(answers.modified.begin(), answers.modified.end()), answers.modified.end());
    return answers;
}

snapshot::Snapshot snapshot_at(const fs::path& root, std::optional<std::string> commit) {
    snapshot::Snapshot snapshot;
    snapshot.metadata.roots = {root.string()};
    snapshot.metadata.git_commit = std::move(commit);
    return snapshot;
}

TEST(RepoGitFacts, OneAskingEqualsTheSeparateQuestions) {
    struct Case {
        std::string name;
        FixtureRepo::Git git;
        std::function<void(const FixtureRepo&)> change;  // after the commit
        // Written out by hand, so the separate questions are themselves checked before anything is
        // compared with them.
        bool dirty;
    };
    // Without commits the two fixture files are untracked, hence dirty. Without a repository
    // nothing can be asked, and the result counts as not dirty.
    const std::vector<Case> cases = {
        {"clean", FixtureRepo::Git::Commit, [](const FixtureRepo&) {}, false},
        {"modified", FixtureRepo::Git::Commit, [](const FixtureRepo& repo) { repo.write("a.ts", "changed\n"); }, true},
        {"untracked", FixtureRepo::Git::Commit, [](const FixtureRepo& repo) { repo.write("src/new.ts", "n\n"); },
         true},
        {"staged",
         FixtureRepo::Git::Commit,
         [](const FixtureRepo& repo) {
             repo.write("staged.ts", "s\n");
             run_fixture_git(repo.path(), {"add", "staged.ts"});
         },
         true},
        {"renamed_and_deleted",
         FixtureRepo::Git::Commit,
         [](const FixtureRepo& repo) {
             run_fixture_git(repo.path(), {"mv", "a.ts", "moved.ts"});
             fs::remove(repo.path() / "b.ts");
         },
         true},
        {"tool_state_only", FixtureRepo::Git::Commit,
         [](const FixtureRepo& repo) { repo.write(".corvane/context-atlas/card.md", "x\n"); }, false},
        {"detached_head", FixtureRepo::Git::Commit,
         [](const FixtureRepo& repo) { run_fixture_git(repo.path(), {"checkout", "-q", "--detach"}); }, false},
        {"no_commits", FixtureRepo::Git::None,
         [](const FixtureRepo& repo) { run_fixture_git(repo.path(), {"init", "-q"}); }, true},
        {"no_repository", FixtureRepo::Git::None, [](const FixtureRepo&) {}, false},
    };
    for (const Case& c : cases) {
        FixtureRepo repo({{"a.ts", "a\n"}, {"b.ts", "b\n"}}, c.git);
        c.change(repo);
        const SeparateAnswers separate = ask_separately(repo.path());
        ASSERT_EQ(separate.dirty, c.dirty) << c.name;

        const RepoGitFacts facts = ask_repo_git_facts(repo.path());
        EXPECT_EQ(facts.branch, separate.branch) << c.name;
        EXPECT_EQ(facts.head, separate.head) << c.name;
        // Only Dirty is told apart here; any other state of the worktree counts as not dirty.
        EXPECT_EQ(facts.worktree == snapshot::WorktreeState::Dirty, separate.dirty) << c.name;
        EXPECT_EQ(facts.modified_files, separate.modified) << c.name;
        EXPECT_EQ(facts.recent_commits.size(), c.git == FixtureRepo::Git::Commit ? 1u : 0u) << c.name;

        // The snapshot records the HEAD just read, so a difference in health can only come from
        // the worktree.
        const snapshot::Snapshot snapshot = snapshot_at(repo.path(), separate.head);
        const SnapshotFreshness alone = snapshot_freshness(snapshot, repo.path());
        const RepoActivity activity_alone = gather_repo_activity(repo.path(), snapshot);
        // The answers without a share must be taken before this line. From here to the end of the
        // loop body, questions about this root are answered from the share, and a later "alone"
        // result would be compared with itself.
        const SharedRepoGitFacts share(repo.path());
        const SnapshotFreshness shared = snapshot_freshness(snapshot, repo.path());
        const RepoActivity activity_shared = gather_repo_activity(repo.path(), snapshot);
        EXPECT_EQ(shared.snapshot_health, alone.snapshot_health) << c.name;
        EXPECT_EQ(shared.dirty_worktree, c.dirty) << c.name;
        EXPECT_EQ(shared.cache_scope, alone.cache_scope) << c.name;
        EXPECT_EQ(activity_shared.worktree_dirty, c.dirty) << c.name;
        EXPECT_EQ(activity_shared.modified_files, activity_alone.modified_files) << c.name;
        EXPECT_EQ(activity_shared.branch, activity_alone.branch) << c.name;
        EXPECT_EQ(activity_shared.recent_commits, activity_alone.recent_commits) << c.name;
    }
}

TEST(RepoGitFacts, TheShareAnswersForItsRootUntilItEnds) {
    FixtureRepo repo({{"a.ts", "a\n"}}, FixtureRepo::Git::Commit);
    // No commit is recorded, so staleness plays no part and the health below depends on the
    // worktree alone.
    const snapshot::Snapshot snapshot = snapshot_at(repo.path(), std::nullopt);
    {
        const SharedRepoGitFacts share(repo.path());
        EXPECT_EQ(snapshot_freshness(snapshot, repo.path()).snapshot_health, "fresh");
        // Asked once: a change after the answer is not seen while the share lives,
        // however the root is spelled.
        repo.write("later.ts", "x\n");
        EXPECT_EQ(snapshot_freshness(snapshot, repo.path() / "." / "").snapshot_health, "fresh");
        EXPECT_FALSE(gather_repo_activity(repo.path(), snapshot).worktree_dirty);

        // The share answers for its own root only: another repository is asked directly, and its
        // untracked file is seen.
        FixtureRepo other({{"b.ts", "b\n"}}, FixtureRepo::Git::Commit);
        other.write("new.ts", "n\n");
        EXPECT_EQ(snapshot_freshness(snapshot_at(other.path(), std::nullopt), other.path()).snapshot_health, "dirty");
    }
    // The share ended with the block, so git is asked again and later.ts, written while the share
    // was live, now shows.
    EXPECT_EQ(snapshot_freshness(snapshot, repo.path()).snapshot_health, "dirty");
    EXPECT_FALSE(shared_repo_git_facts(repo.path()).has_value());
}

TEST(ImportHubs, DistinctImportersOfEachFileRankedThenCut) {
    snapshot::Snapshot snapshot;
    snapshot.metadata.roots = {"/w/app/"};
    // One file under three spellings, imported twice by one of two importers.
    snapshot.edges = {{"src/x.ts", "src/a.ts", "import"},
                      {"/w/app/src/x.ts", "./src/a.ts", "import"},
                      {"src/y.ts", "/w/app/src/a.ts", "import"},
                      {"src/x.ts", "src/c.ts", "import"},
                      {"src/y.ts", "src/c.ts", "import"},
                      {"src/x.ts", "src/b.ts", "import"},
                      {"tests/fixtures/z.ts", "src/b.ts", "import"},
                      {"src/x.ts", "tests/fixtures/z.ts", "import"}};
    // Each of these files has one importer, enough ties to fill the list and force a cut.
    for (int i = 0; i < 40; ++i) snapshot.edges.push_back({"src/x.ts", "lib/f" + std::to_string(i) + ".ts", "import"});
    const auto hubs = import_hubs(snapshot);
    // Asserted because the lines below index into the list.
    ASSERT_EQ(hubs.size(), kActivityHubs);
    EXPECT_EQ(hubs[0], (std::pair<std::string, std::uint64_t>{"src/a.ts", 2}));
    EXPECT_EQ(hubs[1], (std::pair<std::string, std::uint64_t>{"src/c.ts", 2}));
    // Ties by path: "lib/f0.ts", "lib/f1.ts", "lib/f10.ts", ...; "src/b.ts" sorts after them and is cut.
    EXPECT_EQ(hubs[2].first, "lib/f0.ts");
    EXPECT_EQ(hubs[4].first, "lib/f10.ts");
    // In text order the ties run f0, f1, f10 to f19, f2, f20 to f29, f3, f30 to f33. That is 28
    // names, which with src/a.ts and src/c.ts make 30.
    EXPECT_EQ(hubs.back().first, "lib/f33.ts");
    // Its second importer lies under tests/fixtures and is not counted. With a count of 2 the file
    // would rank between src/a.ts and src/c.ts instead of being cut.
    EXPECT_TRUE(std::none_of(hubs.begin(), hubs.end(), [](const auto& hub) { return hub.first == "src/b.ts"; }));
}

}  // namespace
}  // namespace corv::analyzer::findings
