// The generic record reader on small described records: object and array
// forms, defaults, required members, duplicates, unknown members, both kinds
// of enumeration, tuples, maps, sets and every number rule with its width.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "snapshot/reader/record_reader.h"
#include "snapshot/record_support.h"

namespace corv::snapshot::sample {

enum class Tone { Warm, Cool, Neutral };
// The names follow the order of the enumerators, and the unknown variant message lists them in
// this same order.
inline constexpr std::array<std::string_view, 3> tone_names{"Warm", "Cool", "Neutral"};
constexpr const std::array<std::string_view, 3>& enum_names(Tone) { return tone_names; }

// A variant with a record body. variant_name is the key looked for in the input, while record_name
// is the longer text that messages print, as in "expected struct variant Shape::Size with 1
// element".
struct Size {
    static constexpr std::string_view record_name = "variant Shape::Size";
    static constexpr std::string_view variant_name = "Size";
    static constexpr VariantShape shape = VariantShape::record;
    std::uint32_t width = 0;
    bool operator==(const Size&) const = default;
};
template <class V>
void describe(V& v, Size& r) {
    v("width", r.width, rules::required_u32);
}
struct Label {
    static constexpr std::string_view variant_name = "Label";
    static constexpr VariantShape shape = VariantShape::newtype;
    std::string value;
    bool operator==(const Label&) const = default;
};
using Dot = UnitVariant<"Dot">;
using Shape = std::variant<Dot, Label, Size>;

// Members with every rule: required first-lacking order, defaults taken from
// member initialisers, optionals with and without a place in arrays.
struct Item {
    static constexpr std::string_view record_name = "Item";
    std::optional<std::uint64_t> line;
    std::string name;
    std::optional<std::string> note;
    std::uint64_t count = 0;
    // The one default here that differs from the zero value of its type, so it shows that a
    // missing member keeps its initialiser.
    bool enabled = true;
    std::optional<std::string> tail;
    bool operator==(const Item&) const = default;
};
// The order of these calls is the order of the array form, so moving a line changes the position a
// member is read from. The rules differ in what an array may leave out: count, enabled and tail
// may be missing at the end, name and note may not, although note may be absent from an object.
template <class V>
void describe(V& v, Item& r) {
    // Being first does not make it required: [] is reported with length 1, the position of name,
    // and not 0. To pass over it before other elements, the array must write null.
    v("line", r.line, rules::nullable_trailing);
    v("name", r.name, rules::required);
    v("note", r.note, rules::nullable);
    v("count", r.count, rules::defaulted);
    v("enabled", r.enabled, rules::defaulted);
    v("tail", r.tail, rules::nullable_trailing);
}

struct Values {
    static constexpr std::string_view record_name = "Values";
    // This member and the next have the same C++ type; the rule given to each in describe decides
    // whether messages say usize or u64.
    std::uint64_t size = 0;
    std::uint64_t wide = 0;
    std::uint32_t narrow = 0;
    std::int64_t signed_value = 0;
    double ratio = 0;
    Tone tone = Tone::Warm;
    Shape shape;
    std::vector<Item> items;
    std::map<std::string, std::string> names;
    std::set<std::string> tags;
    std::pair<std::string, std::uint64_t> site;
    std::tuple<std::string, std::uint64_t, std::string> emit;
    bool operator==(const Values&) const = default;
};
template <class V>
void describe(V& v, Values& r) {
    v("size", r.size, rules::defaulted);
    v("wide", r.wide, rules::defaulted_u64);
    // Put together in place from two parts: a default when absent, and a 32-bit range check that
    // uses the word u32.
    v("narrow", r.narrow, Rules{.absent = Absent::default_value, .width = Width::u32});
    v("signed", r.signed_value, rules::defaulted);
    v("ratio", r.ratio, rules::defaulted);
    v("tone", r.tone, rules::defaulted);
    v("shape", r.shape, rules::defaulted);
    v("items", r.items, rules::defaulted);
    v("names", r.names, rules::defaulted);
    v("tags", r.tags, rules::defaulted);
    v("site", r.site, rules::defaulted);
    v("emit", r.emit, rules::defaulted);
}

}  // namespace corv::snapshot::sample

namespace corv::snapshot {
namespace {

using sample::Item;
using sample::Values;

template <class T>
std::string read_error(std::string_view text, reading::RecordForms forms = reading::RecordForms::object_or_array) {
    T value;
    json::ReadError error;
    if (reading::read_document(text, value, error, forms)) return "ok";
    return json::render_read_error(error);
}

template <class T>
T read_ok(std::string_view text) {
    T value;
    json::ReadError error;
    EXPECT_TRUE(reading::read_document(text, value, error)) << json::render_read_error(error) << "\n" << text;
    return value;
}

TEST(SnapshotReaderRules, ObjectFormSettlesMissingMembers) {
    // Member names are case-sensitive: Name is an unknown member and is skipped, so its number
    // does not clash with the string member name.
    const Item item = read_ok<Item>(R"({"name":"a","Name":1,"extra":{"x":[1,{"y":null}]}})");
    EXPECT_EQ(item, (Item{std::nullopt, "a", std::nullopt, 0, true, std::nullopt}));
    EXPECT_EQ(read_ok<Item>(R"({"tail":null,"note":"n","count":3,"name":"b","enabled":false,"line":null})"),
              (Item{std::nullopt, "b", "n", 3, false, std::nullopt}));
    // An escaped letter in a member name matches the decoded name.
    EXPECT_EQ(read_ok<Item>(R"({"n\u0061me":"c"})").name, "c");
}

TEST(SnapshotReaderRules, ArrayFormTakesMembersInOrder) {
    // Three elements are enough: count, enabled and tail take their defaults. note still needs its
    // null, as [1,"a"] in the errors below shows.
    EXPECT_EQ(read_ok<Item>(R"([7,"a",null])"), (Item{7, "a", std::nullopt, 0, true, std::nullopt}));
    EXPECT_EQ(read_ok<Item>(R"([null,"a","n",2,false,"t"])"), (Item{std::nullopt, "a", "n", 2, false, "t"}));
}

struct ErrorCase {
    std::string input;
    std::string expected;
};

TEST(SnapshotReaderRules, RecordErrors) {
    // A null counts as a value given, so a second note is a duplicate. The repeated name is
    // refused at its closing quote, column 18, before the 5 of the wrong type is looked at. An
    // element past the sixth is reported as trailing characters, not as an invalid length.
    const ErrorCase cases[] = {
        {R"({"note":null})", "missing field `name` at line 1 column 13"},
        {R"({"note":null,"note":"x"})", "duplicate field `note` at line 1 column 19"},
        {R"({"name":"a","name":5})", "duplicate field `name` at line 1 column 18"},
        {"[]", "invalid length 1, expected struct Item with 6 elements at line 1 column 2"},
        {R"([1,"a"])", "invalid length 2, expected struct Item with 6 elements at line 1 column 7"},
        {R"([1,"a",null,0,true,null,1])", "trailing characters at line 1 column 25"},
        {R"([1,"a",null,0,true,null,])", "trailing comma at line 1 column 25"},
        {R"("a")", "invalid type: string \"a\", expected struct Item at line 1 column 3"},
        {"5", "invalid type: integer `5`, expected struct Item at line 1 column 1"},
        {R"({"name":null})", "invalid type: null, expected a string at line 1 column 12"},
        {R"({"name":"a","enabled":1})", "invalid type: integer `1`, expected a boolean at line 1 column 23"},
        {R"({"name":"a","x":[1,}]})", "expected value at line 1 column 20"},
        {R"({"name":"a"} {})", "trailing characters at line 1 column 14"},
    };
    for (const ErrorCase& row : cases) EXPECT_EQ(read_error<Item>(row.input), row.expected) << row.input;
    // The kind is refused before any element is read. With arrays allowed, the same text would
    // fail later with invalid length 2, because note is missing.
    EXPECT_EQ(read_error<Item>("[null,\"a\"]", reading::RecordForms::object_only),
              "invalid type: sequence, expected struct Item at line 1 column 0");
}

TEST(SnapshotReaderRules, NumberRulesUseTheWidthWord) {
    // For numbers, invalid value means an integer out of range and invalid type a number of
    // another kind. 18446744073709551616 is one past the largest 64-bit unsigned integer and is
    // read as floating point, hence invalid type; 4294967296 is still an integer and merely too
    // wide for u32, hence invalid value. A whole number written as 1.0 or 1e3 is not accepted for
    // an integer member.
    const ErrorCase cases[] = {
        {R"({"size":-1})", "invalid value: integer `-1`, expected usize at line 1 column 10"},
        {R"({"size":1.0})", "invalid type: floating point `1.0`, expected usize at line 1 column 11"},
        {R"({"size":"1"})", "invalid type: string \"1\", expected usize at line 1 column 11"},
        {R"({"size":null})", "invalid type: null, expected usize at line 1 column 12"},
        {R"({"wide":1e3})", "invalid type: floating point `1000.0`, expected u64 at line 1 column 11"},
        {R"({"wide":18446744073709551616})",
         "invalid type: floating point `18446744073709552000.0`, expected u64 at line 1 column 28"},
        {R"({"narrow":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 20"},
        {R"({"narrow":-3})", "invalid value: integer `-3`, expected u32 at line 1 column 12"},
        {R"({"signed":9223372036854775808})",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 29"},
        {R"({"signed":1.5})", "invalid type: floating point `1.5`, expected i64 at line 1 column 13"},
        {R"({"ratio":true})", "invalid type: boolean `true`, expected f64 at line 1 column 13"},
    };
    for (const ErrorCase& row : cases) EXPECT_EQ(read_error<Values>(row.input), row.expected) << row.input;
    const Values values = read_ok<Values>(
        R"({"size":18446744073709551615,"narrow":4294967295,"signed":-9223372036854775808,"ratio":-2.5e-1})");
    EXPECT_EQ(values.size, UINT64_MAX);
    EXPECT_EQ(values.narrow, UINT32_MAX);
    EXPECT_EQ(values.signed_value, INT64_MIN);
    EXPECT_EQ(values.ratio, -0.25);
}

TEST(SnapshotReaderRules, EnumerationsOfBothKinds) {
    EXPECT_EQ(read_ok<Values>(R"({"tone":"Cool"})").tone, sample::Tone::Cool);
    // A variant without a body may be a bare string or an object with null under its name.
    EXPECT_EQ(read_ok<Values>(R"({"tone":{"Neutral":null}})").tone, sample::Tone::Neutral);
    EXPECT_EQ(read_ok<Values>(R"({"shape":"Dot"})").shape, sample::Shape(sample::Dot{}));
    EXPECT_EQ(read_ok<Values>(R"({"shape":{"Dot":null}})").shape, sample::Shape(sample::Dot{}));
    EXPECT_EQ(read_ok<Values>(R"({"shape":{"Label":"x"}})").shape, sample::Shape(sample::Label{"x"}));
    EXPECT_EQ(read_ok<Values>(R"({"shape":{"Size":{"width":3}}})").shape, sample::Shape(sample::Size{3}));
    // The body of a record variant follows the record rules, so it may be an array too.
    EXPECT_EQ(read_ok<Values>(R"({"shape":{"Size":[4]}})").shape, sample::Shape(sample::Size{4}));
    // A value that is neither a string nor an object gives "expected value" at its first
    // character, column 9 for null. An object must hold exactly one variant: the row with Warm and
    // Cool is refused at column 20, the end of the first null. A bare string is good only for a
    // variant without a body.
    const ErrorCase cases[] = {
        {R"({"tone":"cool"})", "unknown variant `cool`, expected one of `Warm`, `Cool`, `Neutral` at line 1 column 14"},
        {R"({"tone":null})", "expected value at line 1 column 9"},
        {R"({"tone":3})", "expected value at line 1 column 9"},
        {R"({"tone":{"Warm":1}})", "invalid type: integer `1`, expected unit at line 1 column 17"},
        {R"({"tone":{"Warm":{}}})", "invalid type: map, expected unit at line 1 column 16"},
        {R"({"tone":{"Warm":null,"Cool":null}})", "expected value at line 1 column 20"},
        {R"({"tone":{}})", "expected value at line 1 column 10"},
        {R"({"tone":{1:null}})", "invalid type: integer `1`, expected variant identifier at line 1 column 10"},
        {R"({"shape":"Label"})", "invalid type: unit variant, expected newtype variant at line 1 column 16"},
        {R"({"shape":"Size"})", "invalid type: unit variant, expected struct variant at line 1 column 15"},
        {R"({"shape":"Box"})", "unknown variant `Box`, expected one of `Dot`, `Label`, `Size` at line 1 column 14"},
        {R"({"shape":{"Size":{}}})", "missing field `width` at line 1 column 19"},
        {R"({"shape":{"Size":[]}})",
         "invalid length 0, expected struct variant Shape::Size with 1 element at line 1 column 19"},
        {R"({"shape":{"Size":"x"}})",
         "invalid type: string \"x\", expected struct variant Shape::Size at line 1 column 20"},
    };
    for (const ErrorCase& row : cases) EXPECT_EQ(read_error<Values>(row.input), row.expected) << row.input;
}

TEST(SnapshotReaderRules, ContainersAndTuples) {
    // Repeated map keys keep the last value and repeated set elements merge, unlike repeated
    // record members, which are errors. The two items use the object form and the array form side
    // by side.
    const Values values = read_ok<Values>(
        R"({"names":{"a":"1","b":"2","a":"3"},"tags":["x","y","x"],"site":["p",4],"emit":["p",5,"k"],)"
        R"("items":[{"name":"i"},[null,"j",null]]})");
    EXPECT_EQ(values.names, (std::map<std::string, std::string>{{"a", "3"}, {"b", "2"}}));
    EXPECT_EQ(values.tags, (std::set<std::string>{"x", "y"}));
    EXPECT_EQ(values.site, (std::pair<std::string, std::uint64_t>{"p", 4}));
    EXPECT_EQ(values.emit, (std::tuple<std::string, std::uint64_t, std::string>{"p", 5, "k"}));
    ASSERT_EQ(values.items.size(), 2u);
    EXPECT_EQ(values.items[1].name, "j");
    // A tuple has a fixed size. Too few elements give an invalid length with the count found; too
    // many are trailing characters at the first extra one, column 16 for the 2. A 64-bit unsigned
    // integer inside a tuple is named usize, as in a plain member.
    const ErrorCase cases[] = {
        {R"({"names":[]})", "invalid type: sequence, expected a map at line 1 column 9"},
        {R"({"names":{"a":1}})", "invalid type: integer `1`, expected a string at line 1 column 15"},
        {R"({"tags":{}})", "invalid type: map, expected a sequence at line 1 column 8"},
        {R"({"items":null})", "invalid type: null, expected a sequence at line 1 column 13"},
        {R"({"items":[1]})", "invalid type: integer `1`, expected struct Item at line 1 column 11"},
        {R"({"site":["p"]})", "invalid length 1, expected a tuple of size 2 at line 1 column 13"},
        {R"({"site":["p",1,2]})", "trailing characters at line 1 column 16"},
        {R"({"site":{}})", "invalid type: map, expected a tuple of size 2 at line 1 column 8"},
        {R"({"site":["p","1"]})", "invalid type: string \"1\", expected usize at line 1 column 16"},
        {R"({"emit":["p",1]})", "invalid length 2, expected a tuple of size 3 at line 1 column 15"},
    };
    for (const ErrorCase& row : cases) EXPECT_EQ(read_error<Values>(row.input), row.expected) << row.input;
}

TEST(SnapshotReaderRules, NestingLimitCountsTheTopLevelValue) {
    // Puts depth arrays inside one another under an unknown member, so the limit is met while
    // skipping.
    const auto nested = [](int depth) {
        return R"({"name":"a","x":)" + std::string(static_cast<std::size_t>(depth), '[') +
               std::string(static_cast<std::size_t>(depth), ']') + "}";
    };
    EXPECT_EQ(read_error<Item>(nested(126)), "ok");
    // The object is level 1, so 126 arrays reach level 127 and one more would reach 128. The text
    // before the brackets is 16 characters long, and 16 + 127 = 143 is the column of the bracket
    // that goes too far.
    EXPECT_EQ(read_error<Item>(nested(127)), "recursion limit exceeded at line 1 column 143");
}

}  // namespace
}  // namespace corv::snapshot
