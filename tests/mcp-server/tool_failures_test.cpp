// Failures an agent can tell from answers: every kind of tool failure comes
// back with `isError` true and its text, a success with false; a path over
// the length limit is refused unread; "." and relative projects are taken
// below `--root`; `context` with nothing to narrow is the pack `corv context
// --full --json` gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/mcp-server/project_fixture.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::mcp {
namespace {

namespace fs = std::filesystem;
using namespace corv::mcp::testing;
using nlohmann::json;

struct FailureRow {
    std::string kind;
    std::string tool;
    json arguments;
    // Just a prefix, so a row can stop where the rest of the message does not matter to it, as the
    // impact row does after the file name.
    std::string text_start;  // the failure's text begins so
};

TEST(ToolFailures, EveryKindIsMarkedAsAnError) {
    corv::testing::TempDir base;
    const fs::path repo = make_project_fixture(base.path());
    ProjectServer server(repo);
    // The shape of a failure depends on the tool: tree, slice and impact answer plain text
    // starting with "Error: ", the others a JSON object with an error key. The last two rows
    // exceed the 4 KiB (4096 byte) limit, one by far with 2 MiB and one narrowly with 5000 bytes.
    const std::vector<FailureRow> rows{
        {"refused project", "tree", {{"project", "../x"}}, "Error: Invalid project path: ../x"},
        {"refused project (json tools)", "suppressions", {{"project", "../x"}}, R"({"error":"Invalid project path)"},
        {"file not in snapshot", "slice", {{"file", "src/nope.ts"}},
         "Error: File 'src/nope.ts' not in snapshot. Call `repo-view` to rescan, or check the path."},
        {"file not in snapshot (impact)", "impact", {{"file", "src/nope.ts"}}, "Error: File 'src/nope.ts'"},
        {"unknown mode", "find", {{"name", "x"}, {"mode", "search"}}, R"({"error":"Unsupported find mode: search")"},
        {"unknown scope", "follow", {{"scope", "nothing"}},
         R"({"error":"Unknown follow scope: nothing","known_scopes":["dead","cycles","twins","hotspots","trace",)"
         R"("commands","events","pipelines","all"]})"},
        {"empty directory", "focus", {{"directory", "nowhere"}}, "{\n  \"directory\": \"nowhere\",\n  \"error\""},
        {"failed analysis", "context", {{"scope", {"bogus:x"}}, {"no_sorrel", true}}, R"({"error":)"},
        {"path too long", "tree", {{"project", std::string(2 * 1024 * 1024, 'a')}},
         "Error: Invalid project path: path too long (limit 4 KiB)"},
        {"file too long", "slice", {{"file", std::string(5000, 'a')}}, "Error: path too long (limit 4 KiB)"},
    };
    // The rows share one server, so it has to stay usable after each failure, the 2 MiB argument
    // included.
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.kind);
        const std::string text = call_failure(server.child, row.tool, row.arguments);
        // substr clips at the end of the text, so an answer shorter than the expected start shows
        // up as a mismatch and does not throw.
        EXPECT_EQ(text.substr(0, row.text_start.size()), row.text_start) << text;
    }
    // After ten failures the same server must still answer ordinary calls.
    for (const std::string tool : {"tree", "repo-view", "follow"}) {
        SCOPED_TRACE(tool);
        call_text(server.child, tool, json::object());
    }
}

TEST(ToolFailures, RelativeProjectsAreTakenBelowTheRoot) {
    corv::testing::TempDir base;
    const fs::path repo = make_project_fixture(base.path());
    // Started elsewhere: the root, not the current directory, is the base.
    McpChild server({"--root", repo.string()}, {}, base.path().string());
    // This child is built directly to choose its working directory, so the initialize exchange has
    // to be sent by hand before the first tool call.
    server.call(initialize_line(0), 0);
    // Resolved against the working directory, "." would give the temporary base directory instead
    // of the repository.
    EXPECT_EQ(call_json(server, "tree", {{"project", "."}})["project"], repo.string());
    // The path is normalised after joining: "./." leaves no trailing dot or slash behind.
    EXPECT_EQ(call_json(server, "repo-view", {{"project", "./."}})["project"], repo.string());
    EXPECT_EQ(call_json(server, "tree", {{"project", "./src"}})["project"], (repo / "src").string());
}

TEST(ToolFailures, DefaultContextIsTheCommandLinePack) {
    corv::testing::TempDir base;
    const fs::path repo = make_project_fixture(base.path());
    // Handed to both the server and the command line, so the two processes work with the same
    // cache directory.
    const std::string cache = (base.path() / "cache").string();
    ProjectServer server(repo, {{"CORV_CACHE_DIR", cache}});
    const json tool = call_json(server.child, "context", {{"no_sorrel", true}});

    corv::testing::CliRun run;
    run.args = {"context", "--full", "--json", "--no-sorrel"};
    // The command gets no project argument; it finds the project through its working directory.
    run.cwd = repo.string();
    run.env = {{"CORV_CACHE_DIR", cache}};
    const corv::testing::CliOutput printed = corv::testing::run_cli(run);
    // Fatal, because parsing the output of a failed run would hide its stderr text behind a JSON
    // error.
    ASSERT_EQ(printed.status, 0) << printed.stderr_text;
    json command = json::parse(printed.stdout_text);

    const json& data = tool["data"];
    // Guards the comparison below: two packs that were both empty would be equal and prove
    // nothing.
    EXPECT_FALSE(data["structural"]["files"].empty()) << data["structural"].dump(2);
    // Equality is required for these six sections; other parts of the pack are not compared. A
    // section missing from command reads as null and so shows as a mismatch.
    for (const std::string section : {"structural", "runtime", "risk", "action", "authority", "project"}) {
        EXPECT_EQ(data[section], command[section]) << section;
    }
}

}  // namespace
}  // namespace corv::mcp
