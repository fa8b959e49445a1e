#include "query/jq_input_scope.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corv::analyzer {
namespace {

struct ScopeCase {
    const char* filter;
    std::optional<std::string> member;
};

TEST(JqInputScope, ReadsOneMemberOnlyWhenNothingElseCanSeeTheDocument) {
    const ScopeCase cases[] = {
        {".metadata.file_count", "metadata"},
        {"  # count\n .metadata .file_count", "metadata"},
        {".files[0].path?", "files"},
        {".files[] | .path", "files"},
        {".files [ 12 ] | keys", "files"},
        {".edges|length", "edges"},
        {".metadata | ., .roots", "metadata"},
        {".", std::nullopt},
        {"..", std::nullopt},
        {".[\"metadata\"]", std::nullopt},
        {".\"metadata\"", std::nullopt},
        {".metadata, .files", std::nullopt},
        {".metadata as $m | .files", std::nullopt},
        {".metadata |= 1", std::nullopt},
        {".metadata // .files", std::nullopt},
        {".metadata? // .files", std::nullopt},
        {".metadata + .edges", std::nullopt},
        {".files[1:2]", std::nullopt},
        {".files[.metadata.file_count]", std::nullopt},
        {"def f: .files; .metadata | f", std::nullopt},
        {"[.metadata]", std::nullopt},
        {"keys", std::nullopt},
    };
    for (const ScopeCase& c : cases) EXPECT_EQ(sole_top_level_member(c.filter), c.member) << c.filter;
}

}  // namespace
}  // namespace corv::analyzer
