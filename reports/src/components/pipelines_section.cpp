/*
 * Turns a list of command bridges into a tree of elements, built from the inside out: small
 * helpers return finished elements, which their callers move into a parent. The list is walked
 * afresh for the chips, the filter counts, the cards and the split view, and nothing is kept
 * between the walks. A bridge's status text picks its class, label and icon through one table,
 * while its calls and its handler are read from the location fields. Both views go into the page
 * together, the split one hidden at first. An empty list takes its own path, without chips,
 * filters or views.
 */
#include "reports/src/components/pipelines_section.h"

#include <algorithm>
#include <array>

#include "common/text/unicode.h"
#include "reports/src/components/controls.h"
#include "reports/src/components/icons.h"
#include "reports/src/components/location_link.h"
#include "reports/src/components/content_frame.h"

namespace corv::reports::components {

namespace {

// The look of one status. The class name goes on the badge, the card and the split item alike, so
// a change to it reaches three places in the markup.
struct StatusView {
    std::string_view status;  // empty: any other text
    const char* class_name;
    const char* label;
    Icon status_icon;
};

// The catch-all row must stay last, because status_of returns the last row when nothing matches. A
// new status goes above it and raises the array size. Texts are compared exactly, so "OK" in
// capitals would be shown as Unknown.
constexpr std::array<StatusView, 5> statuses{{
    {"ok", "status-ok", "OK", Icon::check_circle},
    {"missing_handler", "status-missing", "Missing Handler", Icon::warning_circle},
    {"unused_handler", "status-unused", "Unused", Icon::ghost},
    {"unregistered_handler", "status-unreg", "Not Registered", Icon::warning_circle},
    {"", "status-unknown", "Unknown", Icon::warning_circle},
}};

// The first match wins. The result refers into the constant table, so callers may hold it as long
// as they like. An empty status matches the last row directly, and an unlisted one such as "stale"
// reaches the same row through the fallback.
const StatusView& status_of(const std::string& status) {
    for (const StatusView& view : statuses) {
        if (view.status == status) return view;
    }
    return statuses.back();
}

// Counts by the raw status text, not by table row. A bridge with an unlisted status is therefore
// missing from the counts for the four named statuses, though it still adds to totals taken from
// the size of the list.
std::size_t count_status(const std::vector<CommandBridge>& bridges, std::string_view status) {
    return static_cast<std::size_t>(
        std::count_if(bridges.begin(), bridges.end(), [&](const CommandBridge& b) { return b.status == status; }));
}

// The bridge must have a backend location: the optional is dereferenced without a test, so callers
// check it first. The reference points into the bridge and lives as long as it does.
const std::string& symbol_of(const CommandBridge& bridge) { return std::get<2>(*bridge.be_location); }

html::Element impl_suffix(const std::string& symbol) {
    return text_element("span", "impl-name", "(impl: " + symbol + ")");
}

html::Element plug(int size, std::string fill = "currentColor") { return icon(Icon::plug, {.size = size, .fill = std::move(fill)}); }

// Both outcomes come back inside a plain div, so detail_section can append the result in the same
// way whether there are calls or not.
html::Element frontend_list(const CommandBridge& bridge, const std::optional<std::string>& open_base) {
    if (bridge.fe_locations.empty()) {
        html::Element none = html::element("div");
        none.fixed("<p class=\"muted\">No invoke() calls found</p>");
        return none;
    }
    html::Element list = html::element("ul", "location-list");
    for (const auto& [file, line] : bridge.fe_locations) {
        html::Element item = html::element("li");
        item.add(render_location_link(open_base, file, line));
        list.add(std::move(item));
    }
    html::Element holder = html::element("div");
    holder.add(std::move(list));
    return holder;
}

// The location is tested before it is unpacked, since reading an empty optional is undefined. A
// bridge has at most one handler, yet it is wrapped in a list so that the markup has the same
// shape as the frontend calls.
html::Element backend_list(const CommandBridge& bridge, const std::optional<std::string>& open_base) {
    html::Element holder = html::element("div");
    if (!bridge.be_location) {
        holder.fixed("<p class=\"muted warning\">\u26a0 No handler found in backend</p>");
        return holder;
    }
    const auto& [file, line, symbol] = *bridge.be_location;
    html::Element item = html::element("li");
    item.add(render_location_link(open_base, file, line));
    html::Element list = html::element("ul", "location-list");
    list.add(std::move(item));
    holder.add(std::move(list));
    // The symbol is named just when it differs from the command: a command save_file handled by
    // save_file_impl gets "(impl: save_file_impl)", and one handled by save_file gets no suffix.
    if (symbol != bridge.name) holder.text(" ").add(impl_suffix(symbol));
    return holder;
}

// The icon arrives as fixed markup written in this code, whereas the label is added as text.
html::Element chain_node(const char* node_class, html::Fixed node_icon, std::string label) {
    html::Element node = html::element("div", node_class);
    node.fixed(node_icon).add(text_element("div", "node-label", std::move(label)));
    return node;
}

// The two ends light up independently, and the arrow needs both. With two calls and no handler the
// labels read "2 calls" and "Missing", the frontend node is active, and the arrow and the backend
// node are not.
html::Element chain(const CommandBridge& bridge) {
    const std::size_t n = bridge.fe_locations.size();
    const bool has_be = bridge.be_location.has_value();
    // Zero has its own wording and one drops the plural: 0 gives "No calls", 1 gives "1 call" and
    // 3 gives "3 calls".
    const std::string fe_label = n == 0 ? "No calls" : std::to_string(n) + (n == 1 ? " call" : " calls");
    html::Element arrow = html::element("div", n > 0 && has_be ? "chain-arrow active" : "chain-arrow");
    arrow.fixed("<span class=\"arrow-line\"></span>").fixed("<span class=\"arrow-head\">\u2192</span>");
    html::Element made = html::element("div", "chain-viz");
    made.add(chain_node(n > 0 ? "chain-node fe active" : "chain-node fe inactive", "<div class=\"node-icon\">FE</div>",
                        fe_label))
        .add(std::move(arrow))
        .add(chain_node(has_be ? "chain-node be active" : "chain-node be inactive", "<div class=\"node-icon\">BE</div>",
                        has_be ? "Handler" : "Missing"));
    return made;
}

// Titles are passed with a leading space, which is what separates them from the icon placed before
// them.
html::Element detail_section(html::Element heading_icon, const char* title, html::Element body) {
    html::Element heading = html::element("h4");
    heading.add(std::move(heading_icon)).text(title);
    html::Element section = html::element("div", "detail-section");
    section.add(std::move(heading)).add(std::move(body));
    return section;
}

// The badge follows the status text and the chain follows the locations. The two are read
// separately, so neither is derived from the other here.
html::Element card(const CommandBridge& bridge, const std::optional<std::string>& open_base) {
    const StatusView& view = status_of(bridge.status);
    html::Element badge = html::element("span", std::string("status-badge ") + view.class_name);
    badge.add(icon(view.status_icon, {.size = 14})).text(std::string(" ") + view.label);
    html::Element title = html::element("div", "card-title");
    title.add(text_element("code", "command-name", bridge.name)).add(std::move(badge));
    // A bridge that emits nothing gets no badge at all, not one reading "0 events". The visible
    // text gives the count, and the event names go into the tooltip.
    if (!bridge.emits_events.empty()) {
        const std::size_t events = bridge.emits_events.size();
        html::Element emits = html::element("span", "comm-badge comm-emit");
        emits.attr("title", "Emits: " + joined(bridge.emits_events, ", "))
            .add(icon(Icon::lightning, {.size = 12}))
            .text(" " + std::to_string(events) + (events == 1 ? " event" : " events"));
        title.add(std::move(emits));
    }
    html::Element header = html::element("div", "card-header");
    header.attr("data-pipeline-toggle", "true").add(std::move(title)).fixed("<span class=\"expand-icon\">\u25b6</span>");

    html::Element details = html::element("div", "card-details");
    // The details start out hidden. The header above carries the toggle attribute by which the
    // page script finds what to expand.
    details.attr("style", "display: none;")
        .add(detail_section(icon(Icon::lightning, {.size = 14}), " Frontend Calls", frontend_list(bridge, open_base)))
        .add(detail_section(plug(14), " Backend Handler", backend_list(bridge, open_base)));

    html::Element made = html::element("div", std::string("pipeline-card ") + view.class_name);
    // The raw status is written here, so an unlisted status keeps its own text even though the
    // card wears the Unknown look. The name is in lower case in this attribute, unlike the name
    // shown in the title.
    made.attr("data-pipeline-status", bridge.status)
        .attr("data-pipeline-name", text::to_lower(bridge.name))
        .add(std::move(header))
        .add(chain(bridge))
        .add(std::move(details));
    return made;
}

html::Element stat_chip(const char* class_name, std::size_t count, const char* suffix) {
    return text_element("span", class_name, std::to_string(count) + suffix);
}

// The total and OK chips are present even at zero, while the three problem chips appear from a
// count of one. Of five bridges with three ok, one missing_handler and one unlisted status, the
// chips read "5 total", "3 OK" and "1 missing", so the parts need not add up to the total.
html::Element summary(const std::vector<CommandBridge>& bridges) {
    html::Element chips = html::element("div", "pipeline-stats");
    chips.add(stat_chip("stat-chip stat-total", bridges.size(), " total"))
        .add(stat_chip("stat-chip stat-ok", count_status(bridges, "ok"), " OK"));
    const std::array<std::tuple<const char*, const char*, const char*>, 3> optional_chips{{
        {"missing_handler", "stat-chip stat-missing", " missing"},
        {"unused_handler", "stat-chip stat-unused", " unused"},
        {"unregistered_handler", "stat-chip stat-unreg", " unregistered"},
    }};
    for (const auto& [status, class_name, suffix] : optional_chips) {
        const std::size_t n = count_status(bridges, status);
        if (n > 0) chips.add(stat_chip(class_name, n, suffix));
    }
    html::Element made = html::element("div", "pipelines-summary");
    made.add(std::move(chips));
    return made;
}

// Unlike the chips, these buttons show their count even when it is zero. The first string of an
// entry is both the attribute value and the key given to count_status, so it must match the status
// text exactly.
html::Element filters(const std::vector<CommandBridge>& bridges) {
    html::Element buttons = html::element("div", "filter-buttons");
    const std::array<std::pair<const char*, const char*>, 5> entries{{
        {"all", "All"}, {"ok", "OK"}, {"missing_handler", "Missing"}, {"unused_handler", "Unused"},
        {"unregistered_handler", "Unregistered"}}};
    for (const auto& [value, label] : entries) {
        // "all" is not a status, and counting it as one would give zero for the usual lists, so it
        // takes the size of the list. It is also the button that starts out active.
        const bool all = std::string_view(value) == "all";
        html::Element button = html::element("button", all ? "filter-btn active" : "filter-btn");
        button.attr("data-pipeline-filter", value)
            .text(label)
            .add(text_element("span", "filter-count",
                              std::to_string(all ? bridges.size() : count_status(bridges, value))));
        buttons.add(std::move(button));
    }
    html::Element made = html::element("div", "pipelines-filters");
    made.add(std::move(buttons))
        .fixed("<div class=\"search-box\"><input type=\"text\" placeholder=\"Search commands...\" "
               "class=\"search-input\" data-pipeline-search=\"true\"></div>")
        .fixed("<div class=\"view-toggle\"><button class=\"view-btn active\" data-pipeline-view=\"grid\" "
               "title=\"Grid View\">#</button><button class=\"view-btn\" data-pipeline-view=\"split\" "
               "title=\"Split View\">||</button></div>");
    return made;
}

html::Element split_panel(const char* class_name, html::Element heading_icon, const char* title,
                          html::Element items) {
    html::Element heading = html::element("h4");
    heading.add(std::move(heading_icon)).text(title);
    html::Element panel = html::element("div", class_name);
    panel.add(std::move(heading)).add(std::move(items));
    return panel;
}

// Fills both panels in one walk. A bridge may give an item on either side, on both or on neither,
// and a connecting line needs both, so a line has an item at each end.
html::Element split_view(const std::vector<CommandBridge>& bridges, const std::optional<std::string>& open_base) {
    html::Element fe_items = html::element("div", "panel-items");
    html::Element be_items = html::element("div", "panel-items");
    html::Element svg = html::element("svg", "connection-svg");
    svg.attr("data-split-svg", "true");
    for (const CommandBridge& bridge : bridges) {
        if (!bridge.fe_locations.empty()) fe_items.add(render_split_item(bridge, "fe", open_base));
        if (bridge.be_location) be_items.add(render_split_item(bridge, "be", open_base));
        if (!bridge.fe_locations.empty() && bridge.be_location) {
            // The coordinates are just starting values: the page script draws the lines and can
            // find each by the command name, which the items carry in their data-split-fe and
            // data-split-be attributes.
            svg.add(html::element("line", "connection-line")
                        .attr("data-split-connection", bridge.name)
                        .attr("x1", "0")
                        .attr("y1", "0")
                        .attr("x2", "80")
                        .attr("y2", "0"));
        }
    }
    // Placeholders are added after the loop, so they stand below the real handlers. The returned
    // vector is a temporary that lives for the whole loop, which makes it fine to move its
    // elements out.
    for (html::Element& placeholder : missing_handler_placeholders(bridges)) be_items.add(std::move(placeholder));
    html::Element connections = html::element("div", "split-panel-connections");
    connections.add(std::move(svg));
    html::Element container = html::element("div", "split-panel-container");
    // Hidden at first, to agree with the Grid button, which filters marks as the active view.
    container.attr("style", "display: none;")
        .add(split_panel("split-panel split-panel-fe", icon(Icon::lightning, {.size = 16}), " Frontend Calls",
                         std::move(fe_items)))
        .add(std::move(connections))
        .add(split_panel("split-panel split-panel-be", plug(16), " Backend Handlers", std::move(be_items)));
    html::Element made = html::element("div", "pipeline-view-split");
    made.attr("data-pipeline-view-container", "split").add(std::move(container));
    return made;
}

html::Element heading() {
    html::Element made = html::element("h3");
    made.add(plug(20)).text(" Command Pipelines");
    return made;
}

}  // namespace

// A side other than "fe" is treated as the backend, both for the location and for the attribute
// written below. It can be called for a bridge without a location on that side, in which case a
// short notice takes the place of the link.
html::Element render_split_item(const CommandBridge& bridge, const std::string& side,
                                const std::optional<std::string>& open_base) {
    const StatusView& view = status_of(bridge.status);
    html::Element name = html::element("span", "split-item-name");
    name.add(text_element("code", "", bridge.name));
    html::Element status = html::element("span", std::string("split-item-status ") + view.class_name);
    status.add(icon(view.status_icon, {.size = 12}));
    html::Element header = html::element("div", "split-item-header");
    header.add(std::move(name)).add(std::move(status));

    html::Element location = html::element("div", "split-item-location");
    if (side == "fe") {
        const std::size_t n = bridge.fe_locations.size();
        if (n == 0) {
            location.fixed("<span class=\"muted\">No calls found</span>");
        } else {
            location.add(render_location_link(open_base, bridge.fe_locations[0].first, bridge.fe_locations[0].second));
            // The first call is linked and the others are just counted: three calls show one link
            // and "+2 more", a single call shows the link alone.
            if (n > 1) location.text(" ").add(text_element("span", "muted", "+" + std::to_string(n - 1) + " more"));
        }
    } else if (!bridge.be_location) {
        location.fixed("<span class=\"muted warning\">No handler</span>");
    } else {
        location.add(render_location_link(open_base, std::get<0>(*bridge.be_location), std::get<1>(*bridge.be_location)));
        if (symbol_of(bridge) != bridge.name) location.text(" ").add(impl_suffix(symbol_of(bridge)));
    }

    html::Element item = html::element("div", std::string("split-item ") + view.class_name);
    // The status and name attributes are formed just as on the cards, so one filter or search
    // value fits both views.
    item.attr("data-pipeline-status", bridge.status)
        .attr("data-pipeline-name", text::to_lower(bridge.name))
        .attr(side == "fe" ? "data-split-fe" : "data-split-be", bridge.name)
        .add(std::move(header))
        .add(std::move(location));
    return item;
}

// Selects by the status text, not by an absent location, and keeps the order of the input. The
// name goes into the same data-split-be attribute that a real backend item has.
std::vector<html::Element> missing_handler_placeholders(const std::vector<CommandBridge>& command_bridges) {
    std::vector<html::Element> placeholders;
    for (const CommandBridge& bridge : command_bridges) {
        if (bridge.status != "missing_handler") continue;
        html::Element name = html::element("div", "split-item-name");
        name.add(icon(Icon::warning_circle, {.size = 14})).text(" " + bridge.name);
        html::Element item = html::element("div", "split-item split-item-placeholder status-missing");
        item.attr("data-split-be", bridge.name)
            .add(std::move(name))
            .fixed("<div class=\"split-item-location warning\">Missing handler</div>");
        placeholders.push_back(std::move(item));
    }
    return placeholders;
}

html::Element render_pipelines_panel(const std::vector<CommandBridge>& command_bridges,
                                     const std::optional<std::string>& open_base) {
    // Without bridges there is nothing to filter or switch between, so the panel holds the heading
    // and a notice, and none of the attributes for views or filters are written.
    if (command_bridges.empty()) {
        html::Element inner = html::element("div");
        inner.attr("style", "text-align: center; padding: 32px;")
            .add(plug(48, "var(--theme-text-tertiary)"))
            .fixed("<p style=\"margin-top: 16px; color: var(--theme-text-secondary);\">No Tauri commands detected</p>")
            .fixed("<p class=\"muted\" style=\"font-size: 12px; margin-top: 8px;\">This view shows frontend invoke() "
                   "calls and their backend handlers</p>");
        html::Element box = html::element("div", "graph-empty");
        box.add(std::move(inner));
        html::Element panel = html::element("div", "panel");
        panel.add(heading()).add(std::move(box));
        return panel;
    }
    html::Element cards = html::element("div", "cards-grid");
    // One card for each bridge, in the order of the input; nothing is sorted or merged, so a name
    // that occurs twice gives two cards.
    for (const CommandBridge& bridge : command_bridges) cards.add(card(bridge, open_base));
    html::Element grid = html::element("div", "pipeline-cards pipeline-view-grid");
    grid.attr("data-pipeline-view-container", "grid").add(std::move(cards));
    html::Element panel = html::element("div", "panel pipelines-panel");
    panel.add(heading())
        .add(summary(command_bridges))
        .add(filters(command_bridges))
        .add(std::move(grid))
        .add(split_view(command_bridges, open_base));
    return panel;
}

// Adds the frame around the panel, which can also be rendered without it through
// render_pipelines_panel.
html::Element render_pipelines_section(const std::vector<CommandBridge>& command_bridges,
                                       const std::optional<std::string>& open_base) {
    return content_frame(render_pipelines_panel(command_bridges, open_base));
}

}  // namespace corv::reports::components
