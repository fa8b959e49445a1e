/*
 * Turns one report section and its crowds into a checklist under a health badge. Three builders
 * each give a block or nothing: dead exports held with high confidence, cycles and exact twins,
 * and small improvements counted from several findings. The panel appends the blocks that exist in
 * that order, and a message of good health takes their place when there are none. The crowds come
 * as their own argument because the section copied for the views has that list empty. Headings
 * count everything found, even where the rows beneath are capped.
 */
#include "reports/src/components/audit_section.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "reports/src/components/controls.h"
#include "reports/src/components/content_frame.h"

namespace corv::reports::components {

namespace {

using analyzer::findings::CoverageSeverity;
using analyzer::findings::DeadExport;

// These caps limit the rows, not the counts. Only the critical list adds a line saying how many
// were left out; the cycle cap applies to strict and lazy cycles separately.
constexpr std::size_t critical_shown = 10;
constexpr std::size_t cycles_shown = 3;
constexpr std::size_t twins_shown = 5;

// Splits the dead exports in two: those that match go to the critical block, and the rest are
// counted in a quick win, so no entry lands in both. The comparison is exact, so another spelling
// or case falls to the quick win.
bool is_critical(const DeadExport& entry) { return entry.confidence == "very-high" || entry.confidence == "high"; }

// The lower bound belongs to the better band: 39 is critical, 40 and 69 are warning, 70 is good.
// The word becomes a class on the badge.
const char* band_of(unsigned score) {
    if (score < 40) return "critical";
    if (score < 70) return "warning";
    return "good";
}

// The last two "/"-parts of a longer path, and ":line" when known.
std::string short_location(const DeadExport& entry) {
    std::string location = entry.file;
    const std::size_t last = entry.file.rfind('/');
    // The check for zero matters: with the only slash at the front, last - 1 would wrap round to
    // npos, the second search would find that same slash, and "/a.ts" would lose it.
    if (last != std::string::npos && last > 0) {
        const std::size_t before = entry.file.rfind('/', last - 1);
        if (before != std::string::npos) location = entry.file.substr(before + 1);
    }
    if (entry.line) location += ":" + std::to_string(*entry.line);
    return location;
}

// Callers add their text inside this label, which makes the text toggle the box when clicked
// without any id to link the two.
html::Element checkbox_label() {
    html::Element label = html::element("label", "audit-checkbox-label");
    label.fixed("<input type=\"checkbox\" class=\"audit-checkbox\">");
    return label;
}

html::Element checked_item(const char* item_class, html::Element label) {
    html::Element item = html::element("li", item_class);
    item.add(std::move(label));
    return item;
}

// The icon and description are fixed markup, while the title is a built string because it carries
// a count.
html::Element block(const char* block_class, html::Fixed icon, std::string title, html::Fixed description,
                    html::Element list) {
    html::Element heading = html::element("h4", "audit-section-title");
    heading.fixed(icon).text(std::move(title));
    html::Element made = html::element("section", block_class);
    made.add(std::move(heading)).fixed(description).add(std::move(list));
    return made;
}

html::Element category_line(html::Fixed label, std::size_t count) {
    html::Element item = html::element("li", "audit-item audit-category");
    item.fixed(label).add(text_element("span", "audit-count", std::to_string(count)));
    return item;
}

// Shared by strict and lazy cycles. The heading line gives the full number even when only the
// first three follow, and an empty list adds nothing, not even a zero.
void add_cycles(html::Element& list, const std::vector<std::vector<std::string>>& cycles, html::Fixed label) {
    if (cycles.empty()) return;
    list.add(category_line(label, cycles.size()));
    for (std::size_t i = 0; i < std::min(cycles.size(), cycles_shown); ++i) {
        std::string chain;
        for (const std::string& path : cycles[i]) {
            // The separator waits until the chain has text, so there is no leading arrow. The
            // first file is not repeated at the end to close the loop.
            if (!chain.empty()) chain += " -> ";
            chain += path;
        }
        html::Element label_element = checkbox_label();
        label_element.add(text_element("code", "audit-cycle", std::move(chain)));
        list.add(checked_item("audit-item audit-sub-item", std::move(label_element)));
    }
}

// Collects pointers into the caller's list to avoid copying the records, so that list has to stay
// unchanged until the block is built. Entries keep their given order, and the ones shown are the
// first, not a ranked choice.
std::optional<html::Element> critical_block(const std::vector<DeadExport>& dead_exports) {
    std::vector<const DeadExport*> critical;
    for (const DeadExport& entry : dead_exports) {
        if (is_critical(entry)) critical.push_back(&entry);
    }
    if (critical.empty()) return std::nullopt;
    html::Element list = html::element("ul", "audit-list");
    for (std::size_t i = 0; i < std::min(critical.size(), critical_shown); ++i) {
        html::Element label = checkbox_label();
        label.add(text_element("code", "audit-symbol", critical[i]->symbol))
            .add(text_element("span", "audit-location", short_location(*critical[i])));
        list.add(checked_item("audit-item", std::move(label)));
    }
    // With 12 critical entries the list shows ten and then "... and 2 more"; with exactly ten
    // there is no extra line.
    if (critical.size() > critical_shown) {
        list.add(text_element("li", "audit-item audit-more",
                              "... and " + std::to_string(critical.size() - critical_shown) + " more"));
    }
    return block("audit-section audit-critical", "<span class=\"audit-icon\">!!</span>",
                 "Critical (" + std::to_string(critical.size()) + ")",
                 "<p class=\"audit-section-desc\">High-confidence dead exports that should be removed</p>",
                 std::move(list));
}

// Two strict cycles, one lazy cycle and four twins give "Warnings (7)". Having nothing of any kind
// gives no block at all.
std::optional<html::Element> warnings_block(const ReportSection& section) {
    const std::size_t twins = section.twins ? section.twins->exact_twins.size() : 0;
    const std::size_t total = section.circular_imports.size() + section.lazy_circular_imports.size() + twins;
    if (total == 0) return std::nullopt;
    html::Element list = html::element("ul", "audit-list");
    add_cycles(list, section.circular_imports, "<span class=\"audit-category-icon\">Strict Cycles: </span>");
    add_cycles(list, section.lazy_circular_imports, "<span class=\"audit-category-icon\">Lazy Cycles: </span>");
    if (twins > 0) {
        list.add(category_line("<span class=\"audit-category-icon\">Exact Twins: </span>", twins));
        for (std::size_t i = 0; i < std::min(twins, twins_shown); ++i) {
            // A count above zero implies that section.twins is set, so it needs no second check
            // here.
            const ExactTwin& twin = section.twins->exact_twins[i];
            html::Element label = checkbox_label();
            label.add(text_element("code", "audit-symbol", twin.name))
                .add(text_element("span", "audit-location",
                                  " in " + std::to_string(twin.locations.size()) + " files"));
            list.add(checked_item("audit-item audit-sub-item", std::move(label)));
        }
    }
    return block("audit-section audit-warning", "<span class=\"audit-icon\">!</span>",
                 "Warnings (" + std::to_string(total) + ")",
                 "<p class=\"audit-section-desc\">Potential issues worth reviewing</p>", std::move(list));
}

// Every win is shown, with no cap, since audit_quick_wins yields at most one entry per kind of
// finding.
std::optional<html::Element> quick_wins_block(const std::vector<AuditQuickWin>& wins) {
    if (wins.empty()) return std::nullopt;
    html::Element list = html::element("ul", "audit-list");
    for (const AuditQuickWin& win : wins) {
        html::Element label = checkbox_label();
        // The category ends up in a class name, for example "audit-category-cleanup", so a new
        // category also means a new class for any styling.
        label.add(text_element("span", std::string("audit-category-") + win.category, win.text));
        list.add(checked_item("audit-item", std::move(label)));
    }
    return block("audit-section audit-quick-wins", "<span class=\"audit-icon\">*</span>",
                 "Quick Wins (" + std::to_string(wins.size()) + ")",
                 "<p class=\"audit-section-desc\">Low-effort improvements to boost health score</p>",
                 std::move(list));
}

}  // namespace

// Each finding becomes one sentence with its count, in the order of the calls below, which is also
// the order shown. The result is built anew on each call and depends only on the two arguments.
std::vector<AuditQuickWin> audit_quick_wins(const ReportSection& section,
                                            const std::vector<analyzer::findings::Crowd>& crowds) {
    std::vector<AuditQuickWin> wins;
    // A zero count adds nothing, so the list holds only work that exists and its emptiness can be
    // tested at the end.
    const auto add = [&wins](std::size_t n, std::string_view before, std::string_view after, const char* category) {
        if (n > 0) wins.push_back({std::string(before) + std::to_string(n) + std::string(after), category});
    };
    add(std::count_if(section.dead_exports.begin(), section.dead_exports.end(),
                      [](const DeadExport& entry) { return !is_critical(entry); }),
        "Review ", " medium-confidence unused exports", "cleanup");
    // Without twins data the barrel findings are unknown, and both lines are left out.
    if (section.twins) {
        add(section.twins->barrel_chaos.missing_barrels.size(), "Add barrel files to ", " directories", "refactor");
        add(section.twins->barrel_chaos.deep_chains.size(), "Simplify ", " deep re-export chains", "refactor");
    }
    // A score that is not a number compares false, so it never counts.
    add(std::count_if(crowds.begin(), crowds.end(),
                      [](const analyzer::findings::Crowd& crowd) { return crowd.score >= 7.0F; }),
        "Review ", " high-severity naming crowds", "refactor");
    // Gaps of any other severity are not counted here and add nothing to the panel.
    add(std::count_if(section.coverage_gaps.begin(), section.coverage_gaps.end(),
                      [](const analyzer::findings::CoverageGap& gap) {
                          return gap.severity == CoverageSeverity::Critical;
                      }),
        "Add tests for ", " untested handlers", "test");
    // The bound is exclusive, so a score of 9 does not count, unlike the crowd bound above, which
    // takes in 7.0.
    add(std::count_if(section.ranked_dups.begin(), section.ranked_dups.end(),
                      [](const RankedDup& dup) { return dup.score > 9; }),
        "Consolidate ", " high-priority duplicate exports", "cleanup");
    // A fallback for a known score below 100 with nothing else to suggest. It looks only at the
    // quick wins, so it can appear beside critical entries or warnings. A missing score or one of
    // 100 leaves the list empty.
    if (wins.empty() && section.health_score && *section.health_score <= 99) {
        wins.push_back({"Run full analysis with `corv report` for more suggestions", "optimize"});
    }
    return wins;
}

html::Element render_audit_panel(const ReportSection& section, const std::vector<analyzer::findings::Crowd>& crowds) {
    // A missing score shows as 50, which falls in the warning band. The result is a plain unsigned
    // number, so it prints as digits and not as a character.
    const unsigned score = section.health_score ? *section.health_score : 50U;
    html::Element badge = html::element("div", std::string("health-badge ") + band_of(score));
    badge.add(text_element("span", "health-value", std::to_string(score)))
        .fixed("<span class=\"health-max\">/100</span>");
    html::Element header = html::element("div", "audit-header");
    header.fixed("<h3>Audit Summary</h3>").add(std::move(badge));

    html::Element panel = html::element("div", "audit-panel panel");
    panel.add(std::move(header));
    auto critical = critical_block(section.dead_exports);
    auto warnings = warnings_block(section);
    auto wins = quick_wins_block(audit_quick_wins(section, crowds));
    // The fallback win counts as a block: a score of 80 with no findings gives "Quick Wins (1)"
    // and not the message of good shape, which needs a score of 100 or more, or none.
    const bool clear = !critical && !warnings && !wins;
    // The list holds pointers because the blocks are moved out of their optionals, and elements of
    // an initializer list are const and could only be copied.
    for (auto* found : {&critical, &warnings, &wins}) {
        if (*found) panel.add(std::move(**found));
    }
    if (clear) {
        panel.fixed("<div class=\"audit-empty\"><p>Codebase is in good shape! No critical issues detected.</p></div>");
    }
    panel.fixed("<div class=\"audit-footer\"><p class=\"audit-tip\">Tip: Check items as you fix them to track "
                "progress. Run <code>corv report</code> to regenerate this report.</p></div>");
    return panel;
}

// Adds only the frame, so that the bare panel can also be had from render_audit_panel.
html::Element render_audit_section(const ReportSection& section,
                                   const std::vector<analyzer::findings::Crowd>& crowds) {
    return content_frame(render_audit_panel(section, crowds));
}

}  // namespace corv::reports::components
