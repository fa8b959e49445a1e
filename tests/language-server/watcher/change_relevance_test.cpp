/*
 * Checks one path at a time whether a change under the root /ws matters to the watcher. Each table
 * row gives the include and exclude patterns, the path and the expected verdict, and a single
 * parameterised test feeds them to is_relevant_change. The rows cover pattern matching, the
 * precedence of excludes and the special treatment of the root's own .git directory.
 */
#include <gtest/gtest.h>

#include "language-server/src/watcher/change_relevance.h"

namespace corv::lsp::watcher {
namespace {

struct Case {
    // Used as the test's suffix, so it must be unique and made of letters, digits and underscores.
    std::string name;
    std::vector<std::string> include;
    std::vector<std::string> exclude;
    std::string path;
    bool relevant;
};

class Relevance : public ::testing::TestWithParam<Case> {};

TEST_P(Relevance, OfOnePath) {
    const Case& c = GetParam();
    EXPECT_EQ(is_relevant_change({"/ws", c.include, c.exclude}, c.path), c.relevant);
}

// Patterns are case-sensitive substrings, not globs: ".ts" also admits a.tsx, while "*.ts" is
// looked for literally and admits nothing. An empty pattern occurs in any path, so as an exclude
// it drops everything and as an include it admits everything. Within the root's .git only HEAD and
// the branch refs count, and not their .lock files. A .git deeper down gets no such treatment.
INSTANTIATE_TEST_SUITE_P(
    Cases, Relevance,
    ::testing::Values(Case{"no_patterns", {}, {}, "/ws/src/a.ts", true},
                      Case{"excluded_substring", {}, {"node_modules"}, "/ws/node_modules/x/i.js", false},
                      Case{"not_excluded", {}, {"node_modules"}, "/ws/src/a.ts", true},
                      Case{"include_ts_skips_readme", {".ts"}, {}, "/ws/README.md", false},
                      Case{"include_ts", {".ts"}, {}, "/ws/src/a.ts", true},
                      Case{"include_ts_also_tsx", {".ts"}, {}, "/ws/src/a.tsx", true},
                      Case{"empty_exclude_drops_all", {}, {""}, "/ws/src/a.ts", false},
                      Case{"empty_include_admits_all", {""}, {}, "/ws/README.md", true},
                      Case{"exclude_wins_over_include", {".ts"}, {"src"}, "/ws/src/a.ts", false},
                      Case{"case_sensitive", {}, {"Build"}, "/ws/build/out.js", true},
                      Case{"not_a_glob", {"*.ts"}, {}, "/ws/src/a.ts", false},
                      Case{"git_head", {}, {}, "/ws/.git/HEAD", true},
                      Case{"git_branch", {}, {}, "/ws/.git/refs/heads/main", true},
                      Case{"git_branch_lock", {}, {}, "/ws/.git/refs/heads/main.lock", false},
                      Case{"git_index", {}, {}, "/ws/.git/index", false},
                      Case{"git_head_lock", {}, {}, "/ws/.git/HEAD.lock", false},
                      Case{"git_remote_ref", {}, {}, "/ws/.git/refs/remotes/origin/main", false},
                      Case{"git_head_still_filtered", {}, {".git"}, "/ws/.git/HEAD", false},
                      Case{"git_dir_elsewhere_is_plain", {}, {}, "/ws/vendor/.git/index", true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corv::lsp::watcher
