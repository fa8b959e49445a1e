// The generic value view of a snapshot: key-sorted objects, exact integers,
// and the same members and omissions as the written file.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "snapshot/value_view.h"

namespace corv::snapshot {
namespace {

// Checks the JSON value made from a snapshot, a single file record or a path. keys_of returns the
// keys in iteration order, so the tests can compare the order of members as well as their
// presence. The conversions can fail, so their result is tested with ok() before its value is
// read.
std::vector<std::string> keys_of(const nlohmann::json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

TEST(ValueView, EmptySnapshotHasSortedMembersAndNoSemanticFacts) {
    const auto value = snapshot_to_value(Snapshot{});
    ASSERT_TRUE(value.ok());
    // Comparing the complete list also proves absence: one further member would fail the test.
    EXPECT_EQ(keys_of(*value), (std::vector<std::string>{"barrels", "command_bridges", "edges", "event_bridges",
                                                          "export_index", "files", "metadata"}));
    EXPECT_EQ(value->at("export_index"), nlohmann::json::object());
    EXPECT_EQ(value->at("files"), nlohmann::json::array());

    const nlohmann::json& header = value->at("metadata");
    EXPECT_EQ(keys_of(header).front(), "entrypoint_drift");
    EXPECT_EQ(keys_of(header).back(), "total_loc");
    // at() throws on a missing key, so these members must be written as null rather than left out.
    for (const char* member : {"resolver_config", "git_repo", "git_owner_repo", "git_branch", "git_commit",
                               "git_scan_id"}) {
        EXPECT_TRUE(header.at(member).is_null()) << member;
    }
}

TEST(ValueView, MapKeysComeInByteOrder) {
    Snapshot snapshot;
    // Bytes decide, not letters: B (0x42) precedes a (0x61), and after the bare a come - (0x2d), .
    // (0x2e), _ (0x5f) and b (0x62).
    snapshot.export_index = {{"b", {}}, {"a", {}}, {"B", {}}, {"a-b", {}}, {"a.b", {}}, {"a_b", {}}, {"ab", {}}};
    const auto value = snapshot_to_value(snapshot);
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(keys_of(value->at("export_index")),
              (std::vector<std::string>{"B", "a", "a-b", "a.b", "a_b", "ab", "b"}));
}

TEST(ValueView, LargestModificationTimeStaysExact) {
    FileAnalysis file;
    // 2^64 - 1 fits neither a signed 64-bit integer nor, exactly, a double, so a detour through
    // either would show.
    file.mtime = std::numeric_limits<std::uint64_t>::max();
    const auto value = to_value(file);
    ASSERT_TRUE(value.ok());
    // The type is checked first because get would also convert a floating-point number.
    ASSERT_TRUE(value->at("mtime").is_number_unsigned());
    EXPECT_EQ(value->at("mtime").get<std::uint64_t>(), 18446744073709551615u);
    EXPECT_EQ(keys_of(*value).front(), "cargo_targets");
    EXPECT_EQ(keys_of(*value).back(), "tauri_registered_handlers");
}

TEST(ValueView, PathToValueFailsOnInvalidUtf8) {
    EXPECT_EQ(*path_to_value("src/é.rs"), "src/é.rs");
    // The byte c3 opens a two-byte sequence and needs a continuation byte from 80 to bf next; the
    // parenthesis is 28.
    const auto failed = path_to_value(std::string("src/\xc3(.rs"));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "path contains invalid UTF-8 characters");
}

}  // namespace
}  // namespace corv::snapshot
