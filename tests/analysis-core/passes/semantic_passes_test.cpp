// The driver: the five passes run in order on one set of facts, a failing
// pass is one warning and the next pass still runs, and sources resolve
// against the scanned roots wherever the process was started.
#include <gtest/gtest.h>

#include <filesystem>

#include "passes/later_passes.h"
#include "tests/analysis-core/passes/semantic_fixture.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;
using semantic::record;

struct Ran {
    snapshot::SemanticFacts facts;
    std::string warnings;
};

Ran run(const std::vector<snapshot::FileAnalysis>& files, const fs::path& root) {
    ::testing::internal::CaptureStderr();
    snapshot::SemanticFacts facts = run_semantic_passes(files, root, {root});
    return {std::move(facts), ::testing::internal::GetCapturedStderr()};
}

TEST(RunSemanticPasses, EmptyFileListGivesEmptyFacts) {
    corv::testing::TempDir repo;
    const Ran ran = run({}, repo.path());
    EXPECT_EQ(ran.facts, snapshot::SemanticFacts{});
    EXPECT_EQ(ran.warnings, "");
}

TEST(RunSemanticPasses, AFailingPassIsReportedAndTheNextOnesRun) {
    corv::testing::TempDir repo;
    repo.write("a.sh", "echo $HOME\n");
    repo.write("b.sh", "echo $USER\n");
    repo.write("Makefile", ".PHONY: all\nall:\n\techo\n");
    const std::vector<snapshot::FileAnalysis> files = {
        record("a.sh", "shell"), record("b.sh", "shell"), record("x/../c.sh", "shell", {{"usage"}}),
        record("Makefile", "makefile", {{"all", "target"}}), record("gone.mk", "make")};
    const Ran ran = run(files, repo.path());
    EXPECT_EQ(
        ran.warnings,
        "[corvane][warn] semantic: ShellSemantics aborted: parent-dir traversal in semantic input path: x/../c.sh\n"
        "[corvane][warn] semantic: MakeSemantics aborted: canonicalize semantic input path gone.mk\n");
    EXPECT_EQ(ran.facts.env_contracts.size(), 2u);
    EXPECT_TRUE(ran.facts.reachability.reached_symbols.contains("Makefile::all"));
    // The Rust pass still runs and reaches the shell catalogue tag.
    EXPECT_TRUE(ran.facts.reachability.reached_symbols.contains("x/../c.sh::usage"));
}

TEST(RunSemanticPasses, SourcesResolveAgainstTheRootsNotTheWorkingDirectory) {
    corv::testing::TempDir repo;
    corv::testing::TempDir elsewhere;
    repo.write("app.py", "import os\nKEY = os.environ['API_KEY']\n");
    const std::vector<snapshot::FileAnalysis> files = {record("app.py", "python")};
    const fs::path started = fs::current_path();
    const Ran here = run(files, repo.path());
    fs::current_path(elsewhere.path());
    const Ran there = run(files, repo.path());
    fs::current_path(started);
    ASSERT_EQ(here.facts.env_contracts.size(), 1u);
    EXPECT_EQ(here.facts, there.facts);
    EXPECT_EQ(there.warnings, "");
}

}  // namespace
}  // namespace corv::analyzer
