// `corv plan` on small fixture repositories: the JSON, Markdown and script
// forms, the three files of --all, layout errors and targets without moves.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/process.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

// Runs `corv plan` on throwaway repositories and checks both what it prints and what its plan does
// to real code. The table covers output forms, messages and exit codes through button_case. The
// separate tests cover what one run cannot show: snapshot sharing between two runs, files written
// with their modes, and which sources move. The shim tests go furthest: they apply the plan to a
// Python package and import it, and compile a Rust crate that the plan must leave alone. Many
// cases compare against the same golden JSON, so changing kButton changes them together.
const std::vector<FixtureFile> kButton = {
    {"src/components/Button.tsx", "export const Button = 1;\nconst a = 2;\nconst b = 3;\n"}};
// Copies the entry out of kButton, which therefore has to be defined above. The second file lies
// outside `src`, so only a run that names `lib` as well plans it.
const std::vector<FixtureFile> kTwoTargets = {kButton[0], {"lib/models/x.ts", "export const x = 1;\n"}};
// The component already sits in the `ui` folder where the default layout puts it, so a plan for
// `src` has no moves.
const std::vector<FixtureFile> kPlaced = {{"src/ui/Button.tsx", "export const Button = 1;\n"}};

// The defaults describe the common case: one misplaced component, success, and no particular
// stderr. A case with other files must spell out the stderr and status arguments before them.
CliCase button_case(std::string name, std::vector<std::string> args, Expect out, Expect err = {}, int status = 0,
                    const std::vector<FixtureFile>& files = kButton) {
    // `files` is a const reference and is copied, so the shared lists are untouched. Git is
    // switched on for each case built here, which is why the case outside git is written out by
    // hand.
    return {.name = std::move(name),
            .args = std::move(args),
            .expect_stdout = std::move(out),
            .expect_stderr = std::move(err),
            .expect_status = status,
            .files = files,
            .git = true};
}

// Bad layouts end with status 2 and an empty stdout. Having nothing to move is a success with
// status 0: it prints a plain sentence, even under `--json`, and `--quiet` silences that too. The
// 3 in the Markdown row is the line count of Button.tsx. Two targets with moves are joined by a
// `---` rule in Markdown and counted in the script's header.
const std::vector<CliCase> kPlan = {
    button_case("json", {"--quiet", "plan", "src", "--json"}, Exactly(read_golden("plan_button.json") + "\n")),
    button_case("markdown", {"--quiet", "plan", "src"},
                Matches("(?s)^# Refactor Plan: `src`\n\n## Summary\n.*\\| `Button.tsx` \\| UI \\| UI \\| 3 \\| 0 \\| "
                        "Misplaced file \\|\n.*with AI Agents\\*\n\n$")),
    // Outside git the target is a directory of the current project, not a
    // project of its own.
    {.name = "target_outside_git",
     .args = {"--quiet", "plan", "src", "--json"},
     .expect_stdout = Exactly(read_golden("plan_button.json") + "\n"),
     .files = kButton},
    button_case("status_line", {"plan", "src"}, Contains("# Refactor Plan: `src`\n"),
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
                Matches("(?s)^# Refactor Plan: `src`\n.*with AI Agents\\*\n\n$")),
    button_case("two_targets_joined", {"--quiet", "plan", "src", "lib"},
                Matches("(?s)^# Refactor Plan: `src`\n.*with AI Agents\\*\n\n\n---\n\n# Refactor Plan: `lib`\n.*"
                        "\\| `x.ts` \\| Kernel \\| Kernel \\|.*with AI Agents\\*\n\n$"),
                {}, 0, kTwoTargets),
    button_case("two_targets_script", {"--quiet", "plan", "src", "lib", "--script"},
                Contains("echo \"Targets: 2\"\necho \"Phases: 2\"\n"), {}, 0, kTwoTargets),
};
CORV_CLI_CASES(CorvPlan, kPlan);

// A folder of a project, named as the target or as the current directory,
// is planned from the project's snapshot: no `.corvane/` and no cache bucket
// of the folder's own.
TEST(CorvPlanProject, AFolderIsPlannedFromTheProjectsSnapshot) {
    std::vector<FixtureFile> files = kButton;
    // The manifest marks the parent of `src` as a project, so a run started inside `src` has a
    // project root to find above it.
    files.push_back({"package.json", "{\"name\": \"p\"}\n"});
    const FixtureRepo repo(files, FixtureRepo::Git::Commit);
    const TempDir cache;
    // Both runs share one cache that starts empty, so any bucket found afterwards was made by
    // them.
    const auto plan_in = [&cache](const fs::path& cwd, const std::string& target) {
        return run_cli({.args = {"--quiet", "plan", target, "--json"},
                        .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                        .cwd = cwd.string()});
    };
    const CliOutput from_folder = plan_in(repo.path() / "src", ".");
    ASSERT_EQ(from_folder.status, 0) << from_folder.stderr_text;
    const CliOutput from_root = plan_in(repo.path(), "src");
    ASSERT_EQ(from_root.status, 0) << from_root.stderr_text;
    EXPECT_EQ(from_folder.stdout_text, from_root.stdout_text);
    // Equal output alone would not prove the point, since a separate scan of the folder could give
    // the same plan. The missing `.corvane` and the bucket count rule that out.
    EXPECT_FALSE(fs::exists(repo.path() / "src/.corvane"));
    std::size_t buckets = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(cache.path() / "projects")) {
        // The bool adds 1 for a directory and 0 for a plain file. A bucket for `src` beside the
        // project's own would bring the sum to 2.
        buckets += entry.is_directory();
    }
    EXPECT_EQ(buckets, 1U);
    // The files were committed at the start, so an empty porcelain status means git sees nothing
    // changed or added by the two runs.
    EXPECT_EQ(run_fixture_git(repo.path(), {"status", "--porcelain"}).stdout_text, "");
}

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
    // With `--all` the name given to `-o` supplies only the stem: `plan.txt` becomes `plan.md`,
    // `plan.json` and `plan.sh`, and no `.txt` is listed.
    EXPECT_EQ(written.stdout_text, "Generated:\n  plan.md (markdown)\n  plan.json (json)\n  plan.sh (script)\n");
    EXPECT_TRUE(fs::exists(repo.path() / "plan.md"));
    EXPECT_TRUE(fs::exists(repo.path() / "plan.json"));
    // The comparison covers the whole mode, so a missing execute bit fails as surely as an extra
    // write bit.
    EXPECT_EQ(fs::status(repo.path() / "plan.sh").permissions() & fs::perms::mask, static_cast<fs::perms>(0755));
    // The Markdown and JSON files are the user's: 0666 less the umask.
    const mode_t saved = ::umask(027);
    // The umask belongs to the whole process, so it is narrowed for this run alone and put back
    // before the assertion below, which could leave the test early and pass the mask on to later
    // tests.
    const CliOutput masked =
        run_cli({.args = {"plan", "src", "--all", "--no-open", "-o", "masked.txt"}, .cwd = repo.path().string()});
    ::umask(saved);
    ASSERT_EQ(masked.status, 0) << masked.stderr_text;
    for (const char* name : {"masked.md", "masked.json"}) {
        // Worked out in octal, 0666 without the bits of 027 is 0640: the group loses write and
        // others lose everything. A mode fixed in the program would not follow the umask like
        // this.
        EXPECT_EQ(fs::status(repo.path() / name).permissions() & fs::perms::mask, static_cast<fs::perms>(0640)) << name;
    }

    const CliOutput script = run_cli({.args = {"--quiet", "plan", "src", "--script"}, .cwd = repo.path().string()});
    ASSERT_EQ(script.status, 0);
    EXPECT_TRUE(script.stdout_text.ends_with("echo \"Run 'corv health' to verify structure\"\n"));
    // `bash -n` reads the script from stdin and checks its syntax without running a command, so no
    // file in the repository moves.
    auto checked = platform::run_process({.argv = {"bash", "-n"}, .stdin_text = script.stdout_text});
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->exit_code, 0) << checked->stderr_text;
}

// A package whose manifest names its main and bin files, a page that loads
// a script and a Rust crate whose root declares a module: only the files
// nothing names by path move.
TEST(CorvPlanEntryPoints, FilesNamedByManifestsPagesAndCratesStay) {
    // `src/main.js` and `src/cli.js` are named by the manifest, the latter with a leading `./`.
    // The page reaches `boot.js` through `../` and a query string, both of which must be resolved
    // to match the file. In the crate, `lib.rs` and `bin/tool.rs` are roots Cargo finds by their
    // place, and `util.rs` is found through `pub mod util`. That leaves `src/app.js` and
    // `src/helper.js`, known only through imports, which a move can rewrite.
    FixtureRepo repo({{"package.json", "{\"name\": \"fx\", \"main\": \"src/main.js\", \"bin\": {\"fx\": \"./src/cli.js\"}}\n"},
                      {"src/main.js", "import { helper } from './helper.js';\nexport function start() { return helper(); }\n"},
                      {"src/cli.js", "import { start } from './main.js';\nstart();\n"},
                      {"src/helper.js", "export function helper() { return 1; }\n"},
                      {"src/app.js", "import { helper } from './helper.js';\nexport const app = helper();\n"},
                      {"web/index.html", "<html><body><script src=\"../boot.js?v=2\"></script></body></html>\n"},
                      {"boot.js", "import { app } from './src/app.js';\nconsole.log(app);\n"},
                      {"crate/Cargo.toml", "[package]\nname = \"fxcrate\"\nversion = \"0.1.0\"\n"},
                      {"crate/src/lib.rs", "pub mod util;\npub fn run() {}\n"},
                      {"crate/src/util.rs", "pub fn u() {}\n"},
                      {"crate/src/bin/tool.rs", "fn main() {}\n"},
                      {"README.md", "# fx\n"}},
                     FixtureRepo::Git::Commit);
    const CliOutput plan = run_cli({.args = {"--quiet", "plan", "--json"}, .cwd = repo.path().string()});
    ASSERT_EQ(plan.status, 0) << plan.stderr_text;
    std::vector<std::string> moved;
    const nlohmann::json parsed = nlohmann::json::parse(plan.stdout_text);
    for (const nlohmann::json& move : parsed.at("moves")) {
        moved.push_back(move.at("source").get<std::string>());
    }
    // Sorting makes the check about which files move and not about the order in which the plan
    // lists them.
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(moved, (std::vector<std::string>{"src/app.js", "src/helper.js"}));
}

// A module used by four files of a Python package, which the plan shims,
// and of a Rust crate, which stays.
const std::vector<FixtureFile> kPythonPackage = [] {
    // The four importers use only `shout`. `whisper` has no user in the package, so the test can
    // ask whether the shim also passes on a name that no importer needed.
    std::vector<FixtureFile> files = {
        {"pyproject.toml", "[project]\nname = \"pkg\"\n"},
        {"pkg/__init__.py", ""},
        {"pkg/utils/__init__.py", ""},
        {"pkg/utils/strings.py", "def shout(text):\n    return text.upper()\n\n\ndef whisper(text):\n    return text.lower()\n"},
    };
    // Each literal becomes a std::string so that `+` can join it into the path and the source text
    // below.
    for (const std::string name : {"a", "b", "c", "d"}) {
        files.push_back({"pkg/" + name + ".py",
                         "from pkg.utils.strings import shout\n\n\ndef run():\n    return shout(\"" + name + "\")\n"});
    }
    return files;
}();

const std::vector<FixtureFile> kRustCrate = [] {
    // The module chain runs from `lib.rs` through `models/mod.rs` to `user.rs`, and the four users
    // name it as `crate::models::user`. Moving any link breaks both the declarations and these
    // paths.
    std::vector<FixtureFile> files = {
        {"Cargo.toml", "[package]\nname = \"shop\"\nversion = \"0.1.0\"\nedition = \"2021\"\n"},
        {"src/lib.rs", "pub mod models;\npub mod a;\npub mod b;\npub mod c;\npub mod d;\n"},
        {"src/models/mod.rs", "pub mod user;\n"},
        {"src/models/user.rs",
         "pub struct User {\n    pub name: String,\n}\n\npub fn make(name: &str) -> User {\n"
         "    User { name: name.to_string() }\n}\n"},
    };
    for (const std::string name : {"a", "b", "c", "d"}) {
        files.push_back({"src/" + name + ".rs", "use crate::models::user::{make, User};\n\npub fn run() -> User {\n"
                                                "    make(\"" + name + "\")\n}\n"});
    }
    return files;
}();

// Runs `corv plan <target> --json` and does what its shims ask: each shimmed
// file moves to its new path and the shim takes its old place. Returns the
// new paths.
std::vector<std::string> apply_shims(const FixtureRepo& repo, const std::string& target) {
    const CliOutput plan = run_cli({.args = {"--quiet", "plan", target, "--json"}, .cwd = repo.path().string()});
    // A function that returns a value cannot use ASSERT, so a failed plan is recorded here and the
    // run goes on; output that is not JSON then makes the parse throw.
    EXPECT_EQ(plan.status, 0) << plan.stderr_text;
    const nlohmann::json parsed = nlohmann::json::parse(plan.stdout_text);
    std::vector<std::string> moved;
    for (const nlohmann::json& shim : parsed.at("shims")) {
        const fs::path old_path = repo.path() / shim.at("old_path").get<std::string>();
        const fs::path new_path = repo.path() / shim.at("new_path").get<std::string>();
        fs::create_directories(new_path.parent_path());
        // The order is fixed. The rename needs the parent folder made above, and it must come
        // before the shim is written, because opening the old path for output first would truncate
        // the module itself.
        fs::rename(old_path, new_path);
        // The stream is a temporary that closes at the end of this statement, so the shim is on
        // disk before anything tries to import it.
        std::ofstream(old_path) << shim.at("code").get<std::string>() << "\n";
        moved.push_back(shim.at("new_path").get<std::string>());
    }
    return moved;
}

// Gives assertions something to print in either case: both output streams if the process ran, or
// the error message if it could not be started.
std::string process_failure(const Result<platform::ProcessResult>& ran) {
    return ran ? ran->stdout_text + ran->stderr_text : ran.error().message;
}

TEST(CorvPlanShims, PythonImportersStillImport) {
    FixtureRepo repo(kPythonPackage, FixtureRepo::Git::Commit);
    // Only the shared module gets a shim, and it keeps its `utils` subfolder below `infra`.
    // apply_shims adds no `__init__.py` there, so importing through the new folders rests on
    // Python 3's namespace packages.
    ASSERT_EQ(apply_shims(repo, "pkg"), std::vector<std::string>{"pkg/infra/utils/strings.py"});
    // `run` in `pkg.a` calls `shout("a")`, giving 'A' through an importer that was not edited.
    // `whisper` is then imported from the old path directly and turns 'B' into 'b'.
    const auto ran = platform::run_process(
        {.argv = {"python3", "-c", "from pkg.a import run\nfrom pkg.utils.strings import whisper\n"
                                   "assert run() == 'A' and whisper('B') == 'b'"},
         .cwd = repo.path().string()});
    ASSERT_TRUE(ran) << ran.error().message;
    EXPECT_EQ(ran->exit_code, 0) << process_failure(ran);
}

// A Rust module file is found by its parent's `mod` declaration: moved, the
// crate no longer builds, and no shim can stand in. The plan leaves every
// one where it is, and the crate builds as it did.
TEST(CorvPlanShims, RustModuleFilesStay) {
    FixtureRepo repo(kRustCrate, FixtureRepo::Git::Commit);
    const CliOutput plan = run_cli({.args = {"plan", "src", "--json"}, .cwd = repo.path().string()});
    ASSERT_EQ(plan.status, 0) << plan.stderr_text;
    EXPECT_EQ(plan.stdout_text, "No files need reorganization in src\n");
    const auto rustc = platform::run_process({.argv = {"rustc", "--version"}});
    // The plan has already been checked by this point, so a machine without rustc skips only the
    // compile. Both a failed start and a non-zero exit count as having no compiler.
    if (!rustc || !rustc->success()) GTEST_SKIP() << "rustc is not on PATH: the crate is not compiled";
    // rustc does not read Cargo.toml, so the edition and crate name are repeated from it.
    // Compiling `src/lib.rs` alone pulls in the other modules through their `mod` declarations, so
    // a module file out of place would stop the build.
    const auto built = platform::run_process({.argv = {"rustc", "--edition", "2021", "--crate-type", "lib",
                                                       "--crate-name", "shop", "--out-dir", "target", "src/lib.rs"},
                                              .cwd = repo.path().string()});
    ASSERT_TRUE(built) << built.error().message;
    EXPECT_EQ(built->exit_code, 0) << process_failure(built);
}

}  // namespace
}  // namespace corv::testing
