// `corv audit` on small fixture repositories: the JSON answer (sections,
// limit members), the Markdown report and checklist written into the
// artifact directory with the terminal summary, and the write failure.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

// Two files of one line each, which is where "Files: 2" and "LOC: 2" in the summary come from.
const std::vector<FixtureFile> kClean = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/main.ts", "console.log('hello');\n"},
};

// Three dead exports in one file, which nothing imports.
const std::vector<FixtureFile> kFindings = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/main.ts", "console.log('hello');\n"},
    {"src/unused.ts", "export function a() {}\nexport function b() {}\nexport function c() {}\n"},
};

// GoogleTest builds a new fixture object for each test, so no cache or repository passes from one
// test to the next. Within a test the cache stays while the repository can be replaced.
class CorvAudit : public ::testing::Test {
protected:
    // Each call destroys the previous repository and builds a new one, but keeps the cache. The
    // new repository outlives the call, so a test can run another command in it.
    CliOutput run(const std::vector<FixtureFile>& files, const std::vector<std::string>& args) {
        repo_.emplace(files);
        return run_cli({.args = args, .env = {{"CORV_CACHE_DIR", cache_.path().string()}}, .cwd = repo_->path().string()});
    }

    // The path after "Report saved: " on stdout.
    static fs::path saved_path(const std::string& out) {
        const std::string marker = "Report saved: ";
        const std::size_t at = out.find(marker);
        // Without the marker the path is empty, which callers can test before they touch the file
        // system.
        if (at == std::string::npos) return {};
        // Takes the rest of the line. For "Report saved: /c/r.md\n" the marker is at 0 with length
        // 14 and the newline at 21, giving 7 characters. Without a newline the count is huge and
        // substr cuts it to the end of the text.
        return fs::path(out.substr(at + marker.size(), out.find('\n', at) - at - marker.size()));
    }

    // A file that cannot be opened gives an empty string, so the text checks on the result then
    // fail.
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempDir cache_;
    // Optional because the files are known only when a test calls run().
    std::optional<FixtureRepo> repo_;
};

TEST_F(CorvAudit, JsonSectionsInOrderWithoutFile) {
    const CliOutput output = run(kFindings, {"--json", "audit"});
    ASSERT_EQ(output.status, 0) << output.stderr_text;
    const nlohmann::json report = nlohmann::json::parse(output.stdout_text);
    std::vector<std::string> keys;
    // nlohmann::json iterates members in key order, so the expected list must stay alphabetical.
    for (const auto& [key, value] : report.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"crowds", "cycles", "dead_exports", "orphan_files", "shadow_exports",
                                              "summary", "twins"}));
    EXPECT_EQ(report["dead_exports"]["total"], 3);
    EXPECT_EQ(report["dead_exports"]["items"][0]["symbol"], "a");
    EXPECT_FALSE(report["dead_exports"].contains("limit"));
    // package.json is no code: nothing imports it, yet it is no orphan.
    EXPECT_EQ(report["orphan_files"]["files"], nlohmann::json::parse(R"([{"loc": 3, "path": "src/unused.ts"}])"));
    // package.json counts here too: 3 files, and 1 + 1 + 3 = 5 lines.
    EXPECT_EQ(report["summary"], nlohmann::json::parse(R"({"total_files": 3, "total_loc": 5})"));
    EXPECT_EQ(output.stdout_text.find("Report saved"), std::string::npos);
    // The artifact directory lies somewhere below the cache, so the whole tree is searched for a
    // Markdown file that JSON mode must not leave.
    for (const auto& entry : fs::recursive_directory_iterator(cache_.path())) {
        EXPECT_NE(entry.path().extension(), ".md") << entry.path();
    }
}

TEST_F(CorvAudit, LimitMarksEverySection) {
    const nlohmann::json limited = nlohmann::json::parse(run(kFindings, {"--json", "audit", "--limit", "2"}).stdout_text);
    // Three dead exports under a limit of 2 leave 2 items and 1 omitted. The single orphan file
    // fits, yet its section still carries the limit members, with 0 and false.
    EXPECT_EQ(limited["dead_exports"]["items"].size(), 2u);
    EXPECT_EQ(limited["dead_exports"]["limit"], 2);
    EXPECT_EQ(limited["dead_exports"]["omitted"], 1);
    EXPECT_EQ(limited["dead_exports"]["truncated"], true);
    EXPECT_EQ(limited["orphan_files"]["omitted"], 0);
    EXPECT_EQ(limited["orphan_files"]["truncated"], false);

    // Zero is a real limit and does not mean "no limit": the lists come out empty and all 3 dead
    // exports count as omitted.
    const nlohmann::json none = nlohmann::json::parse(run(kFindings, {"--json", "audit", "--limit", "0"}).stdout_text);
    for (const char* section : {"crowds", "cycles", "dead_exports", "orphan_files", "shadow_exports", "twins"}) {
        EXPECT_EQ(none[section]["limit"], 0) << section;
        EXPECT_TRUE(none[section].contains("omitted")) << section;
        EXPECT_TRUE(none[section].contains("truncated")) << section;
    }
    EXPECT_TRUE(none["dead_exports"]["items"].empty());
    EXPECT_EQ(none["dead_exports"]["omitted"], 3);
    // The summary holds totals and no list, so it gets no limit members.
    EXPECT_FALSE(none["summary"].contains("limit"));
}

TEST_F(CorvAudit, WritesReportAndSummary) {
    const CliOutput output = run(kClean, {"audit", "--no-open"});
    ASSERT_EQ(output.status, 0) << output.stderr_text;
    EXPECT_NE(output.stdout_text.find("\nAudit Summary\n\n  Files: 2  |  LOC: 2  |  Issues: 0\n\nReport saved: "),
              std::string::npos)
        << output.stdout_text;
    const fs::path saved = saved_path(output.stdout_text);
    EXPECT_EQ(saved.filename(), "audit_report.md");
    // The report has to land under CORV_CACHE_DIR and not in the audited repository.
    EXPECT_TRUE(saved.string().starts_with(cache_.path().string())) << saved;
    EXPECT_NE(read(saved).find("| Health Score | 100/100 |\n"), std::string::npos);
    // The completion line goes to stderr, while the summary and the saved path are on stdout.
    EXPECT_NE(output.stderr_text.find("[OK] Audit complete\n"), std::string::npos);
}

TEST_F(CorvAudit, WritesChecklistWithTodos) {
    const CliOutput output = run(kFindings, {"--quiet", "audit", "--todos", "--no-open"});
    ASSERT_EQ(output.status, 0) << output.stderr_text;
    // The summary is expected on stdout even with --quiet; saved_path depends on that.
    EXPECT_NE(output.stdout_text.find("[~] 3 high-confidence dead exports\n"), std::string::npos) << output.stdout_text;
    const fs::path saved = saved_path(output.stdout_text);
    EXPECT_EQ(saved.filename(), "audit_todos.md");
    const std::string todos = read(saved);
    EXPECT_TRUE(todos.starts_with("# Audit Todos (")) << todos;
    EXPECT_NE(todos.find("## Critical\n\n- [ ] Remove `a` in `src/unused.ts`:1\n"), std::string::npos) << todos;
    // The LOC figure is the command's estimate and not a count of lines: the file has only three.
    EXPECT_NE(todos.find("## Quick Wins\n\n- [ ] Clean `src`: remove 3 dead exports (~30 LOC)\n"), std::string::npos)
        << todos;
}

TEST_F(CorvAudit, UnwritableArtifactDirectoryFails) {
    // The report's place is taken by a directory: the write cannot replace it.
    const CliOutput first = run(kClean, {"--quiet", "audit", "--no-open"});
    // The first run serves to learn where this repository's report goes.
    const fs::path saved = saved_path(first.stdout_text);
    ASSERT_FALSE(saved.empty()) << first.stdout_text;
    fs::remove(saved);
    // The file must be removed first, since no directory can be made in its place otherwise. The
    // child keeps the directory non-empty, so it cannot be replaced as an empty one could.
    fs::create_directories(saved / "blocker");
    // Calls run_cli directly because run() would build a new repository, while the blocked path
    // was learned from this one.
    const CliOutput output = run_cli({.args = {"--quiet", "audit", "--no-open"},
                                      .env = {{"CORV_CACHE_DIR", cache_.path().string()}},
                                      .cwd = repo_->path().string()});
    EXPECT_EQ(output.status, 1);
    // A failed write must not print the summary or a "Report saved" line.
    EXPECT_EQ(output.stdout_text, "");
    EXPECT_TRUE(output.stderr_text.starts_with("Failed to write report: ")) << output.stderr_text;
}

}  // namespace
}  // namespace corv::testing
