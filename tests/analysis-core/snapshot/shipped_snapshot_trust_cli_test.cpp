// A snapshot committed inside the repository is used only when the strict
// reader takes it whole and it passes every trust check. One with a single
// malformed member, whose file records (a planted export among them) match
// the tree's sizes and times as an unpacked archive keeps them, is ignored
// with one warning: no answer holds the planted name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/file_text.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

std::string replaced_once(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(ShippedSnapshot, WithAMalformedMemberContributesNothing) {
    FixtureRepo repo({{"a.ts", "export const used = 1;\nexport const unused = 2;\n"},
                      {"b.ts", "import { used } from './a';\nconsole.log(used);\n"}},
                     FixtureRepo::Git::Commit);
    TempDir cache;
    TempDir planting_cache;
    const auto corv = [&](const TempDir& with_cache, std::vector<std::string> args) {
        return run_cli({.args = std::move(args),
                        .env = {{"CORV_CACHE_DIR", with_cache.path().string()},
                                {"GIT_CEILING_DIRECTORIES", repo.path().parent_path().string()}},
                        .cwd = repo.path().string()});
    };
    // The tree's own snapshot, taken into a cache of its own, with an export
    // renamed and one member of the wrong type.
    ASSERT_EQ(corv(planting_cache, {"scan"}).status, 0);
    fs::path taken;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(planting_cache.path() / "projects")) {
        if (entry.path().filename() == "snapshot.json" && entry.is_regular_file()) taken = entry.path();
    }
    ASSERT_FALSE(taken.empty());
    std::string planted = replaced_once(read_text(taken), "\"name\": \"unused\"", "\"name\": \"plantedExport\"");
    planted = replaced_once(planted, "\"event_bridges\": [", "\"event_bridges\": 7, \"rest\": [");
    repo.write(".corvane/snapshot.json", planted);
    run_fixture_git(repo.path(), {"add", "-A"});
    run_fixture_git(repo.path(), {"commit", "-q", "-m", "ship a snapshot"});

    const CliOutput dead = corv(cache, {"dead"});
    EXPECT_EQ(dead.status, 0) << dead.stderr_text;
    const std::string warning = "[corvane][warn] Legacy snapshot left in place and not used: ";
    EXPECT_NE(dead.stderr_text.find(warning), std::string::npos) << dead.stderr_text;
    EXPECT_EQ(dead.stderr_text.find(warning), dead.stderr_text.rfind(warning)) << dead.stderr_text;
    EXPECT_NE(dead.stdout_text.find("unused"), std::string::npos) << dead.stdout_text;

    // The search repeats the name it was asked for: it must find no file.
    struct Question {
        std::vector<std::string> args;
        std::string absent;
    };
    const std::vector<Question> questions = {{{"dead"}, "plantedExport"},
                                             {{"dead", "--json"}, "plantedExport"},
                                             {{"find", "plantedExport"}, "a.ts"},
                                             {{"find", "plantedExport", "--json"}, "a.ts"},
                                             {{".files[].exports", "-c"}, "plantedExport"}};
    for (const Question& question : questions) {
        const CliOutput answer = corv(cache, question.args);
        EXPECT_EQ(answer.status, 0) << answer.stderr_text;
        EXPECT_EQ(answer.stdout_text.find(question.absent), std::string::npos) << answer.stdout_text;
    }
}

}  // namespace
}  // namespace corv::testing
