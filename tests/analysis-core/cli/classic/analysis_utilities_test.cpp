// The one-line summaries of command gaps that the missing-handler gate
// shows, and the error of a failed JSON write.
#include "cli/classic/analysis_utilities.h"

#include <gtest/gtest.h>

namespace corv::cli {
namespace {

// Sets only the name and the locations, which are what these summaries show. An empty location
// list is valid input and stands for a gap without a known place.
analyzer::findings::CommandGap gap(std::string name, std::vector<snapshot::LocationPair> locations) {
    analyzer::findings::CommandGap result;
    result.name = std::move(name);
    result.locations = std::move(locations);
    return result;
}

TEST(SummarizeCommandGaps, FirstLocationAndLimit) {
    const std::vector<analyzer::findings::CommandGap> gaps = {gap("a", {{"src/x.ts", 3}, {"src/y.ts", 4}}),
                                                              gap("b", {{"src/y.ts", 9}}), gap("c", {}), gap("d", {}),
                                                              gap("e", {})};
    // Five gaps with a limit of 3: `a` shows only the first of its two locations, `c` has none and
    // so gets no parentheses, and `d` and `e` are dropped without any note that more exist.
    EXPECT_EQ(summarize_command_gaps(gaps, 3), (std::vector<std::string>{"a (src/x.ts:3)", "b (src/y.ts:9)", "c"}));
    EXPECT_TRUE(summarize_command_gaps(gaps, 0).empty());
    // A limit above the number of gaps is harmless: one gap gives one line.
    EXPECT_EQ(summarize_command_gaps({gaps[2]}, 3), (std::vector<std::string>{"c"}));
}

TEST(JsonWriteError, NamesPathAndCause) {
    // The cause's message is appended after the path, so neither is lost in the wrapped error.
    const Error error = json_write_error("out/r.json", Error::custom(ErrorKind::Other, "disk full"));
    EXPECT_EQ(error.message, "failed to write JSON to out/r.json: disk full");
}

}  // namespace
}  // namespace corv::cli
