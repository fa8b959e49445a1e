// The whole page: head and policy, sidebar navigation by condition, section
// views and panels, the provenance footer, several roots, and a golden of
// the frame (the style sheet and scripts stand in by name).
#include <gtest/gtest.h>

#include <algorithm>

#include "common/hash/base64.h"
#include "common/hash/sha256.h"
#include "reports/src/components/report_assets.h"
#include "reports/src/report_page.h"
#include "reports/viewer_scripts.h"
#include "tests/reports/src/page_golden.h"

namespace corv::reports {
namespace {

// Pages are made from small hand-built sections and looked at in two forms. As a tree, they are
// searched with find and attribute_values for navigation, panels and footer; as text, they are
// scanned for scripts, escaping and ids, because the policy's digests and the escapes exist only
// in the written bytes. page_of supplies the script names the writer would pass, so only the
// sections and the Tauri flag vary.
std::array<std::string_view, 6> names() {
    std::array<std::string_view, 6> made;
    for (std::size_t i = 0; i < made.size(); ++i) made[i] = viewer_scripts()[i].file_name;
    return made;
}

ReportPageInput page_of(std::vector<ReportSection> sections, bool tauri = false) {
    return ReportPageInput{std::move(sections), names(), tauri};
}

// Gives the matches in document order as pointers into root, so root must outlive the result. The
// class must be the whole attribute or its first word: "tab-panel" finds "tab-panel active" but
// neither "x tab-panel" nor "tab-panel-x".
std::vector<const html::Element*> find(const html::Element& root, const std::string& name,
                                       const std::string& class_name = "") {
    std::vector<const html::Element*> found;
    html::collect(root, [&](const html::Element& e) {
        if (e.name != name) return false;
        if (class_name.empty()) return true;
        const std::string* value = e.attribute("class");
        return value != nullptr && (*value == class_name || value->starts_with(class_name + " "));
    }, found);
    return found;
}

std::vector<std::string> attribute_values(const std::vector<const html::Element*>& elements, const std::string& name) {
    std::vector<std::string> values;
    for (const html::Element* element : elements) {
        const std::string* value = element->attribute(name);
        // An element without the attribute still adds an entry, so the values stay in step with
        // the elements.
        values.push_back(value != nullptr ? *value : "");
    }
    return values;
}

ReportSection section_at(std::string root) {
    ReportSection section;
    section.root = std::move(root);
    section.files_analyzed = 3;
    section.total_loc = 42;
    return section;
}

// Every script of the page's text in order: the `src` of each external one,
// and the policy's source for each inline one (the digest of its text as
// written, which is what the browser checks).
struct PageScripts {
    std::vector<std::string> sources;
    std::string hashes;
    std::size_t inline_count = 0;
};

PageScripts scripts_of(const std::string& text) {
    PageScripts found;
    const std::string external = "<script src=\"";
    // Going on from at + 1 is enough, because the closing tag starts with "</" and does not match
    // "<script".
    for (std::size_t at = text.find("<script"); at != std::string::npos; at = text.find("<script", at + 1)) {
        const std::size_t end = text.find("</script>", at);
        // A script counts as external only if src is its first attribute; with another one before
        // it, it would be hashed as inline.
        if (text.compare(at, external.size(), external) == 0) {
            const std::size_t from = at + external.size();
            found.sources.push_back(text.substr(from, text.find('"', from) - from));
            // An external script must have no text of its own: the tag's end and the closing tag
            // are these ten characters in a row.
            EXPECT_EQ(text.compare(text.find('>', at), 10, "></script>"), 0);
            continue;
        }
        const std::size_t from = text.find('>', at) + 1;
        // Each source starts with a space, so the list can follow "file:" in the policy directly.
        // The digest covers the bytes between the tags and nothing more; one added newline would
        // change it.
        found.hashes += " 'sha256-" +
                        hash::base64_encode(hash::digest_bytes(hash::sha256(text.substr(from, end - from)))) + "'";
        ++found.inline_count;
    }
    return found;
}

TEST(ReportPage, HeadPolicyAndScripts) {
    // The graph, the crowds and the twins bring data scripts of their own.
    ReportSection section = section_at("/a/b/c/d/e");
    section.graph = GraphData{};
    section.crowds.push_back(analyzer::findings::Crowd{"util", {}, 5.0F, {}, std::nullopt});
    section.twins = TwinsData{};
    section.twins->exact_twins.push_back(ExactTwin{.name = "x", .locations = {}, .signature_similarity = std::nullopt});
    const html::Element page = report_page_tree(page_of({section}));
    const std::string text = html::to_html(page);
    EXPECT_TRUE(text.starts_with("<html><head><meta charset=\"UTF-8\"><meta http-equiv=\"Content-Security-Policy\""));
    EXPECT_NE(text.find("<title>Corvane Report</title>"), std::string::npos);

    const PageScripts scripts = scripts_of(text);
    const std::vector<std::string>& sources = scripts.sources;
    const std::string& hashes = scripts.hashes;
    EXPECT_EQ(scripts.inline_count, 6U);  // three data scripts and the three page scripts
    // The order matters as well as the names: browsers run plain script tags in document order,
    // and the extensions come after the libraries.
    EXPECT_EQ(sources, (std::vector<std::string>{"corvane-cytoscape.min.js", "corvane-dagre.min.js",
                                                 "corvane-cytoscape-dagre.js", "corvane-layout-base.js",
                                                 "corvane-cose-base.js", "corvane-cytoscape-cose-bilkent.js"}));
    const std::vector<const html::Element*> metas = find(page, "meta");
    ASSERT_EQ(metas.size(), 1U);  // the charset one is a fixed fragment
    // The whole policy is compared, so the digests must stand in the order of the scripts in the
    // page, and none may be left over from a script that was not written.
    EXPECT_EQ(*metas[0]->attribute("content"),
              "default-src 'none'; script-src 'self' file:" + hashes +
                  "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; font-src 'self' data:; "
                  "connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'");
    // No inline handler or script URL anywhere.
    EXPECT_EQ(text.find(" onclick="), std::string::npos);
    EXPECT_EQ(text.find("javascript:"), std::string::npos);
}

TEST(ReportPage, NavigationByConditionAndSeventeenPanelsPerSection) {
    struct Case {
        bool tauri;
        bool dist_in_second;
        std::size_t buttons;
        bool has_dist, has_commands;
    };
    // Fourteen buttons are the base. Tauri adds commands and pipelines, which makes 16; a dist
    // report adds one, which makes 15.
    const Case cases[] = {{false, false, 14, false, false}, {true, false, 16, false, true}, {false, true, 15, true, false}};
    for (const Case& c : cases) {
        std::vector<ReportSection> sections{section_at("/one"), section_at("/two")};
        // Only the second section has the report. The navigation is shared by all sections, so one
        // is enough to bring the button.
        if (c.dist_in_second) sections[1].dist = DistReport{};
        const html::Element page = report_page_tree(page_of(sections, c.tauri));
        const auto buttons = find(page, "button", "nav-item");
        const std::vector<std::string> tabs = attribute_values(buttons, "data-tab");
        ASSERT_EQ(buttons.size(), c.buttons);
        EXPECT_EQ(*buttons[0]->attribute("class"), "nav-item active");
        EXPECT_EQ(std::count(tabs.begin(), tabs.end(), "dist"), c.has_dist ? 1 : 0);
        EXPECT_EQ(std::count(tabs.begin(), tabs.end(), "commands"), c.has_commands ? 1 : 0);
        EXPECT_EQ(std::count(tabs.begin(), tabs.end(), "pipelines"), c.has_commands ? 1 : 0);

        const auto views = find(page, "div", "section-view");
        ASSERT_EQ(views.size(), 2U);
        EXPECT_EQ(attribute_values(views, "class"), (std::vector<std::string>{"section-view active", "section-view"}));
        EXPECT_EQ(attribute_values(views, "id"), (std::vector<std::string>{"section-view-0", "section-view-1"}));
        const auto panels = find(page, "div", "tab-panel");
        // Two sections of seventeen panels each, in all three cases: the conditions change the
        // buttons, not the panels.
        ASSERT_EQ(panels.size(), 34U);
        EXPECT_EQ(*panels[0]->attribute("class"), "tab-panel active");
        // Index 17 is the first panel of the second section. Each section has its own active
        // panel, even while the section itself is hidden.
        EXPECT_EQ(*panels[17]->attribute("class"), "tab-panel active");
        // The scope is made from the root "/two" with the slash turned into an underscore, and
        // keeps the tabs of the two sections apart.
        EXPECT_EQ(*panels[17]->attribute("data-tab-scope"), "_two");
        // Two roots: a switcher chooses the visible one.
        EXPECT_EQ(attribute_values(find(page, "button", "section-switch"), "data-section-view"),
                  (std::vector<std::string>{"section-view-0", "section-view-1"}));
    }
}

TEST(ReportPage, FooterFallbacksAndProvenance) {
    struct Case {
        std::vector<ReportSection> sections;
        std::vector<std::string> values;
        std::string repro;
    };
    // Four path parts, one more than the reproduction line shows: it keeps the last three behind
    // an ellipsis, while the item above it has the full path. The root /a/b/c has just three and
    // stays whole.
    ReportSection full = section_at("/Users/me/src/proj");
    full.generated_at = "2026-01-01T00:00:00Z";
    full.git_branch = "main";
    full.git_commit = "";
    full.schema_name = "corvane.report";
    ReportSection commit_only = section_at("/a/b/c");
    // A commit without a branch adds no item to the footer, as the expected values for this
    // section show.
    commit_only.git_commit = "abc";
    const Case cases[] = {
        {{}, {"corvane-suite v0.12.4", "(unspecified)"}, "corv report --output report.html"},
        {{full},
         {"corvane-suite v0.12.4", "/Users/me/src/proj", "2026-01-01T00:00:00Z", "main@", "corvane.report"},
         "corv report --output report.html  # cwd: \u2026/me/src/proj"},
        {{commit_only}, {"corvane-suite v0.12.4", "/a/b/c"}, "corv report --output report.html  # cwd: /a/b/c"},
        {{section_at("")}, {"corvane-suite v0.12.4", "(unspecified)"}, "corv report --output report.html"},
    };
    for (const Case& c : cases) {
        const html::Element page = report_page_tree(page_of(c.sections));
        std::vector<std::string> values;
        for (const html::Element* item : find(page, "div", "evidence-item")) {
            // The value is the last child of its item. std::get throws if that child is not an
            // element, so a changed layout fails the test at once.
            values.push_back(html::text_content(std::get<html::Element>(item->children.back())));
        }
        EXPECT_EQ(values, c.values);
        const auto repro = find(page, "pre", "evidence-repro");
        ASSERT_EQ(repro.size(), 1U);
        EXPECT_EQ(html::text_content(*repro[0]), c.repro);
    }
    const html::Element empty = report_page_tree(page_of({}));
    EXPECT_EQ(find(empty, "div", "section-view").size(), 0U);
}

TEST(ReportPage, SharedSlugsGetTheirOwnGraphContainers) {
    // Both roots give the slug a_b, and two containers with one id would leave the second graph
    // without a place of its own. The later one gets its index as a suffix.
    std::vector<ReportSection> sections{section_at("a/b"), section_at("a_b")};
    for (ReportSection& section : sections) section.graph = GraphData{};
    const std::string text = render_report_page(page_of(sections));
    std::vector<std::string> ids;
    const std::string marker = "<div id=\"";
    // The body moves at past the marker, so the next search needs no step of its own.
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        at += marker.size();
        const std::size_t end = text.find('"', at);
        // The fifteen characters after the id pick out the graph containers among all the divs
        // that begin with an id.
        if (text.compare(end, 15, "\" class=\"graph\"") == 0) ids.push_back(text.substr(at, end - at));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"graph-a_b", "graph-a_b-1"}));
}

TEST(ReportPage, HostileTextsOnlyEscaped) {
    // The text opens with both kinds of quote and a closing bracket, to break out of an attribute
    // before the tag begins. It goes into the root, the tree, the import cycles and the graph,
    // which are written by different views.
    ReportSection section = section_at("/w/q\"'><img src=x onerror=alert(1)>");
    section.tree = std::vector<TreeNode>{TreeNode{"q\"'><img src=x onerror=alert(1)>.ts", 3, {}}};
    section.circular_imports = {{"q\"'><img src=x onerror=alert(1)>.ts"}};
    section.graph = GraphData{};
    section.graph->nodes.push_back(GraphNode{"q\"'><img src=x onerror=alert(1)>.ts", "x", 3, 0, 0, 0, 0, false});
    const std::string text = render_report_page(page_of({section}));
    EXPECT_EQ(text.find("<img src=x"), std::string::npos);
    EXPECT_NE(text.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    // In a data script the bracket becomes a JSON escape, not an entity, since the browser does
    // not decode entities inside a script.
    EXPECT_NE(text.find("\\u003cimg src=x onerror=alert(1)\\u003e"), std::string::npos);
}

TEST(ReportPage, FrameGolden) {
    ReportSection section = section_at("/work/app");
    section.git_branch = "main";
    section.git_commit = "abc123";
    section.corvane_version = "0.12.4";
    std::string text = render_report_page(page_of({section}));
    // Each asset must stand in the page word for word. With its text swapped for its file name,
    // the golden changes only when the frame does.
    for (const ReportAsset& asset : report_assets()) {
        const std::size_t at = text.find(asset.text);
        // An assertion, not an expectation: replace would throw on npos.
        ASSERT_NE(at, std::string::npos) << asset.file_name;
        text.replace(at, asset.text.size(), "[" + std::string(asset.file_name) + "]");
    }
    // The policy's hashes follow the scripts; they are checked above.
    const std::size_t policy = text.find("script-src 'self' file:");
    // Cuts from the directive's name to the next semicolon. Base64 has no semicolon, so the
    // digests go as a whole and the directives after them stay in the golden.
    text.replace(policy, text.find(';', policy) - policy, "script-src 'self' file: [hashes]");
    testing::expect_golden("frame.html", text);
}

}  // namespace
}  // namespace corv::reports
