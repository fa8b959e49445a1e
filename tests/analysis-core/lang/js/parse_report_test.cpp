// The verbose parser report of analyze_js_file handed to the caller's
// warnings (a scan prints those in walk order) instead of written from a
// worker thread: the same lines, nothing on stderr.
#include <gtest/gtest.h>

#include <string>

#include "lang/js/analyze_js_file.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

TEST(JsParseReport, GoesToTheCallersWarningsWithTheSameLines) {
    corv::testing::TempDir root;
    const ResolverContext resolvers;
    const js::CommandNameFilters filters;
    const std::string broken = "let a = ;\nlet b = ;\n";
    auto analyze = [&](AnalysisWarnings* reports) {
        return analyze_js_file(broken, "src/broken.ts", root.path(), resolvers, nullptr, "src/broken.ts", filters,
                               reports);
    };
    corv::testing::ScopedEnv env("CORVANE_VERBOSE", "1");

    ::testing::internal::CaptureStderr();
    (void)analyze(nullptr);
    const std::string direct = ::testing::internal::GetCapturedStderr();

    AnalysisWarnings reports{"an earlier warning"};
    ::testing::internal::CaptureStderr();
    (void)analyze(&reports);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0], "an earlier warning");
    EXPECT_EQ(reports[1], "[corvane][debug] Parser errors in src/broken.ts: 2 errors");
    std::string joined;
    for (std::size_t i = 1; i < reports.size(); ++i) joined += reports[i] + "\n";
    EXPECT_EQ(joined, direct);
}

TEST(JsParseReport, NothingWithoutVerbose) {
    corv::testing::TempDir root;
    corv::testing::ScopedEnv env("CORVANE_VERBOSE", nullptr);
    AnalysisWarnings reports;
    (void)analyze_js_file("let a = ;\n", "a.ts", root.path(), ResolverContext{}, nullptr, "a.ts", {}, &reports);
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace corv::analyzer
