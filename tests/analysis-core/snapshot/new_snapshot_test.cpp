// Starting a run's document: the header's fixed values and the creation time
// format.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "snapshot/new_snapshot.h"

namespace corv::snapshot {
namespace {

TEST(GeneratedAt, FormatsUtcWithNineFractionDigits) {
    struct Case {
        std::int64_t seconds;
        std::uint32_t nanoseconds;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "1970-01-01T00:00:00.000000000Z"},
        {1700000000, 5, "2023-11-14T22:13:20.000000005Z"},
        {951782400, 123456789, "2000-02-29T00:00:00.123456789Z"},
        {-1, 999999999, "1969-12-31T23:59:59.999999999Z"},
        {-62167219200, 0, "0000-01-01T00:00:00.000000000Z"},
        {253402300799, 0, "9999-12-31T23:59:59.000000000Z"},
        {253402300800, 0, "unknown"},
        {-62167219201, 0, "unknown"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_generated_at(c.seconds, c.nanoseconds), c.text) << c.seconds;
}

TEST(GeneratedAt, ClockTimeBeforeTheEpochIsADateNotAFailure) {
    const auto before_epoch = std::chrono::system_clock::time_point(std::chrono::seconds(-86400 * 365));
    EXPECT_EQ(format_generated_at(before_epoch), "1969-01-01T00:00:00.000000000Z");
}

TEST(NewSnapshot, StartsAnEmptyDocumentForTheRoots) {
    const Snapshot snapshot = new_snapshot_metadata({"b", "a"});
    const SnapshotMetadata& header = snapshot.metadata;
    EXPECT_EQ(header.schema_version, "0.11.0");
    EXPECT_EQ(header.roots, (std::vector<std::string>{"b", "a"}));
    // Its records will be this build's.
    EXPECT_EQ(header.analysis_revision, analysis_revision_current);
    ASSERT_EQ(header.generated_at.size(), std::string("2026-01-01T00:00:00.000000000Z").size());
    EXPECT_EQ(header.generated_at.back(), 'Z');

    Snapshot expected;
    expected.metadata.schema_version = header.schema_version;
    expected.metadata.generated_at = header.generated_at;
    expected.metadata.roots = header.roots;
    expected.metadata.git_repo = header.git_repo;
    expected.metadata.git_owner_repo = header.git_owner_repo;
    expected.metadata.git_branch = header.git_branch;
    expected.metadata.git_commit = header.git_commit;
    expected.metadata.git_scan_id = header.git_scan_id;
    expected.metadata.analysis_revision = header.analysis_revision;
    EXPECT_EQ(snapshot, expected);
}

}  // namespace
}  // namespace corv::snapshot
