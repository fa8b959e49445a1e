#include "reports/src/components/dead_code_section.h"

#include <algorithm>
#include <string>

#include "reports/src/components/controls.h"
#include "reports/src/components/icons.h"
#include "reports/src/components/content_frame.h"

namespace corv::reports::components {

namespace {

constexpr std::string_view very_high = "very-high";

struct Band {
    const char* class_name;
    const char* badge;
};

Band band_of(const std::string& confidence) {
    if (confidence == very_high) return {"confidence-very-high", "Very High"};
    if (confidence == "high") return {"confidence-high", "High"};
    return {"confidence-medium", "Medium"};
}

// A ready-made address becomes a link only when it is a web address, so a
// recorded "javascript:" text can never run from the page.
bool linkable(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

html::Element file_cell(const DeadExport& entry) {
    html::Element cell = html::element("td", "file-cell");
    html::Element path = text_element("code", "", entry.file);
    if (entry.open_url && linkable(*entry.open_url)) {
        html::Element link = html::element("a");
        link.attr("href", *entry.open_url).attr("title", "Open in editor").add(std::move(path));
        cell.add(std::move(link));
    } else {
        cell.add(std::move(path));
    }
    return cell;
}

html::Element row(const DeadExport& entry) {
    const Band band = band_of(entry.confidence);
    html::Element tr = html::element("tr", band.class_name);
    tr.attr("data-is-test", entry.is_test ? "true" : "false").add(file_cell(entry));
    html::Element symbol = html::element("td", "symbol-cell");
    symbol.add(text_element("code", "", entry.symbol));
    html::Element confidence = html::element("td", "confidence-cell");
    confidence.add(text_element("span", std::string("confidence-badge ") + band.class_name, band.badge));
    tr.add(std::move(symbol))
        .add(text_element("td", "line-cell", entry.line ? std::to_string(*entry.line) : "-"))
        .add(std::move(confidence))
        .add(text_element("td", "reason-cell", entry.reason));
    return tr;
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

std::string summary_text(const std::vector<DeadExport>& dead_exports) {
    const std::size_t n = dead_exports.size();
    const auto v = std::count_if(dead_exports.begin(), dead_exports.end(),
                                 [](const DeadExport& entry) { return entry.confidence == very_high; });
    return std::to_string(n) + " dead export" + (n == 1 ? "" : "s") + " found (" + std::to_string(v) +
           " very high confidence)";
}

}  // namespace

std::vector<html::Element> render_dead_export_rows(const std::vector<DeadExport>& dead_exports,
                                                   bool very_high_only) {
    std::vector<html::Element> rows;
    for (const DeadExport& entry : dead_exports) {
        if (very_high_only && entry.confidence != very_high) continue;
        rows.push_back(row(entry));
    }
    return rows;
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
        html::Element body = html::element("tbody");
        for (html::Element& tr : render_dead_export_rows(dead_exports, false)) body.add(std::move(tr));
        html::Element table = html::element("table", "data-table dead-exports-table");
        table.fixed("<thead><tr><th>File</th><th>Symbol</th><th>Line</th><th>Confidence</th><th>Reason</th></tr>"
                    "</thead>")
            .add(std::move(body));
        panel.add(std::move(summary)).add(std::move(table));
    }
    return content_frame(std::move(panel));
}

}  // namespace corv::reports::components
