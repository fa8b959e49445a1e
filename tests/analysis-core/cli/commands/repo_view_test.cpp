// `corv repo-view` answers from the project's snapshot with the overview
// document the MCP tool gives (built here in-process from the saved
// snapshot): no rescan while the snapshot is fresh, one after an edit, a
// first scan without a snapshot and a refusal under --no-scan.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "artifacts/repo_view.h"
#include "snapshot/snapshot_store.h"
#include "tests/support/cli_runner.h"
#include "tests/support/scoped_env.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::vector<FixtureFile> kRepo = {
    {"package.json", "{\"name\":\"fixture\",\"main\":\"src/main.ts\"}\n"},
    {"src/a.ts", "export const a = 1;\nexport function unused() {}\n"},
    {"src/main.ts", "import { a } from './a';\nconsole.log(a);\n"},
};

struct Project {
    FixtureRepo repo{kRepo, FixtureRepo::Git::Commit};
    TempDir cache;

    CliOutput corv(std::vector<std::string> args) const {
        return run_cli({.args = std::move(args), .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                        .cwd = repo.path().string()});
    }
    json saved_document() const {
        ScopedEnv cache_env("CORV_CACHE_DIR", cache.path().string());
        const fs::path root = fs::canonical(repo.path());
        Result<snapshot::Snapshot> saved = snapshot::load_snapshot(root);
        EXPECT_TRUE(saved);
        return saved ? analyzer::repo_view_document(*saved, root) : json();
    }
};

TEST(RepoViewCommand, AnswersFromTheFreshSnapshotWithoutAScan) {
    Project project;
    ASSERT_EQ(project.corv({"scan"}).status, 0);
    const json before = project.saved_document();

    const CliOutput out = project.corv({"repo-view"});
    ASSERT_EQ(out.status, 0) << out.stderr_text;
    EXPECT_EQ(json::parse(out.stdout_text), before);
    EXPECT_EQ(out.stderr_text, "");
    // The snapshot it rests on is the one saved by the scan, not a new one.
    EXPECT_EQ(project.saved_document()["snapshot"], before["snapshot"]);
    EXPECT_EQ(before["summary"]["files"], 3);
}

TEST(RepoViewCommand, RescansWhenTheFreshnessTestSaysSo) {
    Project project;
    // No snapshot yet: the first scan, then the answer.
    const CliOutput first = project.corv({"repo-view"});
    ASSERT_EQ(first.status, 0) << first.stderr_text;
    EXPECT_NE(first.stderr_text.find("No snapshot found"), std::string::npos);
    EXPECT_EQ(json::parse(first.stdout_text), project.saved_document());

    project.repo.write("src/b.ts", "export const b = 2;\n");
    const CliOutput edited = project.corv({"repo-view", project.repo.path().string()});
    ASSERT_EQ(edited.status, 0) << edited.stderr_text;
    EXPECT_EQ(json::parse(edited.stdout_text)["summary"]["files"], 4);
    EXPECT_EQ(json::parse(edited.stdout_text), project.saved_document());
}

TEST(RepoViewCommand, NoScanWithoutASnapshotIsAnError) {
    Project project;
    const CliOutput out = project.corv({"--no-scan", "repo-view"});
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.stdout_text, "");
    EXPECT_NE(out.stderr_text.find("No snapshot found and --no-scan is set."), std::string::npos) << out.stderr_text;
}

}  // namespace
}  // namespace corv::testing
