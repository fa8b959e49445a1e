// Snapshots made in memory for the graph tools' tests: files by path (with
// a line count) and import edges "from>to" or "from>to:label".
#pragma once

#include <string>
#include <vector>

#include "snapshot/new_file_analysis.h"
#include "snapshot/snapshot.h"

namespace corv::mcp::testing {

inline snapshot::GraphEdge edge(const std::string& text) {
    const std::size_t arrow = text.find('>');
    const std::size_t colon = text.find(':', arrow);
    return {.from = text.substr(0, arrow),
            .to = text.substr(arrow + 1, colon == std::string::npos ? std::string::npos : colon - arrow - 1),
            .label = colon == std::string::npos ? "import" : text.substr(colon + 1)};
}

inline snapshot::Snapshot graph_snapshot(const std::vector<std::string>& files, const std::vector<std::string>& edges) {
    snapshot::Snapshot graph;
    std::uint64_t loc = 1;
    for (const std::string& path : files) {
        snapshot::FileAnalysis file = analyzer::new_file_analysis(path);
        file.language = "ts";
        file.loc = loc++;
        graph.files.push_back(std::move(file));
    }
    for (const std::string& text : edges) graph.edges.push_back(edge(text));
    return graph;
}

}  // namespace corv::mcp::testing
