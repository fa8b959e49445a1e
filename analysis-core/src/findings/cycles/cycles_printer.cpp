/*
 * Turns import cycles into text, either JSON with each chain in its stored order or a numbered
 * listing with each chain reversed. Building the text is kept apart from writing it, so only the
 * printing function touches stdout and the render functions can be used for other outputs. A
 * separate helper picks lazy edges out of an edge list.
 */
#include "findings/cycles/cycles_printer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/json/value_writer.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::analyzer::findings {

namespace {

// A chain of 13 shows 5 + 5 paths and reports 13 - 10 = 3 as intermediate. Keep this limit at
// least twice the ends shown, or the two ends overlap and the unsigned subtraction can wrap.
constexpr std::size_t kWholeChainLimit = 12;
constexpr std::size_t kChainEnds = 5;

std::string join_arrows(std::vector<std::string>::const_reverse_iterator begin,
                        std::vector<std::string>::const_reverse_iterator end) {
    std::string text;
    for (auto it = begin; it != end; ++it) {
        if (!text.empty()) text += " -> ";
        text += *it;
    }
    return text;
}

}  // namespace

std::string reversed_chain_text(const findings::Cycle& cycle) {
    if (cycle.size() <= kWholeChainLimit) return join_arrows(cycle.rbegin(), cycle.rend());
    return fmt::format("{} -> ... ({} intermediate) ... -> {}", join_arrows(cycle.rbegin(), cycle.rbegin() + kChainEnds),
                       cycle.size() - 2 * kChainEnds, join_arrows(cycle.rend() - kChainEnds, cycle.rend()));
}

std::string render_cycles_json(const std::vector<findings::Cycle>& cycles) {
    nlohmann::json document = nlohmann::json::object();
    // Set before the loop so that no cycles still gives an empty array and not a missing key.
    document["circularImports"] = nlohmann::json::array();
    for (const findings::Cycle& cycle : cycles) document["circularImports"].push_back(cycle);
    return json::value_to_text(document) + "\n";
}

std::string render_cycles(const std::vector<findings::Cycle>& cycles, bool json) {
    if (json) return render_cycles_json(cycles);
    if (cycles.empty()) return "No circular imports detected.\n";
    std::string out = fmt::format("Circular imports detected ({} cycles):\n", cycles.size());
    for (std::size_t i = 0; i < cycles.size(); ++i) {
        out += fmt::format("  Cycle {}: {}\n", i + 1, output::visible(reversed_chain_text(cycles[i])));
    }
    return out;
}

void print_cycles(const std::vector<findings::Cycle>& cycles, bool json) {
    platform::write_stdout(render_cycles(cycles, json));
}

std::vector<const snapshot::GraphEdge*> sample_lazy_edges(const std::vector<snapshot::GraphEdge>& edges,
                                                          std::size_t at_most) {
    // The pointers point into `edges`, so they hold only while that vector lives and is not
    // resized.
    std::vector<const snapshot::GraphEdge*> sample;
    for (const snapshot::GraphEdge& edge : edges) {
        if (sample.size() >= at_most) break;
        if (edge.label.find("lazy") != std::string::npos) sample.push_back(&edge);
    }
    return sample;
}

}  // namespace corv::analyzer::findings
