// `corv manifests`: the form on a JavaScript project, and the names, the
// fallbacks and the JSON of the summaries in a cached snapshot.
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

// Checks `corv manifests` in two ways. The table runs it on JavaScript sources and lets it scan
// them; the fixture class writes a snapshot by hand into a private cache, so a test can choose
// manifest summaries without having the manifests on disk. In those tests write_snapshot must run
// before corv, because it sets the root that corv uses as its working directory.
const std::vector<FixtureFile> kJsProject = {
    {"src/app.js", "import { api } from './api';\nexport function start() { return api(); }\n"},
    {"src/api.js", "export function api() { return 1; }\n"},
};

// The project has none of the three manifests, hence a bare `Root:` line in text and three nulls
// in JSON. The JSON case compares the whole of stderr, so the scan notice is accepted but an added
// status line would fail it.
const std::vector<CliCase> kCases = {
    {.name = "text_lists_the_root",
     .args = {"manifests"},
     .expect_stdout = Matches("^Manifest summaries:\n  Root: /[^\n]+\n$"),
     .expect_stderr = Contains("[OK] Manifest summaries ready\n"),
     .files = kJsProject},
    {.name = "json_without_status_line",
     .args = {"--json", "manifests", "."},
     .expect_stdout = Matches("^\\[\n  \\{\n    \"root\": \"/[^\n]+\",\n    \"package_json\": null,\n"
                              "    \"cargo_toml\": null,\n    \"pyproject_toml\": null\n  \\}\n\\]\n$"),
     .expect_stderr = Exactly("[corv] No snapshot found, running initial scan...\n"),
     .files = kJsProject},
    {.name = "unknown_option",
     .args = {"manifests", "--bogus"},
     .expect_stderr = Contains("Unknown option '--bogus' for 'manifests' command."),
     .expect_status = 1},
};

CORV_CLI_CASES(ManifestsCli, kCases);

class ManifestsOnSnapshot : public ::testing::Test {
protected:
    void write_snapshot(const std::string& manifest_summary) {
        // One resolved path serves as the source of the cache key, the recorded root and the
        // working directory. With a temporary directory reached through a symlink, an unresolved
        // path could give a key the command does not look up.
        root_ = fs::canonical(project_.path());
        cache_.write("projects/" + snapshot::project_key(root_) + "/snapshot.json",
                     R"({"metadata":{"schema_version":"0.11.0","roots":[")" + root_.string() +
                         R"("],"manifest_summary":)" + manifest_summary + "}}");
    }

    CliOutput corv(std::vector<std::string> args) {
        // Ties the answer to the written snapshot: if none is found under the key, the command
        // fails instead of scanning.
        args.insert(args.begin(), "--no-scan");
        return run_cli({.args = args, .env = {{"CORV_CACHE_DIR", cache_.path().string()}}, .cwd = root_.string()});
    }

    TempDir project_;
    TempDir cache_;
    fs::path root_;
};

TEST_F(ManifestsOnSnapshot, NamesAndFallbacks) {
    // `web` has only a Poetry name, which is shown as its Python name. An empty manifest object
    // prints `<unnamed>`, while an absent one prints no line, so `docs` is left with its root
    // alone.
    write_snapshot(R"([
        {"root":"web","package_json":{"name":"@acme/web"},"pyproject_toml":{"poetry_name":"svc"}},
        {"root":"core","package_json":{},"cargo_toml":{"package_name":"core"},"pyproject_toml":{}},
        {"root":"docs"}])");
    const CliOutput out = corv({"manifests"});
    EXPECT_EQ(out.status, 0) << out.stderr_text;
    EXPECT_EQ(out.stdout_text,
              "Manifest summaries:\n"
              "  Root: web\n    package.json: @acme/web\n    pyproject.toml: svc\n"
              "  Root: core\n    package.json: <unnamed>\n    Cargo.toml: core\n    pyproject.toml: <unnamed>\n"
              "  Root: docs\n");
}

TEST_F(ManifestsOnSnapshot, NothingRecorded) {
    // An empty list is an answer and not an error: text says so on stdout with status 0, and JSON
    // stays a parseable `[]`.
    write_snapshot("[]");
    const CliOutput text = corv({"manifests"});
    EXPECT_EQ(text.stdout_text, "[corv][manifests] No manifest summaries found\n");
    EXPECT_EQ(text.status, 0);
    const CliOutput json = corv({"--json", "manifests"});
    EXPECT_EQ(json.stdout_text, "[]\n");
    EXPECT_EQ(json.stderr_text, "");
}

}  // namespace
}  // namespace corv::testing
