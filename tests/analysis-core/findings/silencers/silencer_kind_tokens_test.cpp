// The words for each silencer kind, in any case, comma lists into a filter,
// the first unknown piece, and both "Valid:" lists.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "findings/silencers/silencer_kind_tokens.h"

namespace corv::analyzer::findings {
namespace {

// Checks the path from typed words to a filter of silencer kinds. One lookup maps a single word to
// its kind, and the filter builder splits comma lists, trims each piece and looks it up. The two
// lists of valid words, meant for messages, are pinned as whole strings. The table here pairs each
// kind with all the spellings it must accept.
TEST(SilencerKindTokens, EveryToken) {
    const struct {
        SilencerKind kind;
        std::vector<std::string> tokens;
    } table[] = {
        {SilencerKind::Allow, {"allow"}},
        {SilencerKind::DeadCode, {"dead-code", "dead_code", "deadcode"}},
        {SilencerKind::Nosemgrep, {"nosemgrep"}},
        {SilencerKind::TsIgnore, {"ts-ignore", "tsignore"}},
        {SilencerKind::TsExpectError, {"ts-expect-error", "tsexpecterror", "ts-expect"}},
        {SilencerKind::TsNocheck, {"ts-nocheck", "tsnocheck"}},
        {SilencerKind::EslintDisable, {"eslint-disable", "eslintdisable", "eslint"}},
        {SilencerKind::Noqa, {"noqa"}},
        {SilencerKind::TypeIgnore, {"type-ignore", "type_ignore", "typeignore"}},
        {SilencerKind::PylintDisable, {"pylint-disable", "pylintdisable", "pylint"}},
        {SilencerKind::MypyIgnore, {"mypy-ignore", "mypyignore", "mypy"}},
        {SilencerKind::Shellcheck, {"shellcheck", "shell"}},
        {SilencerKind::Unsafe, {"unsafe"}},
        {SilencerKind::UnsafeEnvVar, {"unsafe-env-var", "unsafe_env_var", "unsafe-env", "envvar"}},
        {SilencerKind::Ignore, {"ignore"}},
    };
    for (const auto& row : table) {
        for (const std::string& token : row.tokens) EXPECT_EQ(silencer_kind_of_token(token), row.kind) << token;
    }
}

TEST(SilencerKindTokens, MixedCaseAndUnknown) {
    EXPECT_EQ(silencer_kind_of_token("TS-Ignore"), SilencerKind::TsIgnore);
    EXPECT_EQ(silencer_kind_of_token("NOQA"), SilencerKind::Noqa);
    EXPECT_EQ(silencer_kind_of_token("nope"), std::nullopt);
    EXPECT_EQ(silencer_kind_of_token(""), std::nullopt);
    EXPECT_EQ(silencer_kind_of_token(" allow"), std::nullopt);  // callers trim
}

TEST(SilencerFilter, CommaListsTrimmedEmptyPiecesSkipped) {
    SilencerFilter filter;
    // The return value is the first unknown piece, so nullopt means that every piece was known;
    // the kinds themselves arrive through the second argument.
    EXPECT_EQ(build_silencer_filter({"ts-ignore, eslint", " ,Noqa,,", "allow"}, filter), std::nullopt);
    EXPECT_EQ(filter, (SilencerFilter{SilencerKind::TsIgnore, SilencerKind::EslintDisable, SilencerKind::Noqa,
                                      SilencerKind::Allow}));
    SilencerFilter none;
    // Input made only of blanks and commas is no error and leaves the filter empty. The scanner
    // tests pass such an empty filter to record kinds without restriction.
    EXPECT_EQ(build_silencer_filter({"", " , "}, none), std::nullopt);
    EXPECT_TRUE(none.empty());
}

TEST(SilencerFilter, FirstUnknownPieceAsTrimmed) {
    SilencerFilter filter;
    // The piece comes back trimmed but with its case kept, ready to be quoted to the user. "other"
    // is unknown too, but the search has ended by then.
    EXPECT_EQ(build_silencer_filter({"allow", "noqa,  Bogus , other"}, filter), "Bogus");
    // Kinds found before the unknown piece stay in the filter, so a caller that gets a piece back
    // holds a partly filled one.
    EXPECT_EQ(filter, (SilencerFilter{SilencerKind::Allow, SilencerKind::Noqa}));
}

TEST(SilencerValidList, BothOrders) {
    // Both orders list the same fifteen kinds, each by the first spelling in its row of the token
    // table; aliases such as "eslint" or "envvar" are left out. A new kind has to be added to both
    // strings.
    EXPECT_EQ(valid_silencer_kinds(SilencerKindOrder::display),
              "nosemgrep, dead-code, allow, ignore, unsafe, unsafe-env-var, ts-ignore, ts-expect-error, ts-nocheck, "
              "eslint-disable, noqa, type-ignore, pylint-disable, mypy-ignore, shellcheck");
    EXPECT_EQ(valid_silencer_kinds(SilencerKindOrder::declaration),
              "allow, dead-code, nosemgrep, ts-ignore, ts-expect-error, ts-nocheck, eslint-disable, noqa, "
              "type-ignore, pylint-disable, mypy-ignore, shellcheck, unsafe, unsafe-env-var, ignore");
}

}  // namespace
}  // namespace corv::analyzer::findings
