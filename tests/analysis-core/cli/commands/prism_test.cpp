// `corv prism` on a small repository: framings that match nothing and ones
// that match its files, as JSON and Markdown, and the usage error.
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

const std::vector<FixtureFile> kRepo = {
    {"src/auth.ts", "export const login = 1;\n"},
    {"src/user.ts", "import { login } from './auth';\nexport const authUser = login;\n"},
    {"src/auth.test.ts", "import { login } from './auth';\n"},
};

CliCase prism_case(std::string name, std::vector<std::string> args, Expect out, Expect err, int status = 0) {
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = std::move(out),
            .expect_stderr = std::move(err), .expect_status = status, .files = kRepo};
}

// The five axes in their order; with no file matched, the unknown cache
// scope bumps the drift risk to 1 and nothing else scores.
const std::string kAxesInOrder =
    "(.|\n)*\"axis\": \"spread\"(.|\n)*\"axis\": \"runtime_centrality\"(.|\n)*\"axis\": \"authority_diversity\""
    "(.|\n)*\"axis\": \"drift_risk\"(.|\n)*\"axis\": \"closure_evidence\"(.|\n)*";

const std::vector<CliCase> kPrism = {
    prism_case("one_framing_after_merging", {"prism", "-t", "auth", "-t", " auth "}, Exactly(""),
               Contains("prism requires at least two task framings. Usage: corv prism --task \"auth\" --task \"auth core\""),
               1),
    prism_case("framings_without_files_json", {"--json", "prism", "-t", "ui", "-t", "ok", "--no-sorrel"},
               Matches("^\\{\n  \"schema_version\": \"corvane.prism.v1.1\",\n  \"project_root\": \".+\",\n"
                       "  \"tasks\": \\[\n    \"ui\",\n    \"ok\"\n  \\],\n  \"total_score\": 1,\n"
                       "  \"band\": \"0\\.\\.4: no corpus entry\"," + kAxesInOrder + "\\}\n$"),
               Contains("No files matched task description above threshold.\n")),
    prism_case("framings_with_files_json", {"--json", "prism", "-t", "auth login", "-t", "user", "--no-sorrel"},
               Matches("(.|\n)*\"file_count\": 3,(.|\n)*\"src/auth\\.test\\.ts\",(.|\n)*\"src/user\\.ts\"(.|\n)*"),
               Matches("(.|\n)*")),
    prism_case("markdown", {"prism", "-t", "auth", "-t", "user", "--no-sorrel", "--limit", "0"},
               Contains("## Axes\n"), Matches("(.|\n)*")),
    // Without --no-sorrel each framing's pack carries the outside tool's rows.
    {.name = "memory_rows_from_the_tool",
     .args = {"--json", "prism", "-t", "auth login", "-t", "user"},
     .env = {{"CORV_SORREL_MODE", "cli"},
             {"CORV_SORREL_BINARY", std::string(CORV_TEST_SOURCE_DIR) + "/tests/support/fake_sorrel.py"}},
     .expect_stdout = Matches("(?s)\"authority labels: [^\"]*sorrel_operator.*\"memory_entry_count\": 1,"),
     .expect_stderr = Matches("(?s).*"),
     .files = kRepo},
};
CORV_CLI_CASES(CorvPrism, kPrism);

}  // namespace
}  // namespace corv::testing
