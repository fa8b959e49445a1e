// The generated refactor script, run for real with bash on fixture git
// repositories: hostile file names stay names, dry runs change nothing, and
// the script refuses to start where its moves cannot be made.
#include "findings/refactor_plan/plan_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "findings/refactor_plan/plan_builder.h"
#include "platform/process.h"
#include "snapshot/new_file_analysis.h"
#include "tests/support/file_text.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

namespace fs = std::filesystem;
using testing::FixtureFile;
using testing::FixtureRepo;

// Turns plans for small fixture trees into bash scripts, runs them in git repositories and judges
// them by exit code, output and the files left behind. Fixture files become a snapshot, the
// builder makes a plan from it, the plan is written as a script, and run_script starts it with the
// chosen directory as working directory. The name here carries a space, a single quote and a
// command substitution; if a shell step expanded it, a file called pwned would appear, which the
// tests look for.
const std::string kHostile = "src/components/a b'$(touch pwned).tsx";

// The work tree (committed) and the snapshot a scan of it would give: every
// file, the edges, and `Button`'s export.
snapshot::Snapshot snapshot_of(const std::vector<FixtureFile>& files,
                               const std::vector<std::pair<std::string, std::string>>& edges) {
    snapshot::Snapshot snapshot;
    for (const FixtureFile& file : files) {
        snapshot::FileAnalysis analysis = new_file_analysis(file.path);
        analysis.loc = 1;
        // Button is the one kind of file given an export, so it alone can get a shim; a file
        // without exports gets none however many import it.
        if (file.path.ends_with("Button.tsx")) analysis.exports.emplace_back().name = "Button";
        snapshot.files.push_back(std::move(analysis));
    }
    for (const auto& [from, to] : edges) snapshot.edges.push_back({from, to, "import"});
    return snapshot;
}

// The import statements in these files do not reach the builder, which is given the snapshot. The
// importers it counts come from button_edges, so the two loops must name the same files.
std::vector<FixtureFile> button_files() {
    std::vector<FixtureFile> files = {{"src/components/Button.tsx", "export const Button = 1;\n"},
                                      {kHostile, "export const x = 1;\n"}};
    for (int i = 0; i < 4; ++i)
        files.push_back({"src/app/hooks/use" + std::to_string(i) + ".ts", "import '../components/Button';\n"});
    return files;
}

std::vector<std::pair<std::string, std::string>> button_edges() {
    std::vector<std::pair<std::string, std::string>> edges;
    for (int i = 0; i < 4; ++i)
        edges.emplace_back("src/app/hooks/use" + std::to_string(i) + ".ts", "src/components/Button.tsx");
    return edges;
}

// The script works on the directory it is started in, so cwd picks the repository. A script that
// exits non-zero still yields a result for the caller to check; the exception is for a run that
// gives no result.
platform::ProcessResult run_script(const fs::path& script, const fs::path& cwd, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"bash", script.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto result = platform::run_process({.argv = argv,
                                         .cwd = cwd.string(),
                                         .env_set = testing::fixture_git_environment(cwd),
                                         .timeout = std::chrono::seconds(60)});
    if (!result) throw std::runtime_error("bash did not start");
    return *result;
}

using corv::testing::read_text;

// Members are initialised in the order declared, and later ones read earlier ones: files feeds
// repo and plan, elsewhere feeds script. Moving one above its source would read a member before it
// exists. The script lies outside the repository, so the work tree holds nothing but the fixture
// and what the script did.
struct ButtonRepo : ::testing::Test {
    std::vector<FixtureFile> files = button_files();
    FixtureRepo repo{files, FixtureRepo::Git::Commit};
    RefactorPlan plan = *build_refactor_plan(snapshot_of(files, button_edges()), "src", std::nullopt).plan;
    testing::TempDir elsewhere;
    fs::path script = elsewhere.path() / "refactor.sh";

    void SetUp() override { ASSERT_TRUE(write_refactor_plan_script(plan, script)); }
    fs::path at(const std::string& relative) const { return repo.path() / relative; }
};

TEST_F(ButtonRepo, MovesHostileNamesAndWritesTheShim) {
    const platform::ProcessResult run = run_script(script, repo.path(), {});
    ASSERT_EQ(run.exit_code, 0) << run.stdout_text << run.stderr_text;
    EXPECT_TRUE(fs::exists(at("src/ui/components/a b'$(touch pwned).tsx")));
    // Had the shell run the $(...) in the name, touch would have left this file in the repository.
    EXPECT_FALSE(fs::exists(at("pwned")));
    EXPECT_FALSE(fs::exists(at(kHostile)));
    EXPECT_EQ(read_text(at("src/ui/components/Button.tsx")), "export const Button = 1;\n");
    // The old path exists again after its move, now holding the shim. The import path counts from
    // src/components: one step up to src, then down to ui/components/Button.
    EXPECT_EQ(read_text(at("src/components/Button.tsx")),
              "// Shim for backward compatibility\nexport { Button } from '../ui/components/Button';\n");
    EXPECT_NE(run.stdout_text.find("[RUN] git mv -- src/components/Button.tsx src/ui/components/Button.tsx\n"), std::string::npos);
}

TEST_F(ButtonRepo, DryRunChangesNothing) {
    const platform::ProcessResult run = run_script(script, repo.path(), {"--dry"});
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    EXPECT_TRUE(fs::exists(at(kHostile)));
    EXPECT_FALSE(fs::exists(at("src/ui")));
    EXPECT_EQ(read_text(at("src/components/Button.tsx")), "export const Button = 1;\n");
    EXPECT_NE(run.stdout_text.find("[DRY] write shim 'src/components/Button.tsx'\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(at("pwned")));
}

TEST_F(ButtonRepo, PhaseFilterRunsOnePhaseWithoutShims) {
    const platform::ProcessResult run = run_script(script, repo.path(), {"1"});
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    EXPECT_TRUE(fs::exists(at("src/ui/components/Button.tsx")));
    // A run limited to phase 1 writes no shim, so the old path is simply gone after the move; the
    // full run fills it again.
    EXPECT_FALSE(fs::exists(at("src/components/Button.tsx")));
}

TEST_F(ButtonRepo, RefusesWhereTheMovesCannotBeMade) {
    // Outside any work tree.
    platform::ProcessResult run = run_script(script, elsewhere.path(), {});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.stderr_text.find("Refusing to run: not inside a git work tree:"), std::string::npos)
        << run.stderr_text;
    // Another repository, where the sources are missing.
    FixtureRepo other({{"README.md", "x\n"}}, FixtureRepo::Git::Commit);
    run = run_script(script, other.path(), {});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.stderr_text.find("Refusing to run: source does not exist: src/components/"), std::string::npos)
        << run.stderr_text;
    EXPECT_FALSE(fs::exists(other.path() / "src"));
    // A target that already exists: nothing at all is moved.
    repo.write("src/ui/components/Button.tsx", "taken\n");
    run = run_script(script, repo.path(), {});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.stderr_text, "Refusing to run: target already exists: src/ui/components/Button.tsx\n");
    // The other move's source is untouched and, as checked below, nothing was printed to stdout:
    // targets are checked before the first move, not move by move.
    EXPECT_TRUE(fs::exists(at(kHostile)));
    EXPECT_EQ(run.stdout_text, "");
}

TEST(RefactorScript, TwoMovesToOneTargetAreRefused) {
    const std::vector<FixtureFile> files = {{"src/a/components/Card.tsx", "1\n"}, {"src/b/components/Card.tsx", "2\n"}};
    FixtureRepo repo(files, FixtureRepo::Git::Commit);
    // The builder keeps such moves apart; a plan edited by hand may not.
    RefactorPlan plan = *build_refactor_plan(snapshot_of(files, {}), "src", std::nullopt).plan;
    // The plan stores its moves twice, in the flat list and inside the phases; both copies are
    // changed so that they still agree whichever one is read.
    for (RefactorMove& move : plan.moves) move.target = "src/ui/Card.tsx";
    for (RefactorPhase& phase : plan.phases) {
        for (RefactorMove& move : phase.moves) move.target = "src/ui/Card.tsx";
    }
    ASSERT_TRUE(write_refactor_plan_script(plan, repo.path() / "refactor.sh"));
    const platform::ProcessResult run = run_script(repo.path() / "refactor.sh", repo.path(), {});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.stderr_text, "Refusing to run: two moves share the target src/ui/Card.tsx\n");
    EXPECT_TRUE(fs::exists(repo.path() / "src/a/components/Card.tsx"));
}

TEST(RefactorScript, LeadingDashNamesStayNames) {
    // The files lie in the root, so their paths begin with the dash itself and a command could
    // read them as options; a directory in front would hide the case.
    const std::vector<FixtureFile> files = {{"-rf.tsx", "1\n"}, {"--help.tsx", "2\n"}};
    FixtureRepo repo(files, FixtureRepo::Git::Commit);
    const RefactorPlan plan = *build_refactor_plan(snapshot_of(files, {}), ".", std::nullopt).plan;
    testing::TempDir scripts;
    ASSERT_TRUE(write_refactor_plan_script(plan, scripts.path() / "refactor.sh"));
    EXPECT_EQ(fs::status(scripts.path() / "refactor.sh").permissions() & fs::perms::mask, static_cast<fs::perms>(0755));
    const platform::ProcessResult run = run_script(scripts.path() / "refactor.sh", repo.path(), {});
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    EXPECT_TRUE(fs::exists(repo.path() / "ui/-rf.tsx"));
    EXPECT_TRUE(fs::exists(repo.path() / "ui/--help.tsx"));
}

TEST(RefactorScript, MultiTargetScriptParsesAndNumbersPhasesAcrossPlans) {
    const std::vector<FixtureFile> files = {{"a/models/x.ts", "1\n"}, {"b/components/y.tsx", "2\n"}};
    const snapshot::Snapshot snapshot = snapshot_of(files, {});
    std::vector<RefactorPlan> plans = {*build_refactor_plan(snapshot, "a", std::nullopt).plan,
                                       *build_refactor_plan(snapshot, "b", std::nullopt).plan};
    plans[1].target = "b\n$(x)";
    const std::string text = render_multi_target_refactor_script(plans);
    // A line break shows escaped: in the comment as text, in the command as bash's $'…'.
    EXPECT_NE(text.find("#   - b\\n$(x)\n"), std::string::npos);
    // Functions are numbered through all plans while the heading keeps the plan's own number: the
    // second plan's phase 1 becomes phase_2 but still prints Phase 1. Inside $'...' bash does no
    // command substitution, so $(x) stays text.
    EXPECT_NE(text.find("phase_2 () {\n    printf '%b=== [%s] %s ===%b\\n' \"${GREEN}\" $'b\\n$(x)' 'Phase 1: LOW Risk'"),
              std::string::npos);
    testing::TempDir dir;
    const fs::path script = dir.path() / "multi.sh";
    std::ofstream(script) << text;
    // With -n bash reads the script for syntax without running its commands, so no repository is
    // needed.
    auto checked = platform::run_process({.argv = {"bash", "-n", script.string()}});
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->exit_code, 0) << checked->stderr_text;
}

// Shim code reaches its file unchanged; two plans shimming one old path
// write it once, with the first plan's code.
TEST(RefactorScript, ShimsWrittenVerbatimOncePerPath) {
    const std::vector<FixtureFile> files = {{"src/x/a.ts", "1\n"}};
    FixtureRepo repo(files, FixtureRepo::Git::Commit);
    RefactorPlan first = *build_refactor_plan(snapshot_of(files, {}), "src", std::nullopt).plan;
    RefactorPlan second = first;
    // Both plans would otherwise carry the same move of src/x/a.ts, and the script refuses moves
    // that share a target.
    second.phases.clear();
    // The code holds what a shell would alter if it were not quoted: backticks, a variable, a
    // single quote and a backslash followed by n, besides real line breaks.
    first.shims = {{.old_path = "src/x/a.ts",
                    .new_path = "src/infra/a.ts",
                    .symbols = {},
                    .importer_count = 4,
                    .code = "// `$HOME` it's \\n\nexport * from '../infra/a';"}};
    second.shims = {{.old_path = "src/x/a.ts", .new_path = "", .symbols = {}, .importer_count = 4, .code = "second"}};
    ASSERT_TRUE(write_multi_target_refactor_script({first, second}, repo.path() / "refactor.sh"));
    const platform::ProcessResult run = run_script(repo.path() / "refactor.sh", repo.path(), {});
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    // The file gains one line break at its end; the backslash and n are still two characters, and
    // nothing of the second plan's code appears.
    EXPECT_EQ(read_text(repo.path() / "src/x/a.ts"), "// `$HOME` it's \\n\nexport * from '../infra/a';\n");
}

}  // namespace
}  // namespace corv::analyzer::findings
