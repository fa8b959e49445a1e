// The Crowds tab: summary, colours, issue and match texts, data script.
#include <gtest/gtest.h>

#include <limits>

#include "reports/src/components/crowds_section.h"
#include "tests/reports/src/page_golden.h"

namespace corv::reports::components {
namespace {

namespace findings = analyzer::findings;

bool has(const std::string& html, const std::string& text) { return html.find(text) != std::string::npos; }

// One member that fills the fields the page shows: a path with markup characters, a match reason,
// importers, a score and the test flag. The issues stay empty, so a test that wants the issue
// block has to add them.
Crowd crowd(float score) {
    Crowd made;
    made.pattern = "*Button*";
    made.score = score;
    findings::CrowdMember member;
    member.file = "src/ui/<Button>&.tsx";
    member.match_reason = findings::match_reason::ImportSimilarity{.similarity = 0.85F};
    member.importer_count = 4;
    // 0.125 has an exact binary form, so it is written to the data as 0.125 without rounding
    // digits.
    member.similarity_scores = {{"src/ui/IconButton.tsx", 0.125F}};
    member.is_test = true;
    made.members = {member};
    return made;
}

TEST(CrowdsSection, ScoreColoursAndTexts) {
    // Green ends just below 4, orange starts at 4.0 and red at 7.0, both inclusive. NaN takes the
    // red of the top band.
    const std::pair<float, const char*> colours[] = {
        {3.99F, "#27ae60"}, {4.0F, "#e67e22"}, {7.0F, "#c0392b"}, {10.0F, "#c0392b"},
        {std::numeric_limits<float>::quiet_NaN(), "#c0392b"}};
    for (const auto& [score, colour] : colours) EXPECT_STREQ(crowd_score_colour(score), colour) << score;

    // A whole score keeps its decimal and shows as 10.0. In the issue text "1+2 files" is the one
    // primary file plus the two underused ones.
    Crowd ten = crowd(10.0F);
    ten.issues = {findings::crowd_issue::UsageAsymmetry{.primary = "a", .underused = {"b", "c"}},
                  findings::crowd_issue::NameCollision{.files = {"a", "b"}}};
    const std::string html = html::to_html(render_crowds_section({ten}, ""));
    EXPECT_TRUE(has(html, "<span class=\"score-value\">10.0</span>"));
    EXPECT_TRUE(has(html, "<span class=\"issue-badge issue-warning\">Usage Asymmetry (1+2 files)</span>"));
    EXPECT_TRUE(has(html, "<span class=\"issue-badge issue-critical\">Name Collision (2 files)</span>"));
    EXPECT_TRUE(has(html, "<td class=\"muted\">Import similarity (85%)</td>"));
    EXPECT_TRUE(has(html, "<tr data-is-test=\"true\"><td><code class=\"file-path\">src/ui/&lt;Button&gt;&amp;.tsx"));
    EXPECT_TRUE(has(html, "1 crowd patterns found"));
    EXPECT_TRUE(has(html, "\"src/ui/\\u003cButton\\u003e\\u0026.tsx\""));
    EXPECT_TRUE(has(html, "[\"src/ui/IconButton.tsx\",0.125]"));

    // The fixture has no issues, and then the whole issue block is left out.
    EXPECT_FALSE(has(html::to_html(render_crowds_section({crowd(5.0F)}, "")), "crowd-issues"));
}

TEST(CrowdsSection, EmptyAndSuffixedViews) {
    // Without crowds there is just the message: no data script and no graph container that would
    // wait for it.
    const std::string empty = html::to_html(render_crowds_section({}, ""));
    EXPECT_TRUE(has(empty, "No crowds detected. Your codebase has well-distributed naming patterns."));
    EXPECT_FALSE(has(empty, "<script"));
    EXPECT_FALSE(has(empty, "crowds-graph"));

    // The suffix goes into the variable name and the element ids together, so that several views
    // can share a page. "-1" cannot be part of a plain identifier, hence the bracket form; an
    // empty suffix uses the dot form.
    const std::string second = html::to_html(render_crowds_section({crowd(2.0F)}, "-1"));
    EXPECT_TRUE(has(second, "<script>window[\"__CROWDS_DATA__-1\"] = ["));
    EXPECT_TRUE(has(second, "data-toggle=\"crowds-graph-content-1\""));
    EXPECT_TRUE(has(second, "id=\"crowds-graph-container-1\""));
    EXPECT_TRUE(has(html::to_html(render_crowds_section({crowd(2.0F)}, "")), "<script>window.__CROWDS_DATA__ = ["));
}

TEST(CrowdsSection, NonFiniteScoreIsNullInTheData) {
    // JSON has no infinity, so the score is written as null. The colour still comes from the
    // original value and is that of the top band.
    const std::string html =
        html::to_html(render_crowds_section({crowd(std::numeric_limits<float>::infinity())}, ""));
    EXPECT_TRUE(has(html, "\"score\":null"));
    EXPECT_TRUE(has(html, "--score-color: #c0392b"));
}

// Generated files make crowds of thousands, each member scored against
// every other: the page keeps 200 members and 10 scores each.
TEST(CrowdsSection, ALargeCrowdIsCutWithANote) {
    Crowd large = crowd(6.0F);
    findings::CrowdMember member = large.members.front();
    // Drops the fixture's own score, so that the fifteen added next are the full list and the cut
    // falls between s9 and s10.
    member.similarity_scores.clear();
    for (int i = 0; i < 15; ++i) member.similarity_scores.emplace_back("src/s" + std::to_string(i) + ".tsx", 0.5F);
    large.members.clear();
    // Members differ just in their file name, which makes the place of the cut visible: m0 to m199
    // stay and m200 is the first to go.
    for (int i = 0; i < 205; ++i) {
        member.file = "src/m" + std::to_string(i) + ".tsx";
        large.members.push_back(member);
    }
    const std::string html = html::to_html(render_crowds_section({large}, ""));
    // The header keeps the true size of 205, and the note in the table accounts for the rest: 205
    // - 200 = 5.
    EXPECT_TRUE(has(html, "<span class=\"crowd-member-count muted\">205 files</span>"));
    EXPECT_TRUE(has(html, "<tr><td class=\"muted\" colspan=\"3\">\u2026 5 more</td></tr>"));
    EXPECT_TRUE(has(html, "src/m199.tsx"));
    // Searches the whole page, so a member that is cut must be missing from the script data as
    // well as from the table.
    EXPECT_FALSE(has(html, "src/m200.tsx"));
    EXPECT_TRUE(has(html, "\"src/s9.tsx\""));
    EXPECT_FALSE(has(html, "\"src/s10.tsx\""));
}

TEST(CrowdsSection, Golden) {
    // 7.5 is in the red band, and the fragmentation issue is a kind that the text checks above do
    // not use.
    Crowd one = crowd(7.5F);
    one.issues = {findings::crowd_issue::Fragmentation{.categories = {"ui", "lib"}}};
    testing::expect_golden("crowds.html", html::to_html(render_crowds_section({one}, "")));
}

}  // namespace
}  // namespace corv::reports::components
