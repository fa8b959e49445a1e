// Values built from the streaming writer's calls read as the writer writes them.
#include "common/json/value_builder.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/json/value_writer.h"
#include "common/json/writer.h"

namespace {

using corv::json::Style;
using corv::json::ValueBuilder;
using corv::json::Writer;

// One call sequence, given to either back end.
template <class Out>
void nested_document(Out& out) {
    // Members arrive out of order on purpose, zeta before alpha and text before flag, so the
    // expected text can only match if the built value sorts its keys.
    out.begin_object();
    out.key("zeta");
    out.begin_array();
    // This number is above the signed 64-bit maximum, so it survives only if it is kept as
    // unsigned.
    out.u64(std::numeric_limits<std::uint64_t>::max());
    out.i64(-3);
    out.f64(0.5);
    out.begin_object();
    out.end_object();
    out.begin_array();
    out.end_array();
    out.null();
    out.end_array();
    out.key("alpha");
    out.begin_object();
    out.key("text");
    out.string("a\n\xe2\x86\x92");
    out.key("flag");
    out.boolean(false);
    out.end_object();
    out.end_object();
}

TEST(JsonValueBuilder, BuildsWhatTheWriterWritesWithKeysSorted) {
    ValueBuilder builder;
    nested_document(builder);
    const nlohmann::json value = builder.take();
    EXPECT_EQ(corv::json::value_to_text(value, Style::compact),
              "{\"alpha\":{\"flag\":false,\"text\":\"a\\n\xe2\x86\x92\"},"
              "\"zeta\":[18446744073709551615,-3,0.5,{},[],null]}");
    // The kinds are checked on the value itself. In nlohmann::json is_number_integer also holds
    // for unsigned numbers, so the check on -3 rules out a floating value.
    EXPECT_TRUE(value["zeta"][0].is_number_unsigned());
    EXPECT_TRUE(value["zeta"][1].is_number_integer());
}

TEST(JsonValueBuilder, ScalarAtTopLevelAndEmptyAfterTake) {
    ValueBuilder builder;
    builder.string("only");
    EXPECT_EQ(builder.take(), nlohmann::json("only"));
    // The first take moved the value out, and a second one yields null rather than the old string.
    EXPECT_TRUE(builder.take().is_null());
}

TEST(JsonValueBuilder, MemberWithoutKeyIsABug) {
    ValueBuilder builder;
    builder.begin_object();
    // Inside an object a value needs a key() call first. Here none came, so there is no name to
    // store the 1 under and the builder throws.
    EXPECT_THROW(builder.u64(1), std::logic_error);
}

}  // namespace
