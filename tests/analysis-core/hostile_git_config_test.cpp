// A repository's own git configuration once ran its programs on corv's git
// calls: a `.gitattributes` filter on `git status`, hooks on the diff base
// checkout. Every command below runs with all of them planted; none may run.
#include <sys/stat.h>
#include <sys/time.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

// A script that leaves `marker` in `markers` and passes its input through.
std::string planted_script(const TempDir& markers, const std::string& marker) {
    const fs::path script = markers.write("bin/" + marker, "#!/bin/sh\ntouch '" + (markers.path() / marker).string() +
                                                               "'\ncat\n");
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
}

// Filters, hooks, fsmonitor, pager and diff drivers, all leaving a marker.
void plant_git_programs(const fs::path& repo, const TempDir& markers) {
    const std::vector<std::pair<std::string, std::string>> settings = {
        {"filter.evil.clean", planted_script(markers, "clean")},
        {"filter.evil.smudge", planted_script(markers, "smudge")},
        {"filter.evil.required", "true"},
        {"core.fsmonitor", planted_script(markers, "fsmonitor")},
        {"core.pager", planted_script(markers, "pager")},
        {"diff.external", planted_script(markers, "external-diff")},
        {"diff.evil.command", planted_script(markers, "diff-driver")},
    };
    for (const auto& [name, value] : settings) run_fixture_git(repo, {"config", name, value});
    for (const char* hook : {"post-checkout", "pre-commit", "post-index-change", "reference-transaction"}) {
        planted_script(markers, hook);
        fs::create_directories(repo / ".git" / "hooks");
        fs::copy_file(markers.path() / "bin" / hook, repo / ".git" / "hooks" / hook);
    }
}

// The same bytes with a newer time: git must read the file to tell.
void touch_later(const fs::path& file) {
    const struct timeval later[2] = {{2000000000, 0}, {2000000000, 0}};
    ASSERT_EQ(::utimes(file.c_str(), later), 0);
}

std::vector<std::string> markers_left(const TempDir& markers) {
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(markers.path())) {
        if (entry.is_regular_file()) left.push_back(entry.path().filename().string());
    }
    return left;
}

const std::vector<FixtureFile> kRepo = {{".gitattributes", "*.ts filter=evil diff=evil\n"},
                                        {"package.json", "{}\n"},
                                        {"src/a.ts", "export const a = 1;\nexport function unused() {}\n"}};

TEST(HostileGitConfig, PlantedProgramsRunForPlainGitButNotForCorv) {
    const std::vector<std::vector<std::string>> commands = {
        {"scan", "."}, {"dead"}, {"context", "src/a.ts"}, {"doctor"}, {"diff", "HEAD", "--auto-scan-base"}, {}};
    for (const std::vector<std::string>& args : commands) {
        FixtureRepo repo(kRepo, FixtureRepo::Git::Commit);
        TempDir markers;
        plant_git_programs(repo.path(), markers);
        touch_later(repo.path() / "src/a.ts");
        TempDir cache;
        const CliOutput run =
            run_cli({.args = args, .env = {{"CORV_CACHE_DIR", cache.path().string()}}, .cwd = repo.path().string()});
        EXPECT_LT(run.status, 2) << run.stderr_text;
        EXPECT_EQ(markers_left(markers), std::vector<std::string>{}) << (args.empty() ? "corv" : args[0]);
    }
    // The plants are live: git itself, unhardened, runs the clean filter.
    FixtureRepo repo(kRepo, FixtureRepo::Git::Commit);
    TempDir markers;
    plant_git_programs(repo.path(), markers);
    touch_later(repo.path() / "src/a.ts");
    (void)run_fixture_git(repo.path(), {"status"});
    EXPECT_FALSE(markers_left(markers).empty());
}

}  // namespace
}  // namespace corv::testing
