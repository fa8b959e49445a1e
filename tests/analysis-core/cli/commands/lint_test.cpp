// `corv lint` as CI runs it: the clean answer with and without a spinner,
// invalid roots, the SARIF document alone on stdout, and --fail on a
// TypeScript finding.
#include <string>
#include <utility>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

const std::vector<FixtureFile> kClean = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/main.ts", "const x = 1;\nconsole.log(x);\n"},
};

const std::vector<FixtureFile> kTsIgnore = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/main.ts", "// @ts-ignore\nconst x: number = 'a';\nconsole.log(x);\n"},
};

CliCase lint_case(std::string name, std::vector<std::string> args, std::vector<FixtureFile> files, Expect out,
                  Expect err, int status = 0) {
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = std::move(out),
            .expect_stderr = std::move(err), .expect_status = status, .files = std::move(files)};
}

const std::vector<CliCase> kCases = {
    lint_case("clean", {"lint"}, kClean, Exactly(""), Matches("\\[OK\\] No issues found\n$")),
    lint_case("clean_json", {"--json", "lint"}, kClean, Exactly("[corv][lint] No issues found\n"), Expect{}),
    lint_case("invalid_root", {"lint", "does-not-exist"}, kClean, Exactly(""),
              Exactly("[corv][lint] Invalid root path(s):\n  - does-not-exist\n"), 2),
    lint_case("invalid_root_quiet", {"--quiet", "lint", "does-not-exist"}, kClean, Exactly(""), Exactly(""), 2),
    lint_case("sarif_only_on_stdout", {"lint", "--sarif"}, kClean,
              Matches("^\\{\n  \"\\$schema\": \"https://json\\.schemastore\\.org/sarif-2\\.1\\.0\\.json\",\n(?s).*"
                      "\"name\": \"corvane\",\n.*\"id\": \"duplicate-export\".*\"id\": \"missing-handler\".*"
                      "\"id\": \"unused-handler\".*\"id\": \"dead-export\".*\"id\": \"circular-import\".*"
                      "\"id\": \"ghost-event\".*\"id\": \"orphan-listener\".*\"version\": \"0\\.12\\.4\"\n.*"
                      "\"version\": \"2\\.1\\.0\"\n\\}\n$"),
              Expect{}),
    lint_case("deep_fail", {"lint", "--deep", "--fail"}, kTsIgnore, Exactly(""),
              Matches("\\[corv\\]\\[lint\\] 1 TypeScript lint issue\\(s\\)\n  - .*src/main\\.ts:1:4 @ts-ignore(?s).*"
                      "\\[!\\] Found 1 issue\\(s\\)\n$"),
              1),
    lint_case("deep_without_fail", {"--json", "lint", "--deep"}, kTsIgnore, Exactly("[corv][lint] Found 1 issue(s)\n"),
              Contains("1 TypeScript lint issue(s)"), 0),
};

CORV_CLI_CASES(LintCommand, kCases);

// `--sarif` and `--fail` are lint's options wherever they stand before or
// after its word; with no command word they stay the legacy set's.
TEST(LintOptions, SamePlaceBeforeAndAfterTheWord) {
    const FixtureRepo repo(kTsIgnore, FixtureRepo::Git::None);
    const TempDir cache;
    const auto corv = [&](std::vector<std::string> args) {
        return run_cli({.args = std::move(args), .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                        .cwd = repo.path().string()});
    };
    for (const auto& [before, after] : std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>{
             {{"--sarif", "lint"}, {"lint", "--sarif"}},
             {{"--fail", "lint", "--deep"}, {"lint", "--deep", "--fail"}},
             {{"--fail", "--sarif", "lint", "--deep"}, {"lint", "--deep", "--sarif", "--fail"}},
         }) {
        const CliOutput first = corv(before);
        const CliOutput second = corv(after);
        SCOPED_TRACE(::testing::PrintToString(before));
        EXPECT_EQ(first.stdout_text, second.stdout_text);
        EXPECT_EQ(first.status, second.status);
    }
    EXPECT_EQ(corv({"--fail", "lint", "--deep"}).status, 1);
    const CliOutput legacy = corv({"--sarif"});
    EXPECT_EQ(legacy.status, 0) << legacy.stderr_text;
    EXPECT_TRUE(legacy.stdout_text.starts_with("{\n  \"$schema\": ")) << legacy.stdout_text.substr(0, 200);
}

}  // namespace
}  // namespace corv::testing
