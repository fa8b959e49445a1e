#include "findings/sarif/sarif_report.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <unordered_map>

#include "common/json/value_writer.h"
#include "common/text/substring_counts.h"
#include "common/text/unicode.h"

namespace corv::analyzer::findings {

namespace {

using nlohmann::json;

struct Rule {
    std::string_view id;
    std::string_view description;
};
constexpr std::array<Rule, 7> kRules = {{
    {"duplicate-export", "Duplicate export detected"},
    {"missing-handler", "Missing backend handler for frontend command"},
    {"unused-handler", "Unused backend handler"},
    {"dead-export", "Export defined but never imported"},
    {"circular-import", "Circular import dependency detected"},
    {"ghost-event", "Event emitted but not listened to"},
    {"orphan-listener", "Event listener without emitter"},
}};

json message(std::string text) { return json{{"text", std::move(text)}}; }

json location(std::string_view path, std::optional<std::uint64_t> line) {
    json physical{{"artifactLocation", {{"uri", sarif_uri(path)}}}};
    if (line) physical["region"] = {{"startLine", std::max<std::uint64_t>(*line, 1)}};
    return json::array({json{{"physicalLocation", std::move(physical)}}});
}

json result(std::string_view rule, std::string_view level, std::string text, json locations) {
    return json{{"level", level}, {"locations", std::move(locations)}, {"message", message(std::move(text))},
                {"ruleId", rule}};
}

void add_gaps(json& results, std::span<const CommandGap> gaps, std::string_view rule, std::string_view level,
              std::string_view format) {
    for (const CommandGap& gap : gaps) {
        for (const auto& [file, line] : gap.locations) {
            results.push_back(result(rule, level, fmt::format(fmt::runtime(format), gap.name), location(file, line)));
        }
    }
}

// Per file of a dead export: the edges leaving it ("blast_radius") and the
// edges whose target names it ("consumer_count": equal, a "/"-suffix, or,
// for a file with a "/", anywhere inside). Counted over the distinct edge
// ends once, not per dead export and edge.
struct EdgeCounts {
    std::uint64_t blast = 0;
    std::uint64_t consumers = 0;
};

std::unordered_map<std::string_view, EdgeCounts> edge_counts(std::span<const DeadExport> dead_exports,
                                                            const std::vector<snapshot::GraphEdge>& edges) {
    std::unordered_map<std::string_view, EdgeCounts> counts;
    for (const DeadExport& dead : dead_exports) counts.try_emplace(dead.file);
    std::unordered_map<std::string_view, std::uint64_t> targets;        // edge target -> edges
    std::unordered_map<std::string_view, std::uint64_t> last_segments;  // text after a target's last "/" -> edges
    for (const snapshot::GraphEdge& edge : edges) {
        if (auto from = counts.find(edge.from); from != counts.end()) ++from->second.blast;
        ++targets[edge.to];
    }
    std::vector<std::string_view> with_slash;
    for (const auto& [file, unused] : counts) {
        if (file.find('/') != std::string_view::npos) with_slash.push_back(file);
    }
    text::SubstringCounts inside(with_slash);
    for (const auto& [target, edges_to] : targets) {
        inside.add_text(target, edges_to);
        const std::size_t slash = target.rfind('/');
        if (slash != std::string_view::npos) last_segments[target.substr(slash + 1)] += edges_to;
    }
    for (std::size_t i = 0; i < with_slash.size(); ++i) counts[with_slash[i]].consumers = inside.count(i);
    for (auto& [file, found] : counts) {
        if (file.find('/') != std::string_view::npos) continue;
        const auto equal = targets.find(file);
        const auto suffix = last_segments.find(file);
        found.consumers = (equal == targets.end() ? 0 : equal->second) +
                          (suffix == last_segments.end() ? 0 : suffix->second);
    }
    return counts;
}

json dead_export_properties(const DeadExport& dead, const EdgeCounts* counts) {
    json properties = json::object();
    if (dead.open_url) properties["openUrl"] = *dead.open_url;
    if (counts) {
        properties["corvane"] = {{"blast_radius", counts->blast},
                                 {"confidence_level", sarif_confidence_level(dead.confidence)},
                                 {"consumer_count", counts->consumers},
                                 {"is_dead_code", true}};
    }
    return properties;
}

std::string text_member(const json& element, const char* key, std::string_view fallback) {
    if (element.is_object()) {
        const auto found = element.find(key);
        if (found != element.end() && found->is_string()) return found->get<std::string>();
    }
    return std::string(fallback);
}

std::uint64_t line_member(const json& element) {
    if (element.is_object()) {
        const auto found = element.find("line");
        if (found != element.end() && found->is_number_unsigned()) return found->get<std::uint64_t>();
        if (found != element.end() && found->is_number_integer() && found->get<std::int64_t>() >= 0) {
            return found->get<std::uint64_t>();
        }
    }
    return 1;
}

const json* event_list(const json* summary, const char* key) {
    if (!summary || !summary->is_object()) return nullptr;
    const auto events = summary->find("events");
    if (events == summary->end() || !events->is_object()) return nullptr;
    const auto list = events->find(key);
    if (list == events->end() || !list->is_array()) return nullptr;
    return &*list;
}

}  // namespace

std::string sarif_uri(std::string_view path) {
    std::string uri;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved || c == '/') {
            uri += c;
        } else {
            uri += fmt::format("%{:02X}", byte);
        }
    }
    return uri;
}

std::string_view sarif_confidence_level(std::string_view confidence) {
    const std::string lower = text::ascii_lower(confidence);
    if (lower == "certain") return "CERTAIN";
    if (lower == "high") return "HIGH";
    return "SMELL";
}

json render_sarif(const SarifInputs& inputs) {
    json results = json::array();
    for (const DuplicateFinding& duplicate : inputs.duplicates) {
        for (const DuplicateFileRef& file : duplicate.files) {
            results.push_back(result("duplicate-export", "warning",
                                     fmt::format("Duplicate export '{}' (canonical: {})", duplicate.symbol,
                                                 duplicate.canonical),
                                     location(file.file, std::nullopt)));
        }
    }
    add_gaps(results, inputs.missing_handlers, "missing-handler", "error", "Missing backend handler for command '{}'");
    add_gaps(results, inputs.unused_handlers, "unused-handler", "warning", "Unused backend handler '{}'");
    const auto counts = inputs.snapshot ? edge_counts(inputs.dead_exports, inputs.snapshot->edges)
                                        : std::unordered_map<std::string_view, EdgeCounts>{};
    for (const DeadExport& dead : inputs.dead_exports) {
        json entry = result("dead-export", "warning",
                            fmt::format("Potential dead export '{}' ({})", dead.symbol, dead.confidence),
                            location(dead.file, dead.line.value_or(1)));
        const auto found = counts.find(dead.file);
        json properties = dead_export_properties(dead, found == counts.end() ? nullptr : &found->second);
        if (!properties.empty()) entry["properties"] = std::move(properties);
        results.push_back(std::move(entry));
    }
    for (const Cycle& cycle : inputs.cycles) {
        if (cycle.empty()) continue;
        json entry = result("circular-import", "warning",
                            fmt::format("Circular import detected: {}", fmt::join(cycle, " \u2192 ")),
                            location(cycle.front(), std::nullopt));
        json related = json::array();
        for (std::size_t i = 1; i < cycle.size(); ++i) {
            related.push_back({{"id", i},
                               {"message", message(fmt::format("Part of cycle at position {}", i + 1))},
                               {"physicalLocation", {{"artifactLocation", {{"uri", sarif_uri(cycle[i])}}}}}});
        }
        entry["relatedLocations"] = std::move(related);
        results.push_back(std::move(entry));
    }
    if (const json* ghosts = event_list(inputs.pipeline_summary, "ghostEmits")) {
        for (const json& element : *ghosts) {
            results.push_back(result("ghost-event", "warning",
                                     fmt::format("Ghost event '{}' (emitted but not listened, confidence: {})",
                                                 text_member(element, "name", "?"),
                                                 text_member(element, "confidence", "low")),
                                     location(text_member(element, "path", "?"), line_member(element))));
        }
    }
    if (const json* orphans = event_list(inputs.pipeline_summary, "orphanListeners")) {
        for (const json& element : *orphans) {
            results.push_back(result("orphan-listener", "warning",
                                     fmt::format("Orphan listener for '{}' (no emitter found)",
                                                 text_member(element, "name", "?")),
                                     location(text_member(element, "path", "?"), line_member(element))));
        }
    }

    json rules = json::array();
    for (const Rule& rule : kRules) rules.push_back({{"id", rule.id}, {"shortDescription", message(std::string(rule.description))}});
    json driver{{"informationUri", kSarifInformationUri}, {"name", "corvane"}, {"rules", std::move(rules)},
                {"version", kFindingsVersion}};
    json run{{"results", std::move(results)}, {"tool", {{"driver", std::move(driver)}}}};
    return json{{"$schema", kSarifSchema}, {"runs", json::array({std::move(run)})}, {"version", "2.1.0"}};
}

std::string sarif_to_text(const SarifInputs& inputs) { return corv::json::value_to_text(render_sarif(inputs)) + "\n"; }

}  // namespace corv::analyzer::findings
