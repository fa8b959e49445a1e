// The debug texts of match reasons and crowd issues: every variant, escapes
// and the shortest 32-bit float form.
#include "findings/crowds/crowd_debug_text.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace corv::analyzer::findings {
namespace {

// Either kind of value fits in one table because the outer variant holds MatchReason or
// CrowdIssue, each of which has alternatives of its own.
struct Row {
    std::variant<MatchReason, CrowdIssue> value;
    std::string text;
};

class CrowdDebugText : public ::testing::TestWithParam<Row> {};

TEST_P(CrowdDebugText, WritesTheVariantAndItsFields) {
    // std::visit unwraps only the outer variant, so debug_text receives a whole MatchReason or
    // CrowdIssue and must find the inner alternative itself.
    const std::string text = std::visit([](const auto& value) { return debug_text(value); }, GetParam().value);
    EXPECT_EQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CrowdDebugText,
    ::testing::Values(
        Row{MatchReason{match_reason::NameMatch{"auth"}}, R"(NameMatch { matched: "auth" })"},
        Row{MatchReason{match_reason::NameMatch{"a\"b\\c\nd\x01"}}, R"(NameMatch { matched: "a\"b\\c\nd\u{1}" })"},
        Row{MatchReason{match_reason::ImportSimilarity{1.0F}}, "ImportSimilarity { similarity: 1.0 }"},
        Row{MatchReason{match_reason::ImportSimilarity{0.7F}}, "ImportSimilarity { similarity: 0.7 }"},
        Row{MatchReason{match_reason::ImportSimilarity{1.0F / 3}}, "ImportSimilarity { similarity: 0.33333334 }"},
        Row{MatchReason{match_reason::ExportSimilarity{"useAuth"}}, R"(ExportSimilarity { similar_to: "useAuth" })"},
        Row{CrowdIssue{crowd_issue::NameCollision{{"a.ts", "b.ts"}}}, R"(NameCollision { files: ["a.ts", "b.ts"] })"},
        Row{CrowdIssue{crowd_issue::UsageAsymmetry{"a.ts", {}}}, R"(UsageAsymmetry { primary: "a.ts", underused: [] })"},
        Row{CrowdIssue{crowd_issue::ExportOverlap{{"a.ts"}, {"x", "y"}}},
            R"(ExportOverlap { files: ["a.ts"], overlap: ["x", "y"] })"},
        Row{CrowdIssue{crowd_issue::Fragmentation{{"api", "ui"}}}, R"(Fragmentation { categories: ["api", "ui"] })"}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

}  // namespace
}  // namespace corv::analyzer::findings
