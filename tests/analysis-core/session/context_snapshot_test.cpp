// The staleness services of the context packs: the maximum snapshot age from
// the environment, its display, the timestamp reader, the count of files
// changed since a scan, and the checks that refuse or keep a stale snapshot.
#include "session/context_snapshot.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/fixture_repo.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::session {
namespace {

// Checks the staleness rules against fixed inputs: a table of environment values drives the
// maximum age, and the other tests call the services directly on literal times or temporary
// directories. Scan times at two extremes, 1970 and 2999, make the fixture files count as newer or
// as older without setting any file time. The last test passes a rescan whose configuration
// callback fails the test, so both answers must come from the snapshot and the flags alone.
struct MaxAgeCase {
    std::optional<std::string> value;
    std::uint64_t seconds;
};

class CacheMaxAge : public ::testing::TestWithParam<MaxAgeCase> {};

TEST_P(CacheMaxAge, ReadsTheEnvironment) {
    // Declared before the call so that the variable holds the case's value while cache_max_age()
    // runs.
    testing::ScopedEnv env("CORV_CACHE_MAX_AGE", GetParam().value);
    EXPECT_EQ(cache_max_age(), GetParam().seconds);
}

// A bare number counts hours: "90" gives 90 * 3600 = 324000 seconds, "90s" gives 90. Twenty nines
// do not fit 64 bits and fall back to 86400; nineteen nines fit, but times 3600 they do not, so
// that result stops at UINT64_MAX.
INSTANTIATE_TEST_SUITE_P(Values, CacheMaxAge,
                         ::testing::Values(MaxAgeCase{std::nullopt, 86400}, MaxAgeCase{"90", 90 * 3600},
                                           MaxAgeCase{"90s", 90}, MaxAgeCase{" 2m ", 120}, MaxAgeCase{"+3h", 3 * 3600},
                                           MaxAgeCase{"0s", 0}, MaxAgeCase{"90x", 86400}, MaxAgeCase{"", 86400},
                                           MaxAgeCase{"+", 86400}, MaxAgeCase{"-5", 86400},
                                           MaxAgeCase{"99999999999999999999", 86400},
                                           MaxAgeCase{"9999999999999999999h", UINT64_MAX}));

TEST(FormatMaxAge, PicksTheLargestWholeUnit) {
    EXPECT_EQ(format_max_age(86400), "24h");
    EXPECT_EQ(format_max_age(90), "90s");
    // 120 divides into whole minutes, while 90 above does not and stays in seconds.
    EXPECT_EQ(format_max_age(120), "2m");
}

TEST(ParseRfc3339, ReadsOffsetsAndFractions) {
    // The pair is seconds and nanoseconds, so half a second becomes 500000000.
    EXPECT_EQ(parse_rfc3339("1970-01-01T00:00:01.5Z"), (std::pair<std::int64_t, std::uint32_t>{1, 500000000}));
    // One o'clock at an offset of +01:00 is midnight UTC, hence 0.
    EXPECT_EQ(parse_rfc3339("1970-01-01T01:00:00+01:00"), (std::pair<std::int64_t, std::uint32_t>{0, 0}));
    EXPECT_EQ(parse_rfc3339("unknown"), std::nullopt);
    // Without "Z" or an offset the moment is not fixed, so nothing is returned.
    EXPECT_EQ(parse_rfc3339("1970-01-01T00:00:00"), std::nullopt);
}

TEST(FilesChangedSinceSnapshot, CountsFilesNewerThanTheScan) {
    testing::TempDir dir;
    testing::write_fixture_files(dir.path(), {{"a.ts", "x\n"}, {"b.ts", "y\n"}, {".corvane/c.ts", "z\n"}});
    // Three files were written; the one under .corvane is left out.
    EXPECT_EQ(files_changed_since_snapshot("1970-01-01T00:00:00Z", dir.path()), 2u);
    EXPECT_EQ(files_changed_since_snapshot("2999-01-01T00:00:00Z", dir.path()), 0u);
    // A scan time that cannot be read counts as no change, not as a failure.
    EXPECT_EQ(files_changed_since_snapshot("unknown", dir.path()), 0u);
}

TEST(FilesChangedSinceSnapshot, LooksAtTheFirstHundredFilesOnly) {
    testing::TempDir dir;
    for (int i = 0; i < 105; ++i) dir.write("f" + std::to_string(i) + ".ts", "x\n");
    // All 105 files are newer than 1970, so 100 is the limit and not the number found.
    EXPECT_EQ(files_changed_since_snapshot("1970-01-01T00:00:00Z", dir.path()), 100u);
}

TEST(CheckContextSnapshotStaleness, FailStaleRefusesAnOldSnapshotBeforeAnyScan) {
    testing::TempDir dir;
    testing::write_fixture_files(dir.path(), {{"a.ts", "x\n"}});
    snapshot::Snapshot old;
    old.metadata.generated_at = "1970-01-01T00:00:00Z";
    old.metadata.git_commit = "abc";
    const Rescan never{[](const std::string&) -> analyzer::ScanConfig {
                           ADD_FAILURE() << "no scan expected";
                           return {};
                       },
                       {}};
    auto refused = check_context_snapshot_staleness(old, dir.path(), {dir.path()}, false, true, never);
    ASSERT_TRUE(std::holds_alternative<TaskPackError>(refused));
    EXPECT_EQ(render_task_pack_error(std::get<TaskPackError>(refused)),
              "snapshot is stale (current git , snapshot abc) and --fail-stale in effect");
    auto kept = check_context_snapshot_staleness(old, dir.path(), {dir.path()}, true, false, never);
    EXPECT_TRUE(std::holds_alternative<snapshot::Snapshot>(kept));
}

}  // namespace
}  // namespace corv::session
