/*
 * Formats the findings as a sectioned text report or as a JSON array. The text form groups
 * pointers into the caller's list by kind, prints each group through add_section with a line
 * function for that kind, and closes with the totals. The JSON form walks the list as it stands
 * and writes the raw strings, whereas the text form escapes selectors and paths.
 */
#include "findings/layoutmap/renderer.h"

#include <algorithm>
#include <fmt/format.h>

#include "common/json/writer.h"
#include "output/visible_text.h"

namespace corv::findings::layoutmap {

namespace {

// Selectors and paths come from the repository: shown escaped so that they
// cannot drive the terminal.
using output::visible;

std::int32_t sort_value(const LayoutItem& item) { return item.kind == LayoutKind::z_index ? item.z_index : 0; }

std::string place(const LayoutItem& item) { return fmt::format("({}:{})", visible(item.file), item.line); }

// An empty section leaves no trace, not even its heading; a printed one ends with a blank line
// that separates it from the next.
void add_section(std::string& out, std::string_view heading, const std::vector<const LayoutItem*>& items,
                 std::string (*line)(const LayoutItem&)) {
    if (items.empty()) return;
    out += heading;
    out += '\n';
    for (const LayoutItem* item : items) out += line(*item);
    out += '\n';
}

// The pointers refer into items, so the list must outlive the result and not be resized meanwhile.
std::vector<const LayoutItem*> of_kind(const std::vector<LayoutItem>& items, LayoutKind kind) {
    std::vector<const LayoutItem*> out;
    for (const LayoutItem& item : items) {
        if (item.kind == kind) out.push_back(&item);
    }
    return out;
}

std::string z_index_line(const LayoutItem& item) {
    // The value is right-aligned in six columns, so 10 gets four leading spaces and the selectors
    // line up; a longer value widens its line and is not cut.
    return fmt::format("  z-index: {:>6}  {}  {}\n", item.z_index, visible(item.selector), place(item));
}
std::string sticky_line(const LayoutItem& item) {
    return fmt::format("  {} {:>6}  {}\n", visible(item.selector), item.position, place(item));
}
std::string container_line(const LayoutItem& item) {
    return fmt::format("  {}  {}\n", visible(item.selector), place(item));
}

}  // namespace

std::vector<const LayoutItem*> sort_layout_by_zindex(const std::vector<LayoutItem>& items) {
    std::vector<const LayoutItem*> sorted;
    sorted.reserve(items.size());
    for (const LayoutItem& item : items) sorted.push_back(&item);
    // As other kinds count as 0, they land between positive and negative z-indexes: 5, a grid
    // item, then -1.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const LayoutItem* a, const LayoutItem* b) { return sort_value(*a) > sort_value(*b); });
    return sorted;
}

std::string render_layout_text(const std::vector<LayoutItem>& items, const LayoutmapOptions& options) {
    if (items.empty()) return "\nNo CSS layout findings detected.\n\n";
    const bool any_only = options.zindex_only || options.sticky_only || options.grid_only;
    std::vector<const LayoutItem*> z_layers;
    // Sorting first and then picking the z-index items keeps their descending order.
    for (const LayoutItem* item : sort_layout_by_zindex(items)) {
        if (item->kind == LayoutKind::z_index) z_layers.push_back(item);
    }
    std::vector<const LayoutItem*> sticky = of_kind(items, LayoutKind::sticky);
    std::vector<const LayoutItem*> grid = of_kind(items, LayoutKind::grid);
    std::vector<const LayoutItem*> flex = of_kind(items, LayoutKind::flex);

    std::string out = "\n";
    // Each section is skipped when an option for another kind is set, even if the list holds such
    // items.
    if (!options.sticky_only && !options.grid_only) {
        add_section(out, "Z-INDEX LAYERS (sorted by z-index):", z_layers, z_index_line);
    }
    if (!options.zindex_only && !options.grid_only) add_section(out, "STICKY/FIXED ELEMENTS:", sticky, sticky_line);
    if (!options.zindex_only && !options.sticky_only) add_section(out, "CSS GRID CONTAINERS:", grid, container_line);
    if (!any_only) add_section(out, "FLEX CONTAINERS:", flex, container_line);
    // The totals count the list passed in, whichever sections were printed.
    out += fmt::format("Total: {} z-index, {} sticky/fixed, {} grid, {} flex\n", z_layers.size(), sticky.size(),
                       grid.size(), flex.size());
    return out;
}

std::string render_layout_json(const std::vector<LayoutItem>& items) {
    std::string out;
    json::Writer writer(out);
    writer.begin_array();
    for (const LayoutItem& item : items) {
        writer.begin_object();
        writer.key("type");
        // The enumeration value is the index into the name table, so the two must keep the same
        // order.
        writer.string(layout_kind_names[static_cast<std::size_t>(item.kind)]);
        writer.key("file");
        writer.string(item.file);
        writer.key("line");
        writer.u64(item.line);
        writer.key("selector");
        writer.string(item.selector);
        // Only these two kinds carry a value; grid and flex objects end after the selector.
        if (item.kind == LayoutKind::z_index) {
            writer.key("z_index");
            writer.i64(item.z_index);
        } else if (item.kind == LayoutKind::sticky) {
            writer.key("position");
            writer.string(item.position);
        }
        writer.end_object();
    }
    writer.end_array();
    out += '\n';
    return out;
}

}  // namespace corv::findings::layoutmap
