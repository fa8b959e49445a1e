/*
 * Builds the Atlas tab by laying a fixed table of six cards over whatever the report's atlas
 * supplies. The atlas's cards are first indexed by id; each table row then looks up its id and
 * shows either the real path and line count or the template file name with a hint to run the tool.
 * The table alone decides which cards appear and in what order. The heading, message and path rows
 * depend on the atlas being present, so the tab renders in full without one.
 */
#include "reports/src/components/atlas_section.h"

#include <array>
#include <map>
#include <string>

#include "reports/src/components/controls.h"
#include "reports/src/components/icons.h"
#include "reports/src/components/content_frame.h"

namespace corv::reports::components {

namespace {

// The pointers are borrowed and refer to string literals, which live as long as the program. `id`
// is also the key that ties a row to an atlas card, so it has to match the manifest's id exactly.
struct CardTemplate {
    const char* id;
    const char* title;
    const char* file;
    const char* why;
    const char* saves;
};

// The position gives the step number, counted from zero: "core" is #0 and "risk" is #5. The number
// six is repeated in the badges and the message below, so a change of size has to be made there
// too. Giving fewer rows than the declared size would still compile and leave null pointers, from
// which the lookup cannot build a string.
constexpr std::array<CardTemplate, 6> card_templates{{
    {"core", "Core Map", "00-core-map.md", "Repo identity, current risk, authority labels, safe next commands.",
     "wrong project state, stale assumptions, unsafe first actions"},
    {"structural", "Structural Map", "01-structural-map.md",
     "Files, symbols, imports, consumers, entrypoints; read before edits/refactors.",
     "missed consumers, wrong impact, blind dependency edits"},
    {"runtime", "Runtime Map", "02-runtime-map.md", "Runtime behavior, framework hints, env contracts, reachability.",
     "wrong tests, hidden runtime coupling, config mistakes"},
    {"memory", "Memory Trail", "03-memory-trail.md",
     "Prior decisions, outcomes, tasks, and SORREL continuity when available.",
     "repeated work, forgotten decisions, reimplemented tasks"},
    {"verification", "Verification Gates", "04-verification-gates.md",
     "Commands and likely tests most relevant to validate changes.",
     "wrong validation path, skipped downstream checks, false confidence"},
    {"risk", "Risk Register", "05-risk-register.md",
     "Hotspots, cache/snapshot health, stale assumptions, next risk-reducing actions.",
     "release blockers, high fan-in surprises, stale-cache decisions"},
}};

// What the atlas knows of one card. Its id is the key of the map that holds it.
struct CardFacts {
    std::string path;
    std::uint64_t lines = 0;
};

// The value is passed twice, once to be shown and once to the copy button, so what is copied is
// what the reader sees.
html::Element path_row(const char* label, const std::string& value, const char* title) {
    html::Element row = html::element("div", "atlas-path-row");
    row.add(text_element("span", "atlas-path-label", label))
        .add(text_element("code", "atlas-path", value))
        .add(copy_button(value, title));
    return row;
}

// The label brings its own trailing space, since the text follows the span directly.
html::Element labelled(const char* class_name, const char* label, const char* text) {
    html::Element paragraph = html::element("p", class_name);
    paragraph.add(text_element("span", "atlas-card-label", label)).text(text);
    return paragraph;
}

// Null `facts` selects the template form. The pointer is read during the call and not kept.
html::Element card(std::size_t step, const CardTemplate& plate, const CardFacts* facts) {
    html::Element header = html::element("header", "atlas-card-header");
    header.add(text_element("span", "atlas-card-step", "#" + std::to_string(step)))
        .add(text_element("span", "atlas-card-id", plate.id))
        .add(text_element("h4", "atlas-card-title", plate.title));
    html::Element meta = html::element("footer", "atlas-card-meta");
    meta.add(text_element("code", "atlas-card-file", facts != nullptr ? facts->path : plate.file));
    if (facts != nullptr) {
        meta.add(text_element("span", "atlas-card-lines", std::to_string(facts->lines) + " lines"));
    } else {
        // Written as fixed markup because the hint has a code element nested in it, which a plain
        // text element could not hold.
        meta.fixed("<span class=\"atlas-card-lines muted\">template \u2014 run <code>corv auto</code></span>");
    }
    html::Element made = html::element("article", "atlas-card");
    made.add(std::move(header))
        .add(labelled("atlas-card-why", "Why read it: ", plate.why))
        .add(labelled("atlas-card-saves", "Saves you from: ", plate.saves))
        .add(std::move(meta));
    return made;
}

}  // namespace

html::Element render_atlas_section(const std::optional<ContextAtlasInfo>& context_atlas) {
    // A later card of the same id wins.
    std::map<std::string, CardFacts> facts;
    if (context_atlas) {
        // Cards whose id has no row in the table stay in the map and are not shown.
        for (const ContextAtlasCardInfo& info : context_atlas->cards) facts[info.id] = {info.path, info.lines};
    }

    html::Element heading = html::element("h3");
    heading.add(icon(Icon::book)).text("Vevazar Adara");
    // The badge goes by the presence of the atlas, not by its cards. With only "core" and "risk"
    // supplied, cards #0 and #5 show real paths and #1 to #4 keep the template form.
    if (context_atlas) {
        heading.add(text_element("span", "count-badge count-badge-success", "6 cards \u00b7 ready"));
    } else {
        heading.fixed("<span class=\"count-badge\">6 cards \u00b7 template</span>");
    }
    html::Element header = html::element("header", "atlas-header");
    header.add(std::move(heading));
    if (context_atlas) {
        header.add(text_element("p", "atlas-message", context_atlas->message));
    } else {
        header.fixed("<p class=\"atlas-message\">Vevazar Adara is the precomputed repo understanding an agent would "
                     "otherwise rediscover manually through open / grep / read cycles. Tokens are cheaper than wrong "
                     "assumptions. Run `corv auto` to materialize the six cards below for this project.</p>");
    }
    // The directory stands for the whole block: when it is empty, the manifest and first-card rows
    // are left out with it.
    if (context_atlas && !context_atlas->atlas_dir.empty()) {
        html::Element paths = html::element("div", "atlas-paths");
        paths.add(path_row("Atlas dir", context_atlas->atlas_dir, "Copy atlas directory"))
            .add(path_row("Manifest", context_atlas->manifest, "Copy manifest path"))
            .add(path_row("Start here", context_atlas->recommended_start, "Copy first card path"));
        header.add(std::move(paths));
    }

    html::Element grid = html::element("div", "atlas-cards-grid");
    for (std::size_t i = 0; i < card_templates.size(); ++i) {
        // find() rather than operator[], which would insert an empty entry for an unknown id and
        // make the card show a blank path and "0 lines".
        const auto found = facts.find(card_templates[i].id);
        grid.add(card(i, card_templates[i], found != facts.end() ? &found->second : nullptr));
    }

    html::Element panel = html::element("div", "panel atlas-view");
    // The header and grid are moved into the panel, so anything to be added to them has to be
    // added before this point.
    panel.add(std::move(header))
        .add(std::move(grid))
        .fixed("<footer class=\"atlas-footer\"><p class=\"atlas-footer-fineprint\">The atlas is materialized by "
               "<code>corv auto</code> (or via the MCP <code>context</code> tool with <code>format='markdown'</code>)."
               " Cards live under <code>.corvane/context-atlas/</code> inside the project root.</p></footer>");
    return content_frame(std::move(panel));
}

}  // namespace corv::reports::components
