// The direct copy of a described value against its real round trip (the
// compact writer, then the strict reader): for records whose rules make the
// reader's result differ from the value written (defaults that the reader
// fills into, members it skips or never gets, keys it could confuse) the copy
// holds exactly what the reader reads, and gives up wherever the writing or
// the reading fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/writer.h"
#include "reports/model/read_back_copy.h"
#include "snapshot/json_writer.h"
#include "snapshot/reader/record_reader.h"

namespace corv::reports::read_back {
namespace {

using snapshot::Emit;

// Members whose read-back value is not simply the written one.
struct Odd {
    static constexpr std::string_view record_name = "Odd";
    std::uint64_t small = 0;                       // read as a u8
    std::vector<std::string> seeded = {"seed"};    // the reader appends to the default
    std::optional<std::string> kept = "default";   // left out when absent: the default comes back
    std::optional<std::string> nulled = "default"; // written as null: read as absent
    std::string skipped = "initial";               // written, not read
    std::string unwritten = "initial";             // read, never written
    std::map<std::string, std::uint64_t> counts = {{"a", 1}, {"b", 2}};  // a written key replaces its default
    std::vector<float> ratios;
    bool operator==(const Odd&) const = default;
};
template <class V>
void describe(V& v, Odd& r) {
    v("small", r.small, Rules{.absent = Absent::required, .width = Width::u8});
    v("seeded", r.seeded, Rules{});
    v("kept", r.kept, Rules{.emit = Emit::omit_when_absent, .absent = Absent::none});
    v("nulled", r.nulled, Rules{.absent = Absent::none});
    v("skipped", r.skipped, Rules{.absent = Absent::not_read});
    v("unwritten", r.unwritten, Rules{.emit = Emit::never});
    v("counts", r.counts, Rules{});
    v("ratios", r.ratios, Rules{.emit = Emit::omit_when_empty, .absent = Absent::required});
}

// Two members written under "a": alone, the second is read as the first.
struct Clash {
    static constexpr std::string_view record_name = "Clash";
    std::string a;
    std::string b;
    bool operator==(const Clash&) const = default;
};
template <class V>
void describe(V& v, Clash& r) {
    v("a", r.a, Rules{.emit = Emit::omit_when_empty});
    v("b", r.b, Rules{.written_key = "a"});
}

template <class T>
std::optional<T> round_trip(const T& value) {
    std::string text;
    json::Writer out(text, json::Style::compact);
    if (!snapshot::write_json(value, out)) return std::nullopt;
    T read{};
    json::ReadError error;
    if (!snapshot::reading::read_document(text, read, error, snapshot::reading::RecordForms::object_only)) {
        return std::nullopt;
    }
    return read;
}

template <class T>
std::optional<T> copied(const T& value) {
    T made{};
    if (!copy_value(value, made, 0, Width::usize)) return std::nullopt;
    return made;
}

Odd odd(void (*change)(Odd&)) {
    Odd value;
    value.small = 7;
    value.seeded = {"x", "y"};
    value.kept.reset();
    value.nulled.reset();
    value.skipped = "changed";
    value.unwritten = "changed";
    value.counts = {{"b", 5}, {"c", 6}};
    value.ratios = {0.1F, -0.0F, 1e-40F, std::numeric_limits<float>::max(), 1.0F / 3.0F, 16777217.0F};
    change(value);
    return value;
}

struct Case {
    const char* name;
    void (*change)(Odd&);
    bool reads_back;
};

const Case kCases[] = {
    {"defaults_filled_into", [](Odd&) {}, true},
    {"present_optionals", [](Odd& v) {
         v.kept = "k";
         v.nulled = "n";
     }, true},
    {"widest_small", [](Odd& v) { v.small = 255; }, true},
    {"small_out_of_its_width", [](Odd& v) { v.small = 256; }, false},
    {"required_member_left_out", [](Odd& v) { v.ratios.clear(); }, false},
    {"non_finite_float", [](Odd& v) { v.ratios.push_back(std::numeric_limits<float>::infinity()); }, false},
    {"invalid_utf8_text", [](Odd& v) { v.seeded.push_back("bad \xC3"); }, false},
    {"invalid_utf8_in_a_skipped_member", [](Odd& v) { v.skipped = "\xFF"; }, false},
    {"invalid_utf8_map_key", [](Odd& v) { v.counts["\xED\xA0\x80"] = 1; }, false},
    {"escaped_bytes", [](Odd& v) { v.seeded = {std::string("\0\x1f\"\\\n", 5), "\xE2\x82\xAC"}; }, true},
};

class ReadBackCopy : public ::testing::TestWithParam<Case> {};

TEST_P(ReadBackCopy, HoldsWhatTheReaderReadsOrGivesUpWhereItFails) {
    const Odd value = odd(GetParam().change);
    const std::optional<Odd> expected = round_trip(value);
    ASSERT_EQ(expected.has_value(), GetParam().reads_back);
    EXPECT_EQ(copied(value), expected);
    if (expected) {
        // Equal floats may still differ in sign or bits; their texts may not.
        std::string copy_text, read_text;
        json::Writer copy_out(copy_text, json::Style::compact), read_out(read_text, json::Style::compact);
        ASSERT_TRUE(snapshot::write_json(*copied(value), copy_out));
        ASSERT_TRUE(snapshot::write_json(*expected, read_out));
        EXPECT_EQ(copy_text, read_text);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadBackCopy, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ReadBackCopy, GivesUpOnKeysTheReaderCouldMistake) {
    const Clash value{"", "two"};
    EXPECT_EQ(round_trip(value), (Clash{"two", ""}));
    EXPECT_FALSE(copied(value).has_value());
}

}  // namespace
}  // namespace corv::reports::read_back
