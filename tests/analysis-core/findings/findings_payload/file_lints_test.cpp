// The per-file lints: extensions, one read per file, confined reads (links too).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "findings/findings_payload/file_lints.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

TEST(FileLints, Extensions) {
    EXPECT_EQ(lint_extension("src/a.tsx"), "tsx");
    EXPECT_EQ(lint_extension("src/App.TSX"), "TSX");
    EXPECT_EQ(lint_extension("src/.ts"), std::nullopt);
    EXPECT_EQ(lint_extension("src/noext"), std::nullopt);
    EXPECT_EQ(lint_extension(".."), std::nullopt);
    EXPECT_EQ(lint_extension("a.b/c"), std::nullopt);
}

// A TypeScript source the type-safety lint flags.
const std::string ts_ignore_source = "// @ts-ignore\nconst x: number = 'a';\n";

// A record as the scan made it of a file this long: a read that ends at that
// size needs no look at the file's type.
snapshot::FileAnalysis file(std::string path, std::uint64_t size = ts_ignore_source.size()) {
    snapshot::FileAnalysis record;
    record.path = std::move(path);
    record.size = size;
    return record;
}

TEST(FileLints, PassesByExtensionAndBaseOrder) {
    testing::TempDir first;
    testing::TempDir second;
    second.write("src/a.ts", ts_ignore_source);
    first.write("src/b.jsx", ts_ignore_source);
    first.write("src/C.TS", ts_ignore_source);
    second.write("secret.ts", ts_ignore_source);
    const std::vector<snapshot::FileAnalysis> files = {file("src/a.ts"), file("src/b.jsx"), file("src/C.TS"),
                                                       file("../" + second.path().filename().string() + "/secret.ts"),
                                                       file((second.path() / "secret.ts").string())};
    const FileLintResults results =
        run_file_lints(files, {first.path(), second.path()}, {.ts = true, .react = true, .memory = true});
    ASSERT_EQ(results.ts.size(), 1U);
    EXPECT_EQ(results.ts[0].file, second.path().generic_string() + "/src/a.ts");
}

// Links are followed to where they lead: a file or folder link that leaves
// the base is refused, one that stays inside is read (files of one folder
// share that folder's resolution, so both kinds of link are checked), be it
// absolute, relative, or relative through the base's parent and back.
TEST(FileLints, LinksConfinedToTheBase) {
    testing::TempDir base;
    testing::TempDir outside;
    base.write("src/real/inside.ts", ts_ignore_source);
    base.write("src/real/plain.ts", ts_ignore_source);
    outside.write("far/away.ts", ts_ignore_source);
    namespace fs = std::filesystem;
    const fs::path src = base.path() / "src";
    fs::create_directory_symlink(outside.path() / "far", src / "out_folder");
    fs::create_directory_symlink(fs::relative(outside.path() / "far", src), src / "relative_out_folder");
    fs::create_symlink(outside.path() / "far/away.ts", src / "real/out_file.ts");
    fs::create_directory_symlink(src / "real", src / "in_folder");
    fs::create_directory_symlink("real", src / "relative_in_folder");
    fs::create_directory_symlink(fs::path("../..") / base.path().filename() / "src/real", src / "round_trip_folder");
    fs::create_symlink(src / "real/inside.ts", src / "real/in_file.ts");
    const std::vector<snapshot::FileAnalysis> files = {
        file("src/out_folder/away.ts"),
        file("src/relative_out_folder/away.ts"),
        file("src/real/out_file.ts"),
        file("src/in_folder/plain.ts"),
        file("src/relative_in_folder/plain.ts"),
        file("src/round_trip_folder/plain.ts"),
        file("src/real/in_file.ts")};
    const FileLintResults results = run_file_lints(files, {base.path()}, {.ts = true});
    std::vector<std::string> linted;
    for (const lint::LintFinding& finding : results.ts) linted.push_back(finding.file);
    const std::string prefix = base.path().generic_string() + "/";
    EXPECT_EQ(linted, (std::vector<std::string>{prefix + "src/in_folder/plain.ts",
                                                prefix + "src/relative_in_folder/plain.ts",
                                                prefix + "src/round_trip_folder/plain.ts", prefix + "src/real/in_file.ts"}));
}

// A base named through a link is the folder the link leads to: its files are
// read, under the name they were asked by.
TEST(FileLints, BaseNamedThroughALink) {
    testing::TempDir real;
    testing::TempDir holder;
    real.write("src/a.ts", ts_ignore_source);
    real.write("b.ts", ts_ignore_source);
    const std::filesystem::path link = holder.path() / "base";
    std::filesystem::create_directory_symlink(real.path(), link);
    const FileLintResults results = run_file_lints({file("src/a.ts"), file("b.ts")}, {link}, {.ts = true});
    std::vector<std::string> linted;
    for (const lint::LintFinding& finding : results.ts) linted.push_back(finding.file);
    EXPECT_EQ(linted, (std::vector<std::string>{link.generic_string() + "/src/a.ts", link.generic_string() + "/b.ts"}));
}

// A folder too crowded to be listed in one go and files longer than a
// first read are read whole all the same.
TEST(FileLints, CrowdedFoldersAndLongFiles) {
    testing::TempDir base;
    std::vector<snapshot::FileAnalysis> files;
    std::vector<std::string> expected;
    for (int i = 0; i < 600; ++i) {
        const std::string path = "src/crowded/a_rather_long_file_name_to_fill_the_listing_" + std::to_string(i) + ".ts";
        base.write(path, ts_ignore_source);
        files.push_back(file(path));
        expected.push_back(base.path().generic_string() + "/" + path);
    }
    for (const std::size_t size : {std::size_t{65535}, std::size_t{65536}, std::size_t{300000}}) {
        // The directive on the last line only.
        const std::string path = "src/long/" + std::to_string(size) + ".ts";
        const std::string last_line = "// @ts-ignore\n";
        base.write(path, std::string(size - last_line.size() - 1, ' ') + "\n" + last_line);
        files.push_back(file(path, size));
        expected.push_back(base.path().generic_string() + "/" + path);
    }
    const FileLintResults results = run_file_lints(files, {base.path()}, {.ts = true});
    std::vector<std::string> linted;
    for (const lint::LintFinding& finding : results.ts) linted.push_back(finding.file);
    EXPECT_EQ(linted, expected);
    EXPECT_EQ(results.ts.back().line, 2U);
}

// What the first base holds at a record's path decides whether the second
// base is tried: only when there is no regular file there (files of one
// folder are read through the folder, others by their whole path), whether
// the record's size is unknown, that of the file the scan saw there, or
// another.
TEST(FileLints, WhatTheFirstBaseHoldsAtThePath) {
    namespace fs = std::filesystem;
    using Setup = std::function<void(const testing::TempDir& first)>;
    struct Case {
        const char* name;
        std::string path;
        Setup setup;
        int linted_from;  // base index, or -1 for none
    };
    const std::string not_utf8 = "// @ts-ignore\nconst x = '\xff';\n";
    const std::vector<Case> cases = {
        {"regular file", "src/a.ts", [&](const auto& first) { first.write("src/a.ts", ts_ignore_source); }, 0},
        {"nothing", "src/a.ts", [](const auto&) {}, 1},
        {"no folder", "gone/a.ts", [](const auto&) {}, 1},
        {"folder of that name", "src/a.ts", [](const auto& first) { fs::create_directories(first.path() / "src/a.ts"); }, 1},
        {"fifo", "src/a.ts",
         [](const auto& first) {
             fs::create_directories(first.path() / "src");
             ASSERT_EQ(::mkfifo((first.path() / "src/a.ts").c_str(), 0600), 0);
         },
         1},
        // A device that never ends (where one may be made): read no further than a first buffer.
        {"endless device", "src/a.ts",
         [](const auto& first) {
             fs::create_directories(first.path() / "src");
             (void)::mknod((first.path() / "src/a.ts").c_str(), S_IFCHR | 0600, makedev(1, 5));
         },
         1},
        {"not UTF-8", "src/a.ts", [&](const auto& first) { first.write("src/a.ts", not_utf8); }, -1},
        {"link to a file inside", "src/a.ts",
         [&](const auto& first) {
             first.write("src/real.ts", ts_ignore_source);
             fs::create_symlink(first.path() / "src/real.ts", first.path() / "src/a.ts");
         },
         0},
        {"dangling link", "src/a.ts",
         [](const auto& first) {
             fs::create_directories(first.path() / "src");
             fs::create_symlink(first.path() / "src/none.ts", first.path() / "src/a.ts");
         },
         1},
        {"dot component", "src/./a.ts", [&](const auto& first) { first.write("src/a.ts", ts_ignore_source); }, 0},
        {"a file as its folder", "src/a.ts/b.ts", [&](const auto& first) { first.write("src/a.ts", ts_ignore_source); },
         1},
    };
    // Unknown, the file the scan saw, another.
    const std::vector<std::uint64_t> recorded_sizes = {0, ts_ignore_source.size(), 1};
    for (const Case& c : cases) {
        for (const std::uint64_t recorded_size : recorded_sizes) {
            SCOPED_TRACE(std::string(c.name) + ", recorded size " + std::to_string(recorded_size));
            testing::TempDir first;
            testing::TempDir second;
            c.setup(first);
            second.write(fs::path(c.path).lexically_normal().string(), ts_ignore_source);
            // A neighbour before and after, so that the record is read beside others of its folder.
            first.write("src/before.ts", "");
            first.write("src/z_after.ts", "");
            const std::vector<snapshot::FileAnalysis> files = {file("src/before.ts", 0), file(c.path, recorded_size),
                                                               file("src/z_after.ts", 0)};
            const FileLintResults results = run_file_lints(files, {first.path(), second.path()}, {.ts = true});
            std::vector<std::string> linted;
            for (const lint::LintFinding& finding : results.ts) linted.push_back(finding.file);
            const testing::TempDir* bases[] = {&first, &second};
            const std::vector<std::string> expected =
                c.linted_from < 0 ? std::vector<std::string>{}
                                  : std::vector<std::string>{bases[c.linted_from]->path().generic_string() + "/" + c.path};
            EXPECT_EQ(linted, expected);
        }
    }
}

}  // namespace
}  // namespace corv::analyzer::findings
