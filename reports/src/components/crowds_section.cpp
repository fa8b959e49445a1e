/*
 * Renders the crowds of similar files as an introduction, a data script for the graph, the graph's
 * collapsible container and one card per crowd. The script works on a cut-down copy from
 * shown_crowds, while the cards read the full crowds and limit only the rows they write. Script
 * and cards are built in parallel tasks that share nothing but the read-only input, and are put
 * into the panel afterwards in a fixed order. The id suffix has to reach both the script and the
 * graph panel, since it names the data and the elements of one view.
 */
#include "reports/src/components/crowds_section.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <span>
#include <utility>
#include <vector>

#include "common/concurrency/indexed_tasks.h"

#include "reports/src/components/controls.h"
#include "reports/src/components/content_frame.h"
#include "reports/src/components/described_json.h"
#include "reports/src/html/markup_writer.h"

namespace corv::reports::components {

namespace {

namespace findings = analyzer::findings;

// Rounds for display only: the colour is chosen from the unrounded score, so 6.96 shows as "7.0"
// but still takes the colour for scores below 7.
std::string one_decimal(float score) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(score));
    return text;
}

// Shortest digits that read back as the same float: 85, 12.5.
std::string shortest_f32(float value) {
    // std::to_chars writes no terminating zero, so the string is built from the start and the
    // returned end pointer.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// The badge of one issue: `severity_class` points to a string literal and needs no owner, while
// the text is made for each issue.
struct IssueView {
    const char* severity_class;
    std::string text;
};

// Picks class and wording by the type held in the variant. The last branch takes whatever the
// others did not and reads `categories`, so a new issue type without that field fails to compile
// here, and one that has it would be shown as "Fragmented".
IssueView issue_view(const findings::CrowdIssue& issue) {
    return std::visit(
        [](const auto& kind) -> IssueView {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, findings::crowd_issue::NameCollision>) {
                // The number comes from full_count, given both the list and its separate total,
                // and not from the list's size alone.
                const std::uint64_t files = findings::full_count(kind.files, kind.files_total);
                return {"issue-critical", "Name Collision (" + std::to_string(files) + " files)"};
            } else if constexpr (std::is_same_v<Kind, findings::crowd_issue::UsageAsymmetry>) {
                const std::uint64_t underused = findings::full_count(kind.underused, kind.underused_total);
                return {"issue-warning", "Usage Asymmetry (1+" + std::to_string(underused) + " files)"};
            } else if constexpr (std::is_same_v<Kind, findings::crowd_issue::ExportOverlap>) {
                return {"issue-warning", "Export Overlap (" + std::to_string(kind.overlap.size()) + " symbols)"};
            } else {
                return {"issue-info", "Fragmented (" + std::to_string(kind.categories.size()) + " categories)"};
            }
        },
        issue);
}

// Writes straight to the writer instead of returning a string, as it runs once for each row shown.
// As in issue_view, the last branch takes every remaining type, here by its `similar_to` field.
void write_match_text(html::Writer& out, const findings::MatchReason& reason) {
    std::visit(
        [&](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, findings::match_reason::NameMatch>) {
                out.text("Name: ").text(kind.matched);
            } else if constexpr (std::is_same_v<Kind, findings::match_reason::ImportSimilarity>) {
                // The similarity is stored as a fraction: 0.125 is shown as "12.5%".
                out.text("Import similarity (" + shortest_f32(kind.similarity * 100.0F) + "%)");
            } else {
                out.text("Similar exports to ").text(kind.similar_to);
            }
        },
        reason);
}

// A crowd of generated files holds thousands of members with scores for
// each other: the page shows the first members and their best scores, and
// says how many members it leaves out.
constexpr std::size_t kShownMembers = 200;
constexpr std::size_t kShownScores = 10;

// Makes the reduced copy that goes into the graph's JSON. It is filled field by field so that the
// long member lists are never copied whole: a crowd of 5000 members is copied with its first 200.
// A field not named here keeps its default value, so one that the JSON should carry must be added.
std::vector<Crowd> shown_crowds(const std::vector<Crowd>& crowds) {
    std::vector<Crowd> shown;
    shown.reserve(crowds.size());
    for (const Crowd& crowd : crowds) {
        Crowd& copy = shown.emplace_back();
        copy.pattern = crowd.pattern;
        copy.score = crowd.score;
        copy.issues = crowd.issues;  // and no context type: the views never write one
        const std::size_t kept = std::min(crowd.members.size(), kShownMembers);
        copy.members.assign(crowd.members.begin(), crowd.members.begin() + static_cast<std::ptrdiff_t>(kept));
        for (findings::CrowdMember& member : copy.members) {
            // resize keeps the leading entries, so these are the best scores only if the list
            // arrives with the best first. The size test matters, because resize would otherwise
            // pad shorter lists with empty scores.
            if (member.similarity_scores.size() > kShownScores) member.similarity_scores.resize(kShownScores);
        }
    }
    return shown;
}

// Takes the full member list and applies the limit itself, because it needs the real size for the
// closing line. Each open must be matched by a close, or the following cells would nest in the
// wrong element.
html::Markup member_rows(const std::vector<findings::CrowdMember>& members) {
    return html::markup([&](html::Writer& out) {
        const std::size_t kept = std::min(members.size(), kShownMembers);
        for (const findings::CrowdMember& member : std::span(members).first(kept)) {
            out.open("tr").attr("data-is-test", member.is_test ? "true" : "false");
            out.open("td").text_element("code", "file-path", member.file).close();
            out.open("td", "muted");
            write_match_text(out, member.match_reason);
            // The first close ends the match cell opened before write_match_text; the one on the
            // next line ends the row.
            out.close().open("td").number(member.importer_count).close();
            out.close();
        }
        // 203 members give 200 rows and a last one reading "… 3 more", which spans the three
        // columns of the table head in card.
        if (kept < members.size()) {
            out.open("tr").open("td", "muted").attr("colspan", "3");
            out.text("\u2026 " + std::to_string(members.size() - kept) + " more").close().close();
        }
    });
}

// Must be given the full crowd, not the copy from shown_crowds: the header prints the member
// count, and a cut list would show 200 files for a larger crowd.
html::Element card(const Crowd& crowd) {
    html::Element pattern = html::element("div", "crowd-pattern");
    pattern.add(text_element("code", "", crowd.pattern))
        .add(text_element("span", "crowd-member-count muted", std::to_string(crowd.members.size()) + " files"));
    html::Element score = html::element("div", "crowd-score");
    // The colour is handed to the style sheet as a custom property on the score's div.
    score.attr("style", std::string("--score-color: ") + crowd_score_colour(crowd.score))
        .add(text_element("span", "score-value", one_decimal(crowd.score)))
        .fixed("<span class=\"score-label\">severity</span>");
    html::Element header = html::element("div", "crowd-header");
    header.add(std::move(pattern)).add(std::move(score));

    html::Element made = html::element("div", "crowd-card");
    made.add(std::move(header));
    // A crowd without issues gets no badge container at all, not an empty one.
    if (!crowd.issues.empty()) {
        html::Element issues = html::element("div", "crowd-issues");
        for (const findings::CrowdIssue& issue : crowd.issues) {
            IssueView view = issue_view(issue);
            issues.add(text_element("span", std::string("issue-badge ") + view.severity_class, std::move(view.text)));
        }
        made.add(std::move(issues));
    }
    html::Element body = html::element("tbody");
    body.add(member_rows(crowd.members));
    html::Element table = html::element("table", "data-table");
    table.fixed("<thead><tr><th>File</th><th>Match Reason</th><th>Importers</th></tr></thead>").add(std::move(body));
    html::Element members = html::element("div", "crowd-members");
    members.add(std::move(table));
    made.add(std::move(members));
    return made;
}

// The crowds as JSON for the graph view, written where they go: they reach
// megabytes.
html::Markup crowds_script(const std::vector<Crowd>& crowds, const std::string& id_suffix) {
    // A suffix such as "-2" contains a hyphen, which a dotted JavaScript name cannot hold, so that
    // case uses the bracket form: window["__CROWDS_DATA__-2"].
    const std::string target =
        id_suffix.empty() ? "window.__CROWDS_DATA__" : "window[\"__CROWDS_DATA__" + id_suffix + "\"]";
    // The lambda refers to the local `target` and to `crowds`, which the caller passes as a
    // temporary, so it has to run before this function returns.
    return html::markup([&](html::Writer& out) {
        out.open("script").script_text(target).script_text(" = ");
        out.script_json([&](std::string& text) { append_described_json(text, crowds, "[]"); });
        out.script_text(";").close();
    });
}

// The button's `data-toggle` holds the id of the content div, so both must be built from the same
// name and suffix. The content starts with display: none.
html::Element graph_panel(const std::string& id_suffix) {
    html::Element header = html::element("button", "crowds-section-header");
    header.attr("data-toggle", "crowds-graph-content" + id_suffix)
        .attr("style", "width: 100%; text-align: left; background: transparent; border: none; color: inherit; cursor: "
                       "pointer; padding: 12px 0; display: flex; justify-content: space-between; align-items: center;")
        .fixed("<span style=\"font-size: 16px; font-weight: 600;\">\U0001F4CA Graph View</span>"
               "<span class=\"crowds-graph-toggle\">\u25b6</span>");
    html::Element container = html::element("div", "crowds-graph-container");
    // Inserted at the front of the list, so that the id comes before the attributes already there.
    container.attributes.insert(container.attributes.begin(), {"id", "crowds-graph-container" + id_suffix});
    container.attr("style", "width: 100%; height: 600px; border: 1px solid var(--theme-border); border-radius: 8px; "
                            "background: var(--theme-bg-secondary);");
    html::Element content = html::element("div");
    content.attr("id", "crowds-graph-content" + id_suffix)
        .attr("style", "display: none; margin-top: 16px;")
        .add(std::move(container))
        .fixed("<div class=\"crowds-graph-legend\" style=\"margin-top: 12px; display: flex; gap: 16px; "
               "justify-content: center; flex-wrap: wrap; font-size: 12px;\"><span style=\"display: flex; "
               "align-items: center; gap: 4px;\"><span style=\"width: 12px; height: 12px; border-radius: 50%; "
               "background: #27ae60;\"></span>Low severity (0-4)</span><span style=\"display: flex; align-items: "
               "center; gap: 4px;\"><span style=\"width: 12px; height: 12px; border-radius: 50%; background: "
               "#e67e22;\"></span>Medium severity (4-7)</span><span style=\"display: flex; align-items: center; gap: "
               "4px;\"><span style=\"width: 12px; height: 12px; border-radius: 50%; background: "
               "#c0392b;\"></span>High severity (7-10)</span><span style=\"display: flex; align-items: center; gap: "
               "4px;\"><span style=\"width: 16px; height: 16px; background: linear-gradient(90deg, #60a5fa, "
               "#ec4899); border-radius: 2px;\"></span>Similarity edges</span></div>");
    html::Element made = html::element("div", "crowds-graph-section");
    made.attr("style", "margin-bottom: 32px;").add(std::move(header)).add(std::move(content));
    return made;
}

}  // namespace

// The bounds are exclusive: 3.9 is green, 4.0 orange and 7.0 red. NaN fails both comparisons and
// falls through to red. The legend in graph_panel repeats these colours and ranges as fixed text,
// so a change here must be made there too.
const char* crowd_score_colour(float score) {
    if (score < 4.0F) return "#27ae60";
    if (score < 7.0F) return "#e67e22";
    return "#c0392b";
}

html::Element render_crowds_section(const std::vector<Crowd>& crowds, const std::string& id_suffix) {
    html::Element panel = html::element("div", "panel");
    panel.fixed("<h3>Crowds Analysis</h3>");
    if (crowds.empty()) {
        panel.add(text_element("p", "muted",
                               "No crowds detected. Your codebase has well-distributed naming patterns."));
    } else {
        // The script and the cards read only the crowds: each is made on a
        // thread of its own (a crowd's rows reach megabytes), then placed in order.
        html::Markup script;
        // Sized before the tasks start, so that each task assigns to its own slot and the vector
        // never grows while others write to it; no lock is needed.
        std::vector<html::Element> cards(crowds.size());
        // One task per crowd and one more for the script: with 3 crowds, indexes 0 to 2 make cards
        // and index 3 the script. The tasks hold references to locals, so all must have finished
        // when this call returns.
        concurrency::run_indexed_tasks(crowds.size() + 1, 0, [&](std::size_t i) {
            if (i == crowds.size()) {
                script = crowds_script(shown_crowds(crowds), id_suffix);
            } else {
                cards[i] = card(crowds[i]);
            }
            return true;
        });
        html::Element list = html::element("div", "crowds-list");
        // Walking the slots by index keeps the crowds in input order, whichever task finished
        // first.
        for (html::Element& made : cards) list.add(std::move(made));
        panel
            .add(text_element("p", "muted",
                              std::to_string(crowds.size()) +
                                  " crowd patterns found - files with similar names that may indicate fragmentation "
                                  "or duplication"))
            .add(std::move(script))
            .add(graph_panel(id_suffix))
            .add(std::move(list));
    }
    return content_frame(std::move(panel));
}

}  // namespace corv::reports::components
