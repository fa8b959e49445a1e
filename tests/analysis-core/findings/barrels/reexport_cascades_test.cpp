// A re-export cascade is a re-export whose resolved target re-exports too;
// only the members count, in member order.
#include "findings/barrels/reexport_cascades.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corv::analyzer::findings {
namespace {

snapshot::FileAnalysis reexporting(std::string path, std::vector<std::optional<std::string>> targets) {
    snapshot::FileAnalysis record;
    record.path = std::move(path);
    for (std::optional<std::string>& target : targets) {
        record.reexports.push_back({.source = "./x", .kind = {}, .resolved = std::move(target)});
    }
    return record;
}

TEST(ReexportCascades, OnlyTargetsThatReexportThemselves) {
    const std::vector<snapshot::FileAnalysis> files = {
        reexporting("src/api.ts", {"src/lib/index.ts", "src/plain.ts", std::nullopt}),
        reexporting("src/lib/index.ts", {"src/lib/inner.ts"}),
        reexporting("src/lib/inner.ts", {}),
        reexporting("src/plain.ts", {}),
        reexporting("src/loop.ts", {"src/loop.ts"}),
    };
    const std::vector<ReexportCascade> expected = {{"src/api.ts", "src/lib/index.ts"}, {"src/loop.ts", "src/loop.ts"}};
    EXPECT_EQ(find_reexport_cascades(files), expected);
    // A target outside the members is no cascade of theirs.
    EXPECT_TRUE(find_reexport_cascades(files, {0, 2, 3}).empty());
    EXPECT_EQ(find_reexport_cascades(files, {1, 0}), (std::vector<ReexportCascade>{{"src/api.ts", "src/lib/index.ts"}}));
}

}  // namespace
}  // namespace corv::analyzer::findings
