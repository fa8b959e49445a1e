/*
 * Builds a panel that is either a centred notice, when there are no entries, or a summary line, a
 * checkbox and a table of findings. The table rows don't go through the element tree: they are
 * streamed through a writer into one piece of markup, which is then added to the table body. Both
 * the panel and the public row function reach the same row writer, so a row looks alike wherever
 * it is produced. The panel lists a leading part of the entries and closes with a row that counts
 * the rest.
 */
#include "reports/src/components/dead_code_section.h"

#include <algorithm>
#include <span>
#include <string>

#include "findings/listed_entries.h"
#include "reports/src/components/controls.h"
#include "reports/src/components/icons.h"
#include "reports/src/components/content_frame.h"
#include "reports/src/html/markup_writer.h"

namespace corv::reports::components {

namespace {

// Shared by the band choice, the summary count and the row filter, so the three agree on which
// entries belong to the top band.
constexpr std::string_view very_high = "very-high";

struct Band {
    const char* class_name;
    const char* badge_class;
    const char* badge;
};

// The match is exact and case-sensitive. Any other text, an empty one included, falls through to
// the Medium band, so no entry is left without a badge.
Band band_of(const std::string& confidence) {
    if (confidence == very_high) return {"confidence-very-high", "confidence-badge confidence-very-high", "Very High"};
    if (confidence == "high") return {"confidence-high", "confidence-badge confidence-high", "High"};
    return {"confidence-medium", "confidence-badge confidence-medium", "Medium"};
}

// A ready-made address becomes a link only when it is a web address, so a
// recorded "javascript:" text can never run from the page.
bool linkable(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

void write_file_cell(html::Writer& out, const DeadExport& entry) {
    out.open("td", "file-cell");
    // The optional is tested before it is read. An entry with no address, or with one that isn't
    // http or https, still shows its file name, just without a link.
    const bool link = entry.open_url && linkable(*entry.open_url);
    if (link) out.open("a").attr("href", *entry.open_url).attr("title", "Open in editor");
    out.text_element("code", "", entry.file);
    // The same flag guards the opening and the closing of the link; otherwise the next close would
    // end the wrong element.
    if (link) out.close();
    out.close();
}

void write_row(html::Writer& out, const DeadExport& entry) {
    const Band band = band_of(entry.confidence);
    out.open("tr", band.class_name).attr("data-is-test", entry.is_test ? "true" : "false");
    write_file_cell(out, entry);
    out.open("td", "symbol-cell").text_element("code", "", entry.symbol).close();
    out.open("td", "line-cell");
    // Tests whether a line was recorded, not whether it is nonzero. An entry without one gets a
    // dash, which keeps the row at five cells.
    if (entry.line) {
        out.number(*entry.line);
    } else {
        out.text("-");
    }
    out.close();
    out.open("td", "confidence-cell").text_element("span", band.badge_class, band.badge).close();
    out.text_element("td", "reason-cell", entry.reason);
    out.close();
}

html::Element empty_body() {
    html::Element inner = html::element("div");
    inner.attr("style", "text-align: center; padding: 32px;")
        .add(icon(Icon::ghost, {.size = 48, .fill = "var(--theme-text-tertiary)"}))
        .fixed("<p style=\"margin-top: 16px; color: var(--theme-text-secondary);\">No dead exports detected</p>")
        .fixed("<p class=\"muted\" style=\"font-size: 12px; margin-top: 8px;\">All exports are being imported "
               "somewhere in the codebase</p>");
    html::Element box = html::element("div", "graph-empty");
    box.add(std::move(inner));
    return box;
}

// One entry of high confidence gives "1 dead export found (0 very high confidence)"; three
// entries, two of them very high, give "3 dead exports found (2 very high confidence)".
std::string summary_text(const std::vector<DeadExport>& dead_exports) {
    const std::size_t n = dead_exports.size();
    const auto v = std::count_if(dead_exports.begin(), dead_exports.end(),
                                 [](const DeadExport& entry) { return entry.confidence == very_high; });
    return std::to_string(n) + " dead export" + (n == 1 ? "" : "s") + " found (" + std::to_string(v) +
           " very high confidence)";
}

// Applies no limit of its own: the caller passes a shortened span when only part of the entries
// should be written.
html::Markup rows_of(std::span<const DeadExport> dead_exports, bool very_high_only) {
    return html::markup([&](html::Writer& out) {
        for (const DeadExport& entry : dead_exports) {
            if (very_high_only && entry.confidence != very_high) continue;
            write_row(out, entry);
        }
    });
}

}  // namespace

html::Markup render_dead_export_rows(const std::vector<DeadExport>& dead_exports, bool very_high_only) {
    return rows_of(dead_exports, very_high_only);
}

html::Element render_dead_code_section(const std::vector<DeadExport>& dead_exports) {
    html::Element heading = html::element("h3");
    heading.add(icon(Icon::ghost)).text("Dead Exports");
    html::Element panel = html::element("div", "panel");
    panel.add(std::move(heading));
    if (dead_exports.empty()) {
        panel.add(empty_body());
    } else {
        html::Element toggle = html::element("label", "filter-toggle");
        toggle.add(html::element("input").attr("type", "checkbox").attr("data-role", "dead-very-high-only"))
            .text("Show very high confidence only");
        html::Element summary = html::element("div", "dead-code-summary");
        summary.add(text_element("p", "muted", summary_text(dead_exports))).add(std::move(toggle));
        // The summary counts every entry; the table lists the first ones.
        html::Element body = html::element("tbody");
        // The filter stays off here, so rows of every band are written and the checkbox has
        // something to narrow.
        body.add(rows_of(analyzer::findings::listed_entries(std::span(dead_exports)), false));
        if (const std::size_t more = analyzer::findings::unlisted_count(dead_exports.size()); more != 0) {
            body.add(html::markup([&](html::Writer& out) {
                // The span of 5 matches the five headings below; a column added to the table needs
                // this number changed too.
                out.open("tr").open("td", "muted").attr("colspan", "5");
                out.text(analyzer::findings::more_entries_line(more)).close().close();
            }));
        }
        html::Element table = html::element("table", "data-table dead-exports-table");
        table.fixed("<thead><tr><th>File</th><th>Symbol</th><th>Line</th><th>Confidence</th><th>Reason</th></tr>"
                    "</thead>")
            .add(std::move(body));
        panel.add(std::move(summary)).add(std::move(table));
    }
    return content_frame(std::move(panel));
}

}  // namespace corv::reports::components
