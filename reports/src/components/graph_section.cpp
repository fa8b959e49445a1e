/*
 * Produces the graph tab's frame and the script that carries the graph's data to the page. The
 * script is built as one string: fixed JavaScript is appended directly, while report values are
 * appended as JSON and then made fit for a script element from the point where they begin. The
 * graph goes in three forms, as separate lists, as two DOT texts and as one complete record. The
 * graph id ties the container to its entry, so both must receive the same one.
 */
#include "reports/src/components/graph_section.h"

#include "common/json/writer.h"
#include "reports/src/components/graph_dot.h"
#include "reports/src/components/content_frame.h"
#include "reports/src/components/described_json.h"
#include "reports/src/html/script_json.h"
#include "snapshot/json_writer.h"

namespace corv::reports::components {

namespace {

// Each piece is appended to the script's text and made script-safe where it
// stands: a capped graph's script still reaches megabytes.

// A quoted JSON string of `text`.
void append_string(std::string& script, std::string_view text) {
    // Taken before the append, so that the later pass covers just the new piece and not the
    // megabytes already written.
    const std::size_t start = script.size();
    json::escape_string(script, text);
    html::make_script_safe(script, start);
}

// The fallback must itself be valid JavaScript, such as "[]", since it lands in the script in
// place of the value when writing fails.
template <class M>
void append_value(std::string& script, const M& value, std::string_view fallback) {
    const std::size_t start = script.size();
    append_described_json(script, value, fallback);
    html::make_script_safe(script, start);
}

// The whole record; the reason's key is left out when there is none.
void append_graph(std::string& script, const GraphData& graph) {
    const std::size_t start = script.size();
    json::Writer out(script, json::Style::compact);
    // Run as a lambda so that any failed list can leave early. The object is then half written,
    // and the flag tells the code below to discard it.
    const bool written = [&] {
        out.begin_object();
        out.key("nodes");
        if (!snapshot::write_json(graph.nodes, out)) return false;
        out.key("edges");
        if (!snapshot::write_json(graph.edges, out)) return false;
        out.key("components");
        if (!snapshot::write_json(graph.components, out)) return false;
        out.key("main_component_id");
        out.u64(graph.main_component_id);
        out.key("truncated");
        out.boolean(graph.truncated);
        out.key("total_nodes");
        out.u64(graph.total_nodes);
        out.key("total_edges");
        out.u64(graph.total_edges);
        if (graph.truncation_reason) {
            out.key("truncation_reason");
            out.string(*graph.truncation_reason);
        }
        out.end_object();
        return true;
    }();
    // Cutting back to the start removes the unfinished object; left in place, it would break the
    // syntax of the whole script and lose the other fields too.
    if (!written) {
        script.resize(start);
        script += "{}";
    }
    html::make_script_safe(script, start);
}

}  // namespace

std::string graph_entry_script(const ReportSection& section, const GraphData& graph, const std::string& graph_id) {
    std::string text =
        "window.__CORVANE_GRAPHS = window.__CORVANE_GRAPHS || [];\n"
        "window.__CORVANE_GRAPHS.push({\n";
    text += "  id: ";
    append_string(text, graph_id);
    text += ",\n  label: ";
    append_string(text, section.root);
    text += ",\n  nodes: ";
    append_value(text, graph.nodes, "[]");
    text += ",\n  edges: ";
    append_value(text, graph.edges, "[]");
    text += ",\n  components: ";
    append_value(text, graph.components, "[]");
    text += ",\n  mainComponent: " + std::to_string(graph.main_component_id) + ",\n  openBase: ";
    // Without an open base the field is still present, as a bare null rather than an empty string,
    // so a reader can tell the two apart.
    if (section.open_base) {
        append_string(text, *section.open_base);
    } else {
        text += "null";
    }
    text += ",\n  dot: ";
    // The DOT text is escaped twice, first for DOT and then as a JSON string. A quote in a node
    // label becomes \" in the DOT text and \\\" in the script.
    append_string(text, light_dot(graph));
    text += ",\n  dotDark: ";
    append_string(text, dark_dot(graph));
    text += ",\n  graphJson: ";
    append_graph(text, graph);
    text += "\n});";
    return text;
}

html::Element render_graph_section(const ReportSection& section, const std::string& graph_id) {
    html::Element frame = content_frame();
    // The warning and the graph are tested separately, so the tab can show either, both or an
    // empty frame.
    if (section.graph_warning) frame.add(html::element("div", "graph-empty").text(*section.graph_warning));
    if (section.graph) {
        html::Element container = html::element("div", "graph");
        // Inserted at the front so that the id comes before the class attribute that the element
        // was created with.
        container.attributes.insert(container.attributes.begin(), {"id", graph_id});
        // Carries the same id that the data script writes into its entry, so the drawing target
        // can be matched to its data.
        container.add(html::element("div", "graph-wasm-target").attr("data-graph-id", graph_id));
        frame.add(std::move(container));
        frame.add(html::element("script").add(html::script_contents(graph_entry_script(section, *section.graph, graph_id))));
    }
    return frame;
}

}  // namespace corv::reports::components
