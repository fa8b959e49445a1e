// The dotenv reader: which lines declare what (keys, quotes, comments,
// "export "), the value hash, and the rank a file's name gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "findings/env_truth/dotenv_reader.h"
#include "findings/env_truth/env_source_facts.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

namespace fs = std::filesystem;

// Writes small dotenv files to a temporary folder, parses them and compares the declarations found
// with expected rows. Each parsed source is reduced to its name, line and value hash, while its
// kind, rank, path and time are checked on the way. Separate tests cover ranks by file name,
// unreadable input, and the path and time helpers that need no dotenv text.
struct Seen {
    std::string name;
    std::uint32_t line;
    std::optional<std::string> value;  // hashed by the test; none: empty
    bool operator==(const Seen&) const = default;
};

std::vector<NamedEnvSource> read(const testing::TempDir& dir, const std::string& name, const std::string& text,
                                 std::uint8_t base = 30, bool env_rc = false) {
    // Binary mode keeps the "\r\n" and the invalid byte as written. The stream is a temporary, so
    // the file is flushed and closed before the parser opens it.
    std::ofstream(dir.path() / name, std::ios::binary) << text;
    return parse_dotenv_file({dir.path() / name, dir.path(), dir.path()}, base, env_rc);
}

TEST(DotenvReader, ReadsTheDeclaredLines) {
    const std::string text =
        "# c\n"
        "export API_MODE=a=b # prod\n"
        "KEY=\n"
        "EMPTY=\"\"\n"
        "QUOTED=\"x #y\"\n"
        "HALF=\"a\" # note\n"
        "MIXED='a\"\n"
        "HASH=abc#def\r\n"
        "ONLY= # just a comment\n"
        "\n"
        "9KEY=1\nMY-KEY=1\n=1\nJUSTTEXT\nexport\tTAB=1\n"
        "my_key=1\n"
        "my_key=2";
    testing::TempDir dir;
    std::vector<Seen> seen;
    for (const NamedEnvSource& found : read(dir, ".env", text)) {
        const EnvValueState& state = found.source.value_present;
        seen.push_back({found.name, *found.source.line,
                        state.kind == EnvValueState::Kind::Plain ? std::optional(state.detail) : std::nullopt});
        EXPECT_EQ(found.source.kind, EnvSourceKind::DotEnv);
        EXPECT_EQ(found.source.precedence_rank, 30);
        EXPECT_EQ(found.source.path, ".env");
        EXPECT_EQ(found.source.mtime.size(), 20U);
        EXPECT_EQ(found.source.mtime_age_days, 0U);
    }
    // The first hash is fixed text, so a change in the hashing itself shows there; the rows
    // calling env_value_hash would follow it. A trailing comment is cut before quotes are
    // considered, yet HALF keeps its quotes. Repeated names stay as separate rows.
    const std::vector<Seen> expected = {
        {"API_MODE", 2, "42144f3939c3"},
        {"KEY", 3, std::nullopt},
        {"EMPTY", 4, std::nullopt},
        {"QUOTED", 5, env_value_hash("x #y")},
        {"HALF", 6, env_value_hash("\"a\"")},
        {"MIXED", 7, env_value_hash("'a\"")},
        {"HASH", 8, env_value_hash("abc#def")},
        {"ONLY", 9, env_value_hash("# just a comment")},
        {"my_key", 16, env_value_hash("1")},
        {"my_key", 17, env_value_hash("2")},
    };
    EXPECT_EQ(seen, expected);
}

TEST(DotenvReader, RanksByFileName) {
    struct Case {
        const char* name;
        std::uint8_t base;
        std::uint8_t rank;
    };
    // The name shifts the base: production adds 8, so 30 gives 38, and 250 stops at 255 instead of
    // wrapping. Test subtracts 5, so 3 stops at 0. Example and sample files get 5 whatever the
    // base.
    const Case cases[] = {
        {".env", 30, 30},           {".env.example", 99, 5},    {".env.production.local", 30, 38},
        {".env.development", 30, 22}, {".env.staging", 30, 34}, {".env.test.local", 30, 25},
        {".env.production", 250, 255}, {".env.staging", 250, 254}, {".env.test", 3, 0},
        {".env.local", 3, 0},       {"config/.env.prod", 30, 38}, {"sample.env", 30, 5},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(dotenv_rank(fs::path(test.name).filename().string(), test.base), test.rank) << test.name;
    }
}

TEST(DotenvReader, EnvRcKeepsItsRank) {
    testing::TempDir dir;
    // A ".local" ending lowers a dotenv file's rank, but with the last argument true the base of 8
    // stays.
    const std::vector<NamedEnvSource> found = read(dir, ".envrc.local", "export DB_NAME=main\n", 8, true);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].name, "DB_NAME");
    EXPECT_EQ(found[0].source.kind, EnvSourceKind::EnvRc);
    EXPECT_EQ(found[0].source.precedence_rank, 8);
}

TEST(DotenvReader, SkipsWhatIsNotAReadableTextFile) {
    testing::TempDir dir;
    // One byte that is not valid UTF-8 discards the whole file, including the readable name before
    // it.
    EXPECT_TRUE(read(dir, ".env", "A=\xff\n").empty());
    EXPECT_TRUE(parse_dotenv_file({dir.path() / "missing.env", dir.path(), dir.path()}, 30, false).empty());
    fs::create_directory(dir.path() / "folder.env");
    EXPECT_TRUE(parse_dotenv_file({dir.path() / "folder.env", dir.path(), dir.path()}, 30, false).empty());
}

TEST(EnvSourceFacts, PathsAndMissingTimes) {
    EXPECT_EQ(relative_source_path("/r/app/.env", "/r"), "app/.env");
    EXPECT_EQ(relative_source_path("/elsewhere/.env", "/r"), "/elsewhere/.env");
    // "/rx" begins with the same characters as "/r" but is another folder, so the path must stay
    // whole.
    EXPECT_EQ(relative_source_path("/rx/.env", "/r"), "/rx/.env");
    const FileMtimeInfo missing = file_mtime_info("/no/such/file");
    EXPECT_EQ(missing.mtime, "");
    EXPECT_EQ(missing.age_days, std::nullopt);
}

}  // namespace
}  // namespace corv::analyzer::findings
