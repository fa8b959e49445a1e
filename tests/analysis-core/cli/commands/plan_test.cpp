// `corv plan` on small fixture repositories: the JSON, Markdown and script
// forms, the three files of --all, layout errors and targets without moves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/golden.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<FixtureFile> kButton = {
    {"src/components/Button.tsx", "export const Button = 1;\nconst a = 2;\nconst b = 3;\n"}};
const std::vector<FixtureFile> kTwoTargets = {kButton[0], {"lib/models/x.ts", "export const x = 1;\n"}};
const std::vector<FixtureFile> kPlaced = {{"src/ui/Button.tsx", "export const Button = 1;\n"}};

CliCase button_case(std::string name, std::vector<std::string> args, Expect out, Expect err = {}, int status = 0,
                    const std::vector<FixtureFile>& files = kButton) {
    return {.name = std::move(name),
            .args = std::move(args),
            .expect_stdout = std::move(out),
            .expect_stderr = std::move(err),
            .expect_status = status,
            .files = files,
            .git = true};
}

const std::vector<CliCase> kPlan = {
    button_case("json", {"--quiet", "plan", "src", "--json"}, Exactly(read_golden("plan_button.json") + "\n")),
    button_case("markdown", {"--quiet", "plan", "src"},
                Matches("(?s)^# Refactor Plan: src\n\n## Summary\n.*\\| `Button.tsx` \\| UI \\| UI \\| 3 \\| 0 \\| "
                        "Misplaced file \\|\n.*with AI Agents\\*\n\n$")),
    // Outside git the target is a directory of the current project, not a
    // project of its own.
    {.name = "target_outside_git",
     .args = {"--quiet", "plan", "src", "--json"},
     .expect_stdout = Exactly(read_golden("plan_button.json") + "\n"),
     .files = kButton},
    button_case("status_line", {"plan", "src"}, Contains("# Refactor Plan: src\n"),
                Contains("[OK] Generated plan(s): 1 target(s), 1 moves, 0 shims\n")),
    button_case("empty_layout", {"--quiet", "plan", "src", "--target-layout", ""}, Exactly(""),
                Exactly("[corv][error] Invalid --target-layout: empty spec\n"), 2),
    button_case("layout_outside_the_target", {"--quiet", "plan", "src", "--target-layout", "ui=../x"}, Exactly(""),
                Exactly("[corv][error] Invalid --target-layout entry 'ui=../x': PATH must stay inside the target\n"),
                2),
    button_case("nothing_to_move", {"plan", "src", "--json"}, Exactly("No files need reorganization in src\n"), {}, 0,
                kPlaced),
    button_case("nothing_to_move_quiet", {"--quiet", "plan", "src"}, Exactly(""), Exactly(""), 0, kPlaced),
    button_case("nothing_in_any_target", {"--quiet", "--json", "plan", "src", "lib"}, Exactly(""), Exactly(""), 0,
                kPlaced),
    button_case("nothing_in_any_target_said", {"--json", "plan", "src", "src/ui"},
                Exactly("No files need reorganization in any target\n"), {}, 0, kPlaced),
    button_case(
        "ignored_tuning_flags",
        {"--quiet", "plan", "src", "--json", "--min-coupling", "0.5", "--max-module-size", "3", "--include-tests"},
        Exactly(read_golden("plan_button.json") + "\n")),
    button_case("script_to_file", {"--quiet", "plan", "src", "--script", "-o", "r.sh"}, Exactly(""), Exactly("")),
    button_case("markdown_to_file", {"plan", "src", "-o", "r.md", "--no-open"}, Exactly("Report written to: r.md\n")),
    // Only the first target has moves: the single-target form, nothing said
    // of the second.
    button_case("second_target_without_moves", {"--quiet", "plan", "src", "src/components/none"},
                Matches("(?s)^# Refactor Plan: src\n.*with AI Agents\\*\n\n$")),
    button_case("two_targets_joined", {"--quiet", "plan", "src", "lib"},
                Matches("(?s)^# Refactor Plan: src\n.*with AI Agents\\*\n\n\n---\n\n# Refactor Plan: lib\n.*"
                        "\\| `x.ts` \\| Kernel \\| Kernel \\|.*with AI Agents\\*\n\n$"),
                {}, 0, kTwoTargets),
    button_case("two_targets_script", {"--quiet", "plan", "src", "lib", "--script"},
                Contains("echo \"Targets: 2\"\necho \"Phases: 2\"\n"), {}, 0, kTwoTargets),
};
CORV_CLI_CASES(CorvPlan, kPlan);

TEST(CorvPlanFiles, AllWritesThreeFilesAndTheScriptParses) {
    FixtureRepo repo(kButton, FixtureRepo::Git::Commit);
    const CliOutput all =
        run_cli({.args = {"plan", "src", "--all", "--no-open", "-o", "out/plan.txt"}, .cwd = repo.path().string()});
    // The output directory does not exist: the Markdown file cannot be written.
    EXPECT_EQ(all.status, 1);
    EXPECT_NE(all.stderr_text.find("[corv][error] Failed to write markdown: "), std::string::npos) << all.stderr_text;

    const CliOutput written =
        run_cli({.args = {"plan", "src", "--all", "--no-open", "-o", "plan.txt"}, .cwd = repo.path().string()});
    ASSERT_EQ(written.status, 0) << written.stderr_text;
    EXPECT_EQ(written.stdout_text, "Generated:\n  plan.md (markdown)\n  plan.json (json)\n  plan.sh (script)\n");
    EXPECT_TRUE(fs::exists(repo.path() / "plan.md"));
    EXPECT_TRUE(fs::exists(repo.path() / "plan.json"));
    EXPECT_EQ(fs::status(repo.path() / "plan.sh").permissions() & fs::perms::mask, static_cast<fs::perms>(0755));

    const CliOutput script = run_cli({.args = {"--quiet", "plan", "src", "--script"}, .cwd = repo.path().string()});
    ASSERT_EQ(script.status, 0);
    EXPECT_TRUE(script.stdout_text.ends_with("echo \"Run 'corv health' to verify structure\"\n"));
    auto checked = platform::run_process({.argv = {"bash", "-n"}, .stdin_text = script.stdout_text});
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->exit_code, 0) << checked->stderr_text;
}

}  // namespace
}  // namespace corv::testing
