// Reference texts keep their expressions and hide every other run of text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/env_truth/masked_reference.h"

namespace corv::analyzer::findings {
namespace {

TEST(MaskedReference, KeepsExpressionsOnly) {
    // A run of other text becomes three asterisks whatever its length, so the length is hidden
    // too. Adjacent expressions get nothing between them. An expression that never closes is not
    // kept: the whole value turns into asterisks.
    const std::vector<std::pair<std::string, std::string>> workflow = {
        {"${{ secrets.GH_TOKEN }}", "${{ secrets.GH_TOKEN }}"},
        {"postgres://u:pw@h/${{ env.DB }}", "***${{ env.DB }}"},
        {"${{ a }}-${{ b }}", "${{ a }}***${{ b }}"},
        {"${{ a }}${{ b }}tail", "${{ a }}${{ b }}***"},
        {"pw ${{ never closed", "***"},
    };
    for (const auto& [value, masked] : workflow) EXPECT_EQ(mask_outside_expressions(value, "${{", "}}"), masked) << value;
    EXPECT_EQ(mask_outside_expressions("x{{ .Values.a }}", "{{", "}}"), "***{{ .Values.a }}");
}

TEST(MaskedReference, KeepsALeadingVariable) {
    // A dollar sign alone does not make a variable: a name must follow, and an opened brace must
    // close. In $HOST:8080 the name ends at the colon, and the rest is masked.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"$HOST", "$HOST"}, {"${HOST}", "${HOST}"}, {"$HOST:8080", "$HOST***"}, {"${BASE}/api", "${BASE}***"},
        {"$(cat key)", "***"}, {"${UNCLOSED", "***"}, {"$", "***"}, {"$1secret", "***"},
    };
    for (const auto& [value, masked] : cases) EXPECT_EQ(mask_after_leading_variable(value), masked) << value;
}

}  // namespace
}  // namespace corv::analyzer::findings
