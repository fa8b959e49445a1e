// `corv routes`: the empty forms on a JavaScript project (no route-declaring
// analyser runs there), and filtering, ordering and both output forms on a
// cached snapshot that holds routes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "snapshot/cache_layout.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

// Checks what the routes command prints, first through a table of cases that share one small
// JavaScript project, then through a fixture that writes a snapshot by hand into a cache directory
// of its own. The table covers the empty results and the refusal to go on without a snapshot. The
// fixture tests depend on SetUp having stored the snapshot under the key of the project root,
// because their runs pass --no-scan and find the cache through CORV_CACHE_DIR. Many expectations
// compare whole texts, so a moved space or line fails them.
const std::vector<FixtureFile> kJsProject = {
    {"package.json", "{\"name\": \"web\"}\n"},
    {"src/app.js", "import { api } from './api';\nexport function start() { return api(); }\n"},
    {"src/api.js", "export function api() { return fetch('/users'); }\n"},
};

// The same failure has two wordings: with --quiet it carries the [corv][error] prefix, without it
// the [ERR] line of the spinner. The table must stay below kJsProject, since objects at namespace
// scope in one source file are initialised from top to bottom.
const std::vector<CliCase> kCases = {
    {.name = "json_empty_form",
     .args = {"--json", "routes"},
     .expect_stdout = Exactly("{\n  \"routes\": [],\n  \"summary\": {\n    \"count\": 0\n  }\n}\n"),
     .files = kJsProject},
    {.name = "text_empty_form",
     .args = {"routes"},
     .expect_stdout = Exactly("No routes detected.\n"),
     .expect_stderr = Contains("[OK] Found 0 route(s)\n"),
     .files = kJsProject},
    {.name = "missing_snapshot_with_no_scan",
     .args = {"--no-scan", "--quiet", "routes"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Exactly("[corv][error] No snapshot found and --no-scan is set. Run 'corv' first to create a "
                              "snapshot.\n"),
     .expect_status = 1,
     .files = kJsProject},
    {.name = "missing_snapshot_with_spinner",
     .args = {"--no-scan", "routes"},
     .expect_stderr = Exactly("[ERR] Failed to load snapshot: No snapshot found and --no-scan is set. Run 'corv' "
                              "first to create a snapshot.\n"),
     .expect_status = 1,
     .files = kJsProject},
};

CORV_CLI_CASES(RoutesCli, kCases);

// A project whose cached snapshot holds routes of two files.
class RoutesOnSnapshot : public ::testing::Test {
protected:
    void SetUp() override {
        // Both the roots entry and the cache key are built from this path, so symbolic links are
        // resolved first. A temporary directory reached through a link would otherwise have two
        // spellings and could yield two keys.
        root_ = fs::canonical(project_.path());
        const std::string route_files =
            R"([{"path":"api/users.py","routes":[)"
            R"({"framework":"fastapi","method":"GET","path":"/users/{id}","name":"get_user","line":9},)"
            R"({"framework":"FastAPI","method":"POST","path":"/users","name":"create_user","line":4}]},)"
            R"({"path":"web/users_view.py","routes":[)"
            R"({"framework":"flask","method":"GET","line":2},)"
            R"({"framework":"FASTAPI","method":"DELETE","path":"/users","line":7}]}])";
        // The root is pasted into the JSON without escaping, so its path must hold no quote or
        // backslash.
        const std::string snapshot = R"({"metadata":{"schema_version":"0.11.0","roots":[")" + root_.string() +
                                     R"("]},"files":)" + route_files + "}";
        project_.write("api/users.py", "# routes\n");
        project_.write("web/users_view.py", "# routes\n");
        // The program has to arrive at this same key from its working directory, which is why
        // corv() runs in root_.
        const std::string key = snapshot::project_key(root_);
        cache_.write("projects/" + key + "/snapshot.json", snapshot);
    }

    // The flag goes in front of the command word and keeps the handwritten snapshot in use; the
    // source files on disk hold nothing but a comment line.
    CliOutput corv(std::vector<std::string> args) {
        args.insert(args.begin(), "--no-scan");
        return run_cli({.args = args, .env = {{"CORV_CACHE_DIR", cache_.path().string()}}, .cwd = root_.string()});
    }

    TempDir project_;
    TempDir cache_;
    fs::path root_;
};

TEST_F(RoutesOnSnapshot, SortsByFrameworkThenPathKeepingSnapshotOrder) {
    const CliOutput out = corv({"routes"});
    EXPECT_EQ(out.status, 0) << out.stderr_text;
    // DELETE precedes POST although both paths are /users and its file comes later in the
    // snapshot: in byte order FASTAPI < FastAPI < fastapi < flask, as capitals sort before small
    // letters. The double parentheses come from the placeholder (anon) standing inside the pair
    // that encloses the handler.
    EXPECT_EQ(out.stdout_text,
              "Detected routes (4):\n"
              "  [FASTAPI] DELETE /users -> web/users_view.py:7 ((anon))\n"
              "  [FastAPI] POST /users -> api/users.py:4 (create_user)\n"
              "  [fastapi] GET /users/{id} -> api/users.py:9 (get_user)\n"
              "  [flask] GET (no path) -> web/users_view.py:2 ((anon))\n"
              "\nTip: use --framework fastapi or --path <substr> to filter.\n");
    EXPECT_EQ(out.stderr_text, "[OK] Found 4 route(s)\n");
}

TEST_F(RoutesOnSnapshot, FiltersIgnoreCase) {
    // All three spellings of fastapi match, which leaves out the flask route: 4 - 1 = 3.
    const CliOutput framework = corv({"routes", "--framework", "FastAPI"});
    EXPECT_NE(framework.stdout_text.find("Detected routes (3):"), std::string::npos) << framework.stdout_text;

    // A route without a path is kept when its file path matches.
    const CliOutput path = corv({"routes", "--path", "VIEW"});
    // No route path contains "view", so both rows are here because of web/users_view.py, including
    // DELETE, which does have a path.
    EXPECT_EQ(path.stdout_text,
              "Detected routes (2):\n"
              "  [FASTAPI] DELETE /users -> web/users_view.py:7 ((anon))\n"
              "  [flask] GET (no path) -> web/users_view.py:2 ((anon))\n"
              "\nTip: use --framework fastapi or --path <substr> to filter.\n");

    // A filter that leaves nothing gives the same text as a project without routes, and is no
    // error.
    const CliOutput none = corv({"routes", "--framework", "django"});
    EXPECT_EQ(none.stdout_text, "No routes detected.\n");
    EXPECT_EQ(none.status, 0);
}

TEST_F(RoutesOnSnapshot, JsonListsMembersInKeyOrder) {
    const CliOutput out = corv({"--json", "routes", "--framework", "flask"});
    EXPECT_EQ(out.status, 0);
    // With --json even the "[OK] Found" line is left out, unlike in the text form.
    EXPECT_EQ(out.stderr_text, "");
    // Absent values appear as null instead of the text placeholders, and the count is taken after
    // filtering.
    EXPECT_EQ(out.stdout_text,
              "{\n  \"routes\": [\n    {\n      \"file\": \"web/users_view.py\",\n      \"framework\": \"flask\",\n"
              "      \"handler\": null,\n      \"line\": 2,\n      \"method\": \"GET\",\n      \"path\": null\n    }\n"
              "  ],\n  \"summary\": {\n    \"count\": 1\n  }\n}\n");
}

}  // namespace
}  // namespace corv::testing
