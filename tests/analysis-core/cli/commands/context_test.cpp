// `corv context`: the empty pack without a snapshot, the output forms, a
// scope error, --fail-stale after a new commit, and memory rows from the
// fake outside tool over its command line and its MCP server.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

// One script stands in for both tools: fake_env names it as the command line binary and as the MCP
// binary, and the mode picks the transport. The path starts from CORV_TEST_SOURCE_DIR because corv
// runs with a temporary project as its working directory.
const std::string kFake = std::string(CORV_TEST_SOURCE_DIR) + "/tests/support/fake_sorrel.py";
// context_case copies this list while kContext is being initialised. Namespace-scope objects in
// one source file are initialised in order of definition, so this one has to stay above the table.
const std::vector<FixtureFile> kRepo = {{"src/a.ts", "export const a = 1;\n"}};

// Builds a case that runs in a git repository holding kRepo, with exit status 0 unless the caller
// says otherwise. Cases that need other files, a working directory or no git spell out their
// CliCase instead. The designated initialisers must follow the member order of CliCase.
CliCase context_case(std::string name, std::vector<std::string> args, Expect out, Expect err, int status = 0) {
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = std::move(out),
            .expect_stderr = std::move(err), .expect_status = status, .files = kRepo, .git = true};
}

// The first two cases have no git repository, hence `<no-branch>`, and --no-scan leaves them an
// empty pack. For the output form, --full alone gives JSON, --full --markdown gives the long pack,
// --markdown alone gives the pill, and --json wins over --markdown. An unknown scope exits with 2,
// while `path:lib/` is valid but matches nothing in kRepo, so it only warns and exits with 0. A
// stderr of `(?s).*` accepts any text, since (?s) lets the dot match newlines too.
const std::vector<CliCase> kContext = {
    {.name = "no_snapshot_pill",
     .args = {"--no-scan", "context"},
     .cwd = "proj",
     .expect_stdout = Matches("^# Corvane Context · `proj` @ `<no-branch>` · (?s).*"
                              "_0 files · 0 import edges · snapshot fresh · clean worktree_.*"
                              "- `cargo check -p corvane` \\(SemanticGuess\\).*"
                              "- \\*\\*RepoVerified\\*\\* \\(1\\) — AST \\+ git state derivation.*"
                              "\n<!-- snapshot_health: missing_snapshot -->\n$"),
     .expect_stderr = Matches("^\\[corv\\]\\[context\\] no snapshot found in \\. and --no-scan in effect; using empty "
                              "ContextPack\n\\[corv\\]\\[context\\] SORREL overlay engaged but `sorrel` CLI binary "
                              "not found on PATH; memory slice empty\\."),
     .files = {{"proj/.keep", ""}}},
    {.name = "no_snapshot_json",
     .args = {"--no-scan", "context", "--json"},
     .cwd = "proj",
     .expect_stdout = Matches("(?s)^\\{\n  \"schema_version\": \"1.0\",\n  \"project\": \\{[^}]*\\},\n  \"structural\""
                              ".*\"snapshot_health\": \"missing_snapshot\",\n    \"cache_scope\": \"MissingSnapshot\",.*"
                              "\"repo_verified\": \\[\n      \"risk.cache_scope\"\n    \\],.*\\}\n$"),
     .files = {{"proj/.keep", ""}}},
    context_case("unknown_scope", {"context", "--scope", "nope"}, Exactly(""),
                 Contains("scope not found: 'nope' is not a known selector kind or named scope.\n"
                          "Supported selector kinds: path:, tag:, import:, reach:\n"
                          "No named scopes are configured. Use explicit selector syntax, e.g. `--scope path:core/` "
                          "or `--scope path:src/agent/`.\n"),
                 2),
    context_case("full_is_json", {"context", "--full"}, Matches("^\\{\n  \"schema_version\": \"1.0\","),
                 Contains("scanning... (use --no-scan to skip)\n")),
    context_case("full_markdown", {"context", "--full", "--markdown"}, Matches("^# Corvane Context Pack\n"),
                 Matches("(?s).*")),
    context_case("full_markdown_json", {"--json", "context", "--full", "--markdown"},
                 Matches("^\\{\n  \"schema_version\""), Matches("(?s).*")),
    context_case("markdown_alone_is_pill", {"context", "--markdown"}, Matches("^# Corvane Context · "),
                 Matches("(?s).*")),
    context_case("file_narrows_scope", {"context", "--json", "--file", "src/a.ts", "--scope", "path:src/"},
                 Matches("(?s)\"path\": \"src/a.ts\",\n.*\"role\": \"target\""),
                 Contains("warning: --file narrows to a single file; --scope ignored\n")),
    context_case("scope_matches_nothing", {"context", "--json", "--scope", "path:lib/"},
                 Matches("(?s)\"scope\": \\{.*\"Scoped\""),
                 Contains("warning: --scope matched zero files; rendering empty scoped ContextPack\n")),
    // A backtick, a pipe and HTML in a file name: one code span, and the row
    // keeps the five cells of its table.
    {.name = "hostile_name_stays_code",
     .args = {"--quiet", "context", "--full", "--markdown"},
     .expect_stdout = Contains("\n| Path | Role | Language | LOC | Authority |\n|---|---|---|---|---|\n"
                               "| ``src/a`b\\|<img src=x>.ts`` | `Target` | ts | 1 | *RepoVerified* |\n"),
     .expect_stderr = Matches("(?s).*"),
     .files = {{"src/a`b|<img src=x>.ts", "export const x = 1;\n"},
               {"src/main.ts", "import { x } from './a`b|<img src=x>';\nexport const y = x;\n"}},
     .git = true},
};
CORV_CLI_CASES(CorvContext, kContext);

// GoogleTest builds a new fixture object for each test, so the project and the cache start afresh
// per test but last through several corv() calls inside one test. That is what lets a scan be
// followed by a context run that sees its snapshot.
class CorvContextRepo : public ::testing::Test {
protected:
    // The project sits one level below work_, which leaves room for fake.log beside it: a log
    // inside the repository would show up as an untracked file. The directory name `proj` is also
    // the project name that the expected tool calls carry.
    void SetUp() override {
        write_fixture_files(work_.path(), {{"proj/src/a.ts", "export const a = 1;\n"}});
        git_init_and_commit(project());
    }
    std::filesystem::path project() const { return work_.path() / "proj"; }
    // Takes env by value, so the cache directory and the git settings are added to a private copy
    // and a caller can reuse its own list. Every run in a test gets the same CORV_CACHE_DIR, apart
    // from the repository.
    CliOutput corv(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {}) {
        env.emplace_back("CORV_CACHE_DIR", cache_.path().string());
        for (auto& pair : fixture_git_environment(project())) env.push_back(pair);
        return run_cli({.args = std::move(args), .env = std::move(env), .cwd = project().string()});
    }
    // Gives one string per logged line, without the newline. If the tool did not run and there is
    // no log, the stream fails to open and the result is empty, so the caller's search fails
    // instead of this helper.
    std::vector<std::string> log_lines() const {
        std::ifstream in(work_.path() / "fake.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Returns a list the tests may extend before handing it to corv(), for instance with a timeout
    // or a canned answer. The mode chooses the transport under test and the behaviour is passed on
    // to the script.
    std::vector<std::pair<std::string, std::string>> fake_env(const std::string& mode, const std::string& behaviour) {
        return {{"CORV_SORREL_MODE", mode},
                {"CORV_SORREL_BINARY", kFake},
                {"SORREL_MCP_BINARY", kFake},
                {"FAKE_SORREL_BEHAVIOUR", behaviour},
                {"FAKE_SORREL_LOG", (work_.path() / "fake.log").string()}};
    }
    TempDir work_;
    TempDir cache_;
};

// The scan records the first commit, then a second commit moves HEAD without a new scan. The
// refusal has its own status, 3, and must leave stdout empty so that no stale pack reaches a
// reader.
TEST_F(CorvContextRepo, FailStaleAfterANewCommit) {
    ASSERT_EQ(corv({"scan"}).status, 0);
    // Seven characters are enough here because the expected text ends with this prefix, so the
    // snapshot id may be printed longer. The current commit is different: ` vs snapshot ` follows
    // it directly, which pins it to exactly eight characters.
    const std::string scanned = run_fixture_git(project(), {"rev-parse", "HEAD"}).stdout_text.substr(0, 7);
    write_fixture_files(project(), {{"b.txt", "x\n"}});
    run_fixture_git(project(), {"add", "b.txt"});
    run_fixture_git(project(), {"commit", "-qm", "two"});
    const std::string head = run_fixture_git(project(), {"rev-parse", "HEAD"}).stdout_text.substr(0, 8);
    const CliOutput out = corv({"--fail-stale", "context"});
    EXPECT_EQ(out.status, 3);
    EXPECT_EQ(out.stdout_text, "");
    EXPECT_NE(out.stderr_text.find("[corv][context] snapshot is stale (current git " + head + " vs snapshot " + scanned),
              std::string::npos)
        << out.stderr_text;
    EXPECT_NE(out.stderr_text.find(") and --fail-stale in effect\n"), std::string::npos);
}

// Compared as raw text, so key order and indentation count as well as values. The closing bracket
// shows that this is the only entry. Its text shares no word with the target src/a.ts, so
// relevance is 0 and low_lexical_match is true, yet the row is kept. Both transports must produce
// this same block.
const std::string kEntry =
    "\"entries\": [\n      {\n        \"kind\": \"decision\",\n        \"text\": \"zzzz qqqq\",\n"
    "        \"authority\": \"sorrel_operator\",\n        \"source_chunk\": \"hello\",\n        \"agent\": \"op\",\n"
    "        \"date\": \"2025-01-02\",\n        \"session_id\": \"s1\",\n        \"project\": \"p\",\n"
    "        \"relevance\": 0,\n        \"low_lexical_match\": true\n      }\n    ]";

TEST_F(CorvContextRepo, MemoryRowsOverTheCommandLine) {
    const CliOutput out = corv({"context", "--json", "--file", "src/a.ts"}, fake_env("cli", "answer"));
    ASSERT_EQ(out.status, 0) << out.stderr_text;
    EXPECT_NE(out.stdout_text.find(kEntry), std::string::npos) << out.stdout_text;
    // The reference is made of the entry's session_id and kind: `s1` and `decision` give
    // `s1::decision`.
    EXPECT_NE(out.stdout_text.find("\"sorrel_operator\": [\n      \"memory.entries.s1::decision\"\n    ]"),
              std::string::npos);
    // The log holds the argument list as one line, and the search wants a whole line equal to it,
    // so an added, missing or reordered argument fails. The 168 hours and the limit of 100 are the
    // same values the MCP test expects.
    const auto log = log_lines();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "[\"intents\", \"-p\", \"proj\", \"-H\", \"168\", \"--limit\", \"100\", \"--emit\", \"json\"]"),
              log.end())
        << ::testing::PrintToString(log);
}

TEST_F(CorvContextRepo, MemoryRowsOverMcp) {
    const CliOutput out = corv({"context", "--json", "--file", "src/a.ts"}, fake_env("mcp", "answer"));
    ASSERT_EQ(out.status, 0) << out.stderr_text;
    EXPECT_NE(out.stdout_text.find(kEntry), std::string::npos) << out.stdout_text;
    std::string log;
    for (const std::string& line : log_lines()) log += line + "\n";
    // Carrying the position forward turns four searches into a check of order: each step must
    // appear no earlier than the one before it. The quotes around `initialize` keep it from
    // matching inside `notifications/initialized`.
    std::size_t at = 0;
    for (const std::string step : {"\"initialize\"", "notifications/initialized", "tools/list",
                                   "{\"name\":\"sorrel_intents\",\"arguments\":{\"emit\":\"json\",\"hours\":168,"
                                   "\"limit\":100,\"project\":\"proj\"}}"}) {
        at = log.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << " in\n" << log;
    }
}

// A server that answers but lacks the expected tools costs only the memory slice: the command
// still exits with 0 and writes a pack with empty entries.
TEST_F(CorvContextRepo, WrongToolsLeaveMemoryEmpty) {
    auto env = fake_env("mcp", "wrong_tools");
    env.emplace_back("CORV_DEBUG", "1");
    const CliOutput out = corv({"context", "--json", "--file", "src/a.ts"}, env);
    ASSERT_EQ(out.status, 0) << out.stderr_text;
    EXPECT_NE(out.stderr_text.find(
                  "[corvane::sorrel] MCP unavailable: tool error: sorrel-mcp did not expose expected tools"),
              std::string::npos)
        << out.stderr_text;
    EXPECT_NE(out.stdout_text.find("\"entries\": []"), std::string::npos);
}

// A pack over two targets: "alpha gamma beta" is heard by both (twice by
// alpha.ts, once by beta.ts) and "beta delta" by beta.ts only, so after the
// sort the other intent lies between the first one's copies.
TEST_F(CorvContextRepo, MultiTargetPackListsEachIntentOnce) {
    write_fixture_files(project(), {{"lib/alpha.ts", "export const gamma = 1;\n"},
                                    {"lib/beta.ts", "export const delta = 2;\n"}});
    run_fixture_git(project(), {"add", "lib"});
    run_fixture_git(project(), {"commit", "-qm", "lib"});
    auto env = fake_env("cli", "answer");
    env.emplace_back("FAKE_SORREL_ANSWER",
                     R"([{"project": "proj", "agent": "op", "kind": "decision", "summary": "alpha gamma beta",)"
                     R"( "timestamp": null, "date": "2025-01-02", "session_id": "s1", "source_chunk": "c1"},)"
                     R"( {"project": "proj", "agent": "op", "kind": "decision", "summary": "beta delta",)"
                     R"( "timestamp": null, "date": "2025-01-02", "session_id": "s2", "source_chunk": "c2"}])");
    // The scope leaves out src/a.ts, so the two lib files are the only targets.
    const CliOutput out = corv({"context", "--json", "--scope", "path:lib/"}, env);
    ASSERT_EQ(out.status, 0) << out.stderr_text;
    const nlohmann::json pack = nlohmann::json::parse(out.stdout_text);
    std::vector<std::pair<std::string, std::uint64_t>> entries;
    for (const nlohmann::json& entry : pack.at("memory").at("entries")) {
        entries.emplace_back(entry.at("session_id").get<std::string>(), entry.at("relevance").get<std::uint64_t>());
    }
    // In alpha.ts s1 scores 2, for alpha and gamma; in beta.ts it scores 1, for beta, while s2
    // scores 2, for beta and delta. Sorted, that is s1/2, s2/2, s1/1. Dropping only neighbouring
    // duplicates would leave the third row, and keeping the weaker copy would report s1 with 1.
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::uint64_t>>{{"s1", 2}, {"s2", 2}}));
}

TEST_F(CorvContextRepo, SlowToolNeverHangsTheCommand) {
    // Scanning beforehand stores a snapshot, which keeps the first scan out of the time measured
    // below.
    ASSERT_EQ(corv({"scan"}).status, 0);
    for (const auto& [mode, behaviour] : {std::pair{"cli", "sleep"}, std::pair{"mcp", "no_initialize"}}) {
        auto env = fake_env(mode, behaviour);
        env.emplace_back("CORV_SORREL_TIMEOUT_SECS", "1");
        const auto start = std::chrono::steady_clock::now();
        const CliOutput out = corv({"context", "--json", "--file", "src/a.ts"}, env);
        // The tool may wait 1 second, and the rest of the 5 seconds is room for starting processes
        // and building the pack. EXPECT lets the second transport run even if the first is too
        // slow.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << mode;
        EXPECT_EQ(out.status, 0) << out.stderr_text;
        EXPECT_NE(out.stdout_text.find("\"entries\": []"), std::string::npos) << mode;
        // A tool that hangs is said to, not to be missing.
        EXPECT_EQ(out.stderr_text.find("not found on PATH"), std::string::npos) << out.stderr_text;
        // behaviour is a `const char*` here, so a plain == would compare addresses; the
        // string_view compares the characters.
        if (std::string_view(behaviour) == "sleep") {
            // The message names the step's real wait: its one deadline, 1 s here.
            const std::size_t said = out.stderr_text.find("[corv][context] SORREL overlay engaged but `sorrel` CLI "
                                                          "timed out after 1.");
            // The digits after the point vary from run to run, so the message is matched in two
            // parts, the second searched from where the first began. Two waits of 1 second added
            // together would read `2.` and fail.
            ASSERT_NE(said, std::string::npos) << out.stderr_text;
            EXPECT_NE(out.stderr_text.find(" s; memory slice empty.", said), std::string::npos) << out.stderr_text;
        }
    }
}

}  // namespace
}  // namespace corv::testing
