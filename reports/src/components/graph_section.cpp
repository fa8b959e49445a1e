#include "reports/src/components/graph_section.h"

#include "common/json/writer.h"
#include "reports/src/components/graph_dot.h"
#include "reports/src/components/content_frame.h"
#include "reports/src/html/script_json.h"
#include "snapshot/json_writer.h"

namespace corv::reports::components {

namespace {

// Compact JSON of a described value, made script-safe; `fallback` when the
// writer fails.
template <class M>
std::string json_value(const M& value, std::string_view fallback) {
    std::string text;
    json::Writer out(text, json::Style::compact);
    if (!snapshot::write_json(value, out)) return std::string(fallback);
    return html::script_safe_json(text);
}

// The whole record; the reason's key is left out when there is none.
std::string graph_json(const GraphData& graph) {
    std::string text;
    json::Writer out(text, json::Style::compact);
    out.begin_object();
    out.key("nodes");
    if (!snapshot::write_json(graph.nodes, out)) return "{}";
    out.key("edges");
    if (!snapshot::write_json(graph.edges, out)) return "{}";
    out.key("components");
    if (!snapshot::write_json(graph.components, out)) return "{}";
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
    return html::script_safe_json(text);
}

}  // namespace

std::string graph_entry_script(const ReportSection& section, const GraphData& graph, const std::string& graph_id) {
    std::string text =
        "window.__CORVANE_GRAPHS = window.__CORVANE_GRAPHS || [];\n"
        "window.__CORVANE_GRAPHS.push({\n";
    text += "  id: " + html::script_safe_string(graph_id) + ",\n";
    text += "  label: " + html::script_safe_string(section.root) + ",\n";
    text += "  nodes: " + json_value(graph.nodes, "[]") + ",\n";
    text += "  edges: " + json_value(graph.edges, "[]") + ",\n";
    text += "  components: " + json_value(graph.components, "[]") + ",\n";
    text += "  mainComponent: " + std::to_string(graph.main_component_id) + ",\n";
    text += "  openBase: " + (section.open_base ? html::script_safe_string(*section.open_base) : "null") + ",\n";
    text += "  dot: " + html::script_safe_string(light_dot(graph)) + ",\n";
    text += "  dotDark: " + html::script_safe_string(dark_dot(graph)) + ",\n";
    text += "  graphJson: " + graph_json(graph) + "\n";
    text += "});";
    return text;
}

html::Element render_graph_section(const ReportSection& section, const std::string& graph_id) {
    html::Element frame = content_frame();
    if (section.graph_warning) frame.add(html::element("div", "graph-empty").text(*section.graph_warning));
    if (section.graph) {
        html::Element container = html::element("div", "graph");
        container.attributes.insert(container.attributes.begin(), {"id", graph_id});
        container.add(html::element("div", "graph-wasm-target").attr("data-graph-id", graph_id));
        frame.add(std::move(container));
        frame.add(html::element("script").add(html::script_contents(graph_entry_script(section, *section.graph, graph_id))));
    }
    return frame;
}

}  // namespace corv::reports::components
