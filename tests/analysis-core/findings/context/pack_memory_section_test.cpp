// Why a pack's memory section is empty when the tool is not asked.
#include <gtest/gtest.h>

#include "findings/context/pack_memory_section.h"

namespace corv::analyzer::findings {
namespace {

TEST(PackMemorySection, ReasonsWithoutAsking) {
    // The rows are the four combinations of the two flags. no_sorrel wins even when with_sorrel is
    // set, and setting neither counts as opting out.
    const struct {
        bool with_sorrel;
        bool no_sorrel;
        std::string_view reason;
    } cases[] = {
        {true, true, "DisabledByNoSorrel"},
        {false, true, "DisabledByNoSorrel"},
        {false, false, "DisabledOptOut"},
        {true, false, "SorrelUnreachable"},
    };
    for (const auto& c : cases) {
        ContextOptions options;
        options.with_sorrel = c.with_sorrel;
        options.no_sorrel = c.no_sorrel;
        // Only the row with with_sorrel alone gets past the flags; with the null pointer passed
        // here it ends as unreachable, again with no entries.
        const MemorySection section = build_pack_memory_section(options, {}, {}, nullptr, {168, 50});
        EXPECT_EQ(memory_skip_reason_name(section.reason), c.reason);
        EXPECT_TRUE(section.slice.entries.empty());
    }
}

}  // namespace
}  // namespace corv::analyzer::findings
