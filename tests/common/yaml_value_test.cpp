// The YAML generic value: scalar typing and number texts, tags, shared
// anchors, the node budget against alias bombs, deep nesting, and how a
// stream of documents ends at a syntax error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/yaml/value.h"

namespace corv::yaml {
namespace {

using Kind = Value::Kind;

// Collects the values in stream order. A document that was given up arrives as a null pointer and
// is kept, so the size counts it and callers must check an entry before using it.
std::vector<ValuePtr> documents(const std::string& text) {
    std::vector<ValuePtr> found;
    for_each_document(text, [&](const ValuePtr& value) { found.push_back(value); });
    return found;
}

TEST(YamlValue, TypesScalars) {
    struct Case {
        std::string source;
        Kind kind;
        std::string text;  // string text or number display
    };
    // Numbers are compared in their normalized display: 0x1F becomes 31, 1.50 loses its zero and
    // 1e3 gains ".0". An integer too large for 64 bits turns into a float, 1e20. Quotes make a
    // scalar a string, but an explicit tag wins over them, so !!int "42" is a number. "yes" is no
    // boolean here.
    const std::vector<Case> cases = {
        {"~", Kind::Null, ""},           {"null", Kind::Null, ""},           {"", Kind::Null, ""},
        {"true", Kind::Boolean, ""},     {"FALSE", Kind::Boolean, ""},       {"yes", Kind::String, "yes"},
        {"8080", Kind::Number, "8080"},  {"-3", Kind::Number, "-3"},         {"+7", Kind::Number, "7"},
        {"0x1F", Kind::Number, "31"},    {"0o17", Kind::Number, "15"},       {"1.50", Kind::Number, "1.5"},
        {"1e3", Kind::Number, "1000.0"}, {".inf", Kind::Number, ".inf"},     {"-.Inf", Kind::Number, "-.inf"},
        {".NaN", Kind::Number, ".nan"},  {"'8080'", Kind::String, "8080"},   {"\"true\"", Kind::String, "true"},
        {"1.2.3", Kind::String, "1.2.3"}, {"!!str 5", Kind::String, "5"},    {"!!int \"42\"", Kind::Number, "42"},
        {"99999999999999999999", Kind::Number, "1e20"},
    };
    for (const Case& test : cases) {
        // The source is placed as the value of a key, so the empty source tests a key without a
        // value, which reads as null, and not an empty stream.
        const ValuePtr value = single_document("v: " + test.source + "\n");
        ASSERT_NE(value, nullptr) << test.source;
        const Value* v = lookup(*value, "v");
        ASSERT_NE(v, nullptr) << test.source;
        EXPECT_EQ(v->kind, test.kind) << test.source;
        if (test.kind == Kind::String || test.kind == Kind::Number) {
            EXPECT_EQ(v->text, test.text) << test.source;
        }
    }
}

TEST(YamlValue, KeepsTagsAndLooksThroughThem) {
    const ValuePtr value = single_document("a: !Ref name\nb: !custom {k: v}\n");
    ASSERT_NE(value, nullptr);
    // Taken straight from the entries, since lookup would look through the tag and hide the Tagged
    // node.
    const Value& a = *value->entries[0].second;
    EXPECT_EQ(a.kind, Kind::Tagged);
    EXPECT_EQ(a.text, "!Ref");
    EXPECT_EQ(*string_of(&a), "name");
    const Value* b = lookup(*value, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kind, Kind::Mapping);  // lookup looks through the tag
    EXPECT_EQ(*string_of(lookup(*b, "k")), "v");
}

TEST(YamlValue, SharesAnchoredValues) {
    const ValuePtr value = single_document("base: &b {x: 1}\nuse: *b\n");
    ASSERT_NE(value, nullptr);
    // Comparing pointers shows that the alias refers to the very same value; an equal copy would
    // fail.
    EXPECT_EQ(value->entries[0].second.get(), value->entries[1].second.get());
}

TEST(YamlValue, AliasBombIsDroppedAndTheNextDocumentStillReads) {
    // The text a holds ten scalars and each of the nine levels b to j lists the one before it ten
    // times, so j stands for 10^10 scalars while the source stays a few hundred bytes long.
    std::string bomb = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    for (char level = 'b'; level <= 'j'; ++level) {
        const char previous = static_cast<char>(level - 1);
        bomb += std::string(1, level) + ": &" + level + " [";
        for (int i = 0; i < 10; ++i) bomb += std::string(i ? ", " : "") + "*" + previous;
        bomb += "]\n";
    }
    const std::vector<ValuePtr> found = documents(bomb + "---\nkind: ConfigMap\n");
    ASSERT_EQ(found.size(), 2U);
    // The dropped document still reports once, as null, so the one after it is at index 1.
    EXPECT_EQ(found[0], nullptr);
    ASSERT_NE(found[1], nullptr);
    EXPECT_EQ(*string_of(lookup(*found[1], "kind")), "ConfigMap");
    EXPECT_EQ(single_document(bomb), nullptr);

    // Reading goes on past the document given up: after "..." too, and a
    // "---" inside the rest of a line does not start one.
    const std::vector<ValuePtr> after_end = documents(bomb + "k: \"---\"\n...\nkind: Secret\n");
    ASSERT_EQ(after_end.size(), 2U);
    ASSERT_NE(after_end[1], nullptr);
    EXPECT_EQ(*string_of(lookup(*after_end[1], "kind")), "Secret");
    // The single entry is the dropped document itself. Had the "---" between brackets been taken
    // for a document start, there would be a second one.
    EXPECT_EQ(documents(bomb + "k: [---]\n").size(), 1U);
}

TEST(YamlValue, DeepNestingEndsTheStream) {
    const std::string deep = std::string(10'000, '[') + std::string(10'000, ']') + "\n";
    // Either no document or just the first may be delivered; what matters is that 10,000 levels
    // end the stream without a value for the deep document.
    EXPECT_TRUE(documents("a: 1\n---\n" + deep).size() <= 1);
    EXPECT_EQ(single_document(deep), nullptr);
}

TEST(YamlValue, SyntaxErrorKeepsEarlierDocuments) {
    // The unclosed bracket ends the stream for good: the third document is not reported, not even
    // as null, and "d: 4" after it is not reached.
    const std::vector<ValuePtr> found = documents("a: 1\n---\nb: 2\n---\nc: [unclosed\n---\nd: 4\n");
    ASSERT_EQ(found.size(), 2U);
    EXPECT_NE(lookup(*found[1], "b"), nullptr);
}

// Null covers no document, more than one, and a syntax error alike, so a caller cannot tell them
// apart from the result.
TEST(YamlValue, SingleDocumentMeansExactlyOne) {
    EXPECT_NE(single_document("a: 1\n"), nullptr);
    EXPECT_EQ(single_document("a: 1\n---\nb: 2\n"), nullptr);
    EXPECT_EQ(single_document("# only a comment\n"), nullptr);
    EXPECT_EQ(single_document("a: [1\n"), nullptr);
}

TEST(YamlValue, EmitsBlockYamlWithAFinalLineBreak) {
    const ValuePtr value = single_document("v: {b: [1, true, ~]}\nn: 3\n");
    ASSERT_NE(value, nullptr);
    // The flow-style input comes out in block style with list items indented by two, and null is
    // written as "~". A lone scalar gets the final line break too.
    EXPECT_EQ(emit(*lookup(*value, "v")), "b:\n  - 1\n  - true\n  - ~\n");
    EXPECT_EQ(emit(*lookup(*value, "n")), "3\n");
}

}  // namespace
}  // namespace corv::yaml
