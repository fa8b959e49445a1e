// The reader accepts exactly what the writer writes: each golden snapshot,
// read and written again, comes out byte for byte the same.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "snapshot/json_writer.h"
#include "snapshot/reader/metadata_reader.h"
#include "snapshot/reader/snapshot_reader.h"

namespace corv::snapshot {
namespace {

std::string read_golden(const std::string& name) {
    std::ifstream in(std::string(CORV_TEST_SOURCE_DIR) + "/tests/analysis-core/golden/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "missing golden file " << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SnapshotReaderRoundTrip, GoldenSnapshotsWriteBackByteForByte) {
    for (const char* name : {"snapshot_empty.json", "snapshot_populated.json"}) {
        const std::string text = read_golden(name);
        auto snapshot = parse_snapshot_json(text);
        ASSERT_TRUE(snapshot) << name << ": " << snapshot.error().message;
        auto written = write_snapshot_json(*snapshot);
        ASSERT_TRUE(written) << name;
        EXPECT_EQ(*written, text) << name;

        // The header-only reading finds the same header.
        auto header = read_metadata_envelope(text);
        ASSERT_TRUE(header) << name << ": " << header.error().message;
        EXPECT_EQ(*header, snapshot->metadata) << name;

        // So does the reading of the header and file records alone, with the same records.
        auto records = parse_snapshot_records_json(text);
        ASSERT_TRUE(records) << name << ": " << records.error().message;
        EXPECT_EQ(records->metadata, snapshot->metadata) << name;
        EXPECT_EQ(records->files, snapshot->files) << name;
    }
}

}  // namespace
}  // namespace corv::snapshot
