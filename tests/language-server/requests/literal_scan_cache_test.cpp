// The literal scan cache on a small fixture: hits, a touched file, the
// question's parts in the key, eviction order, and copies that callers
// change without reaching the cache.
#include <gtest/gtest.h>

#include <filesystem>

#include "language-server/src/requests/literal_scan_cache.h"
#include "tests/support/temp_dir.h"

namespace corv::lsp::requests {
namespace {

namespace fs = std::filesystem;

// Runs the scan over two small files in a temporary directory, with one cache, snapshot and root
// list shared by the calls of a test. The fixture's scan() asks a question; the tests then alter
// the disk, the flags or the records and ask again, and the count tells whether the kept answer or
// a new scan replied. The plain TEST cases need no files and use the cache or a scan value
// directly.
class LiteralScanCacheTest : public ::testing::Test {
protected:
    LiteralScanCacheTest() {
        // Two hits here and one in b.ts make the total of 3 that the tests start from.
        dir_.write("src/a.ts", "export const zebra = 1;\nzebra;\n");
        dir_.write("src/b.ts", "import { zebra } from './a';\n");
        // The records carry a path and nothing else; the text that is searched comes from the disk
        // under the root.
        for (const char* path : {"src/a.ts", "src/b.ts"}) {
            snapshot::FileAnalysis file;
            file.path = path;
            snapshot_.files.push_back(file);
        }
        roots_ = {dir_.path()};
    }
    query::search::OccurrenceReport scan(std::string_view query, bool whole_token = false,
                                         std::optional<std::string> scope = std::nullopt) {
        return scan_file_occurrences(cache_, snapshot_, roots_, query, whole_token, scope).report;
    }

    testing::TempDir dir_;
    snapshot::Snapshot snapshot_;
    std::vector<fs::path> roots_;
    LiteralScanCache cache_;
};

TEST_F(LiteralScanCacheTest, AnUnchangedQuestionIsAnsweredFromTheCache) {
    const auto first = scan("zebra");
    EXPECT_EQ(first.total, 3u);
    // New bytes of the same size and time: only the cache can still say 3.
    const auto a = dir_.path() / "src/a.ts";
    // Taken before the write, which would set a new time.
    const auto time = fs::last_write_time(a);
    // Both texts are 31 bytes long, as "zebra" and "other" have five letters each. A fresh scan
    // would find just the one hit in b.ts.
    dir_.write("src/a.ts", "export const other = 1;\nother;\n");
    fs::last_write_time(a, time);
    EXPECT_EQ(scan("zebra"), first);
}

TEST_F(LiteralScanCacheTest, ATouchedFileIsScannedAgain) {
    EXPECT_EQ(scan("zebra").total, 3u);
    const auto a = dir_.path() / "src/a.ts";
    const auto time = fs::last_write_time(a);
    dir_.write("src/a.ts", "export const other = 1;\nother;\n");
    // The size is unchanged, so the time has to give the change away. Five seconds are added by
    // hand because two quick writes may get the same time.
    fs::last_write_time(a, time + std::chrono::seconds(5));
    EXPECT_EQ(scan("zebra").total, 1u);
}

TEST_F(LiteralScanCacheTest, FlagsAndScopesAreSeparateQuestions) {
    const auto everywhere = scan("zebra");
    const auto scoped = scan("zebra", false, "src/b.ts");
    EXPECT_EQ(scoped.total, 1u);
    EXPECT_EQ(scan("zebra", true).total, 3u);
    // Asked again after the other variants, so an entry overwritten by one of them would show.
    EXPECT_EQ(scan("zebra"), everywhere);
    EXPECT_EQ(scan("zebra", false, "src/b.ts"), scoped);
}

TEST(LiteralScanCache, TheLeastRecentlyUsedLeavesFirst) {
    LiteralScanCache cache;
    // The keys differ in the query alone: "q0", "q1" and so on.
    const auto key = [](int i) { return LiteralScanKey{"q" + std::to_string(i), {"/r"}, std::nullopt, false, 7}; };
    const LiteralScan scan;
    for (int i = 0; i < 16; ++i) cache.insert(key(i), scan);
    EXPECT_TRUE(cache.find(key(0)));  // a hit protects the oldest entry
    cache.insert(key(16), scan);      // the seventeenth question
    EXPECT_TRUE(cache.find(key(0)));
    // The hit on q0 left q1 as the oldest, so q1 made room for q16.
    EXPECT_FALSE(cache.find(key(1)));
    EXPECT_TRUE(cache.find(key(16)));
    LiteralScanKey other_time = key(16);
    other_time.files_fingerprint = 8;
    EXPECT_FALSE(cache.find(other_time));
}

TEST_F(LiteralScanCacheTest, CallersChangeTheirOwnCopy) {
    auto copy = scan("zebra");
    copy.occurrences.clear();
    copy.slim = true;
    EXPECT_EQ(scan("zebra").occurrences.size(), 3u);
}

TEST_F(LiteralScanCacheTest, AnAbsolutePathIsNeitherReadNorExamined) {
    testing::TempDir other;
    const fs::path outside = other.write("outside.ts", "zebra\n");
    snapshot::FileAnalysis file;
    // Joining a root and an absolute path with operator/ drops the root, so a plain join would
    // reach this file.
    file.path = outside.string();
    snapshot_.files.push_back(file);
    const auto before = files_fingerprint(snapshot_.files, roots_);
    EXPECT_EQ(scan("zebra").total, 3u);
    // Grows the file from 6 to 12 bytes, which a fingerprint that looked at it would notice.
    other.write("outside.ts", "zebra zebra\n");
    EXPECT_EQ(files_fingerprint(snapshot_.files, roots_), before);
}

TEST(LiteralScanCache, FootprintGrowsWithTheHits) {
    LiteralScan scan;
    const std::size_t empty = scan_footprint(scan);
    scan.report.occurrences.push_back({});
    scan.report.occurrences.back().context = std::string(1000, 'x');
    EXPECT_GT(scan_footprint(scan), empty + 1000);
}

TEST_F(LiteralScanCacheTest, SimilarNamesAreKeptWithTheScanOnceAskedFor) {
    snapshot_.files[0].exports = {{"zebras", "const", "named", 1, {}, ""}};
    EXPECT_FALSE(scan_file_occurrences(cache_, snapshot_, roots_, "zebra", false, std::nullopt).similar);
    // The entry kept by the call above has no names, so this call must add them while the export
    // is still there.
    const auto asked = scan_file_occurrences(cache_, snapshot_, roots_, "zebra", false, std::nullopt, true);
    ASSERT_TRUE(asked.similar);
    EXPECT_FALSE(asked.similar->empty());
    snapshot_.files[0].exports.clear();  // records alone change no fingerprint: the kept names answer
    EXPECT_EQ(scan_file_occurrences(cache_, snapshot_, roots_, "zebra", false, std::nullopt, true), asked);
}

}  // namespace
}  // namespace corv::lsp::requests
