/*
 * Renders the gaps between frontend calls and Tauri handlers as a table with one row of three
 * cells, or as a single muted sentence when there is nothing to tabulate. Within a cell the gaps
 * are grouped by a module key cut from their first location, and a group lists its commands with
 * links to their places in the source. The grouping holds pointers into the caller's vectors, so
 * these must not change until the elements are built.
 */
#include "reports/src/components/tauri_coverage_section.h"

#include <map>

#include "reports/src/components/controls.h"
#include "reports/src/components/location_link.h"
#include "reports/src/components/content_frame.h"

namespace corv::reports::components {

namespace {

// The first two "/"-parts of the gap's first location ("" without one).
std::string module_key(const CommandGap& gap) {
    // A gap at "src/auth/session.rs" gives "src/auth" (slashes at 3 and 8). "src/main.rs" has one
    // slash and "main.rs" none, so both stay whole. The emptiness check must come first, as
    // front() is undefined on an empty vector.
    if (gap.locations.empty()) return "";
    const std::string& file = gap.locations.front().first;
    const std::size_t first = file.find('/');
    if (first == std::string::npos) return file;
    const std::size_t second = file.find('/', first + 1);
    return second == std::string::npos ? file : file.substr(0, second);
}

html::Element gap_entries(const std::vector<const CommandGap*>& gaps, const std::optional<std::string>& open_base) {
    html::Element entries = html::element("div");
    for (const CommandGap* gap : gaps) {
        html::Element pill = html::element("span", "command-pill");
        pill.add(text_element("code", "", gap->name));
        // The implementation name appears only when it is present and differs, so a name is not
        // printed twice.
        if (gap->implementation_name && *gap->implementation_name != gap->name) {
            pill.add(text_element("span", "muted", " (impl: " + *gap->implementation_name + ")"));
        }
        html::Element links = html::element("span", "muted");
        for (std::size_t i = 0; i < gap->locations.size(); ++i) {
            if (i > 0) links.text(", ");
            links.add(render_location_link(open_base, gap->locations[i].first, gap->locations[i].second, ""));
        }
        entries.add(std::move(pill)).text(" ").add(std::move(links)).add(html::element("br"));
    }
    return entries;
}

}  // namespace

std::vector<html::Element> render_command_gap_column(const std::vector<CommandGap>& gaps,
                                                     const std::optional<std::string>& open_base) {
    std::vector<html::Element> column;
    if (gaps.empty()) {
        column.push_back(text_element("span", "muted", "None"));
        return column;
    }
    // The empty key of gaps without a location sorts first and is shown as "-".
    std::map<std::string, std::vector<const CommandGap*>> groups;  // byte order of the keys
    for (const CommandGap& gap : gaps) groups[module_key(gap)].push_back(&gap);
    for (const auto& [key, members] : groups) {
        html::Element group = html::element("div", "module-group");
        group.add(text_element("div", "module-header", key.empty() ? "-" : key)).add(gap_entries(members, open_base));
        column.push_back(std::move(group));
    }
    return column;
}

// The parameters run missing, unregistered, unused, but the columns run missing, unused,
// unregistered. The three lists share one type, so the compiler cannot catch swapped arguments.
html::Element render_tauri_coverage_section(const std::vector<CommandGap>& missing_handlers,
                                            const std::vector<CommandGap>& unregistered_handlers,
                                            const std::vector<CommandGap>& unused_handlers,
                                            const std::optional<std::string>& open_base,
                                            const std::pair<std::uint64_t, std::uint64_t>& command_counts) {
    html::Element frame = content_frame();
    frame.fixed("<h3>Tauri command coverage</h3>");
    // Both counts must be zero. Tested before the lists, because a root without commands and with
    // empty lists would otherwise get the message about matching handlers.
    if (command_counts.first == 0 && command_counts.second == 0) {
        frame.add(text_element("p", "muted", "No Tauri commands detected in this root."));
        return frame;
    }
    if (missing_handlers.empty() && unused_handlers.empty() && unregistered_handlers.empty()) {
        frame.add(text_element("p", "muted", "All frontend calls have matching registered handlers."));
        return frame;
    }
    html::Element row = html::element("tr");
    // This order must match the header cells below. Pointers are listed so that the vectors are
    // not copied.
    for (const auto* gaps : {&missing_handlers, &unused_handlers, &unregistered_handlers}) {
        html::Element cell = html::element("td");
        for (html::Element& part : render_command_gap_column(*gaps, open_base)) cell.add(std::move(part));
        row.add(std::move(cell));
    }
    html::Element table = html::element("table", "command-table");
    table.fixed("<tr><th>Missing handlers (FE\u2192BE)</th><th>Handlers unused by FE</th><th>Handlers not registered "
                "in Tauri</th></tr>")
        .add(std::move(row));
    frame.add(std::move(table));
    return frame;
}

}  // namespace corv::reports::components
