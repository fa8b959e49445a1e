// The Dead Code tab: summary, bands, links, and the very-high rows.
#include <gtest/gtest.h>

#include "reports/src/components/dead_code_section.h"
#include "tests/reports/src/page_golden.h"

namespace corv::reports::components {
namespace {

// Leaves the line unset, which the table shows as "-". The file and symbol are the same in each
// entry, so tests that need to tell rows apart change the fields afterwards.
DeadExport entry(std::string confidence, std::optional<std::string> open_url = std::nullopt) {
    return DeadExport{.file = "src/a.ts", .symbol = "unused", .line = std::nullopt, .confidence = std::move(confidence),
                      .reason = "never imported", .open_url = std::move(open_url), .is_test = false};
}

bool has(const std::string& html, const std::string& text) { return html.find(text) != std::string::npos; }

TEST(DeadCodeSection, SummaryBandsAndLinks) {
    struct Case {
        std::vector<DeadExport> entries;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Each case lists texts that must appear and texts that must not. One entry uses the singular
    // and four the plural. Of the four, one counts as very high, since "Very-High" differs in
    // case, and the Medium badge has to come from one of the other three, as no entry is given as
    // medium.
    const Case cases[] = {
        {{}, {"No dead exports detected", "All exports are being imported", "width=\"48\""},
         {"dead-code-summary", "<table", "checkbox"}},
        {{entry("high")},
         {"1 dead export found (0 very high confidence)", "class=\"line-cell\">-</td>",
          "confidence-badge confidence-high\">High<", "<td class=\"file-cell\"><code>src/a.ts</code></td>"},
         {"checked", "<a "}},
        {{entry("very-high", "https://x/open?f=a"), entry("low"), entry("Very-High"), entry("")},
         {"4 dead exports found (1 very high confidence)", "<a href=\"https://x/open?f=a\" title=\"Open in editor\">",
          "confidence-badge confidence-medium\">Medium<"},
         {}},
        // Only web addresses become links: never a script address.
        {{entry("high", "javascript:alert(1)")}, {"<code>src/a.ts</code>"}, {"<a ", "javascript"}},
    };
    for (const Case& c : cases) {
        const std::string html = html::to_html(render_dead_code_section(c.entries));
        // The page is printed along with the missing text, because the text alone does not tell
        // which case failed.
        for (const std::string& text : c.present) EXPECT_TRUE(has(html, text)) << text << "\n" << html;
        for (const std::string& text : c.absent) EXPECT_FALSE(has(html, text)) << text << "\n" << html;
    }
}

TEST(DeadCodeSection, VeryHighOnlyKeepsOrderAndExactText) {
    // Entries 0 and 3 have the exact confidence, and the upper-case one is there to be dropped by
    // the filter. Renaming the last one shows that the order is kept.
    std::vector<DeadExport> entries{entry("very-high"), entry("VERY-HIGH"), entry("high"), entry("very-high")};
    entries[3].symbol = "second";
    // Collects the symbols in row order by reading from the cell's opening markup to the next "<".
    // A "<" within a symbol would be escaped, so it cannot end the text early.
    const auto symbols = [](const html::Markup& rows) {
        std::vector<std::string> found;
        const std::string open = "<td class=\"symbol-cell\"><code>";
        for (std::size_t at = rows.text().find(open); at != std::string::npos; at = rows.text().find(open, at)) {
            // Moves past the opening markup first. That is both where the symbol starts and where
            // the next search resumes, so the loop moves forward on each turn.
            at += open.size();
            found.push_back(rows.text().substr(at, rows.text().find('<', at) - at));
        }
        return found;
    };
    EXPECT_EQ(symbols(render_dead_export_rows(entries, false)),
              (std::vector<std::string>{"unused", "unused", "unused", "second"}));
    EXPECT_EQ(symbols(render_dead_export_rows(entries, true)), (std::vector<std::string>{"unused", "second"}));
    // When the filter leaves no row the result is empty text, not a placeholder row.
    EXPECT_EQ(render_dead_export_rows({entry("high")}, true).text(), "");
}

TEST(DeadCodeSection, Golden) {
    // The address holds a raw "&" that has to be escaped in the attribute, and the second entry
    // combines a test file with a path that needs escaping.
    std::vector<DeadExport> entries{entry("very-high", "http://127.0.0.1:1/open?f=src%2Fa.ts&l=3"), entry("medium")};
    entries[0].line = 3;
    entries[1].file = "tests/<b>&.test.ts";
    entries[1].is_test = true;
    testing::expect_golden("dead_code.html", html::to_html(render_dead_code_section(entries)));
}

}  // namespace
}  // namespace corv::reports::components
