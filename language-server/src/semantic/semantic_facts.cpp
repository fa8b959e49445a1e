/*
 * Gathers the runtime facts of one file from a snapshot, narrows them to the wanted kinds and
 * turns them into JSON. The kind names chosen by `wanted_semantic_kinds` drive
 * `collect_semantic_facts`, which empties the unwanted lists but keeps the structure whole.
 * `drop_repeated_facts` is a separate step for a caller to apply before `semantic_data_json`,
 * which renders the lists through the `semantic_row` overloads. Nothing here keeps state between
 * calls.
 */
#include "language-server/src/semantic/semantic_facts.h"

#include <unordered_set>
#include <utility>

#include "findings/context/runtime_slice.h"

namespace corv::lsp::semantic {

namespace {

using nlohmann::json;
namespace found = analyzer::findings;

// The enum value is used as an index, so the order of the name table has to follow the order of
// the enumerators.
std::string_view authority(found::Authority value) {
    return found::authority_wire_names[static_cast<std::size_t>(value)];
}

// An absent value becomes an explicit null, so the key stays in the row.
template <class Value>
json or_null(const std::optional<Value>& value) {
    return value ? json(*value) : json(nullptr);
}

// Keeps the first fact for each key and the order of those kept. The key is built before the fact
// is moved, so it reads intact fields; with keys a, b, a the third fact is dropped.
template <class Fact, class Key>
void drop_repeats(std::vector<Fact>& facts, Key key) {
    std::unordered_set<std::string> seen;
    std::vector<Fact> kept;
    kept.reserve(facts.size());
    for (Fact& fact : facts) {
        if (seen.insert(key(fact)).second) kept.push_back(std::move(fact));
    }
    facts = std::move(kept);
}

template <class Fact>
json rows(const std::vector<Fact>& facts) {
    // Starts as an array so that an empty list gives `[]`; a default-constructed value would give
    // null.
    json out = json::array();
    for (const Fact& fact : facts) out.push_back(semantic_row(fact));
    return out;
}

}  // namespace

std::set<std::string, std::less<>> wanted_semantic_kinds(const json& kinds) {
    std::set<std::string, std::less<>> wanted;
    if (kinds.is_array()) {
        // An element that is not a string makes `get` throw, and the exception passes to the
        // caller.
        for (const json& kind : kinds) wanted.insert(kind.get<std::string>());
    }
    // No array, or an empty one, means every kind. An unknown name still counts as a choice: given
    // that name alone, the set is not empty, matches no list, and all seven are cleared.
    if (wanted.empty()) wanted.insert(kSemanticKinds.begin(), kSemanticKinds.end());
    return wanted;
}

// The section is taken by value, so clearing lists works on this function's own object, which is
// then returned. Each name below has to match its kind's spelling, or the list is cleared even
// when asked for.
SemanticFacts collect_semantic_facts(SemanticFacts section, const std::set<std::string, std::less<>>& wanted) {
    const auto keep = [&wanted](std::string_view name, auto& list) {
        if (!wanted.contains(name)) list.clear();
    };
    keep("idiom_tags", section.idiom_tags);
    keep("dispatch_edges", section.dispatch_edges);
    keep("reachability", section.reachability);
    keep("env_contracts", section.env_contracts);
    keep("tauri_commands", section.tauri_commands);
    keep("tauri_events", section.tauri_events);
    keep("framework_hints", section.framework_hints);
    return section;
}

SemanticFacts file_semantic_facts(const snapshot::Snapshot& snapshot, const std::string& file,
                                  const std::set<std::string, std::less<>>& wanted) {
    return collect_semantic_facts(found::build_runtime_section(found::ContextOptions{.file = file}, snapshot), wanted);
}

void drop_repeated_facts(SemanticFacts& facts) {
    drop_repeats(facts.idiom_tags, [](const found::PackIdiomTag& tag) { return tag.symbol + "::" + tag.name; });
    // The handler is part of the key, so one line that dispatches to two handlers keeps both
    // edges, while the same line and handler found twice become one.
    drop_repeats(facts.dispatch_edges, [](const found::PackDispatchEdge& edge) {
        return edge.from_file + ":" + std::to_string(edge.from_line) + "->" + edge.handler_symbol;
    });
    // The flag is part of the key: a symbol reported both as reached and as not reached keeps one
    // entry of each.
    drop_repeats(facts.reachability, [](const found::PackReachability& entry) {
        return entry.symbol + (entry.reached ? "::true" : "::false");
    });
    // For these three lists the name alone decides: a later entry of the same name is dropped
    // whole, and its other fields are not merged into the first.
    const auto by_name = [](const auto& fact) { return fact.name; };
    drop_repeats(facts.env_contracts, by_name);
    drop_repeats(facts.tauri_commands, by_name);
    drop_repeats(facts.tauri_events, by_name);
    drop_repeats(facts.framework_hints, [](const found::PackFrameworkHint& hint) {
        return hint.kind + "|" + hint.symbol + "|" + hint.file;
    });
}

json semantic_row(const found::PackIdiomTag& tag) {
    return {{"symbol", tag.symbol},   {"name", tag.name},
            {"classifier", tag.classifier}, {"runtime_role", tag.runtime_role},
            {"source", tag.source},   {"reasoning", tag.reasoning},
            {"authority", authority(tag.authority)}};
}

json semantic_row(const found::PackDispatchEdge& edge) {
    json row = {{"from_file", edge.from_file},
                {"from_line", edge.from_line},
                {"dispatch_kind", edge.dispatch_kind},
                {"handler_symbol", edge.handler_symbol},
                {"handler_file", or_null(edge.handler_file)},
                {"authority", authority(edge.authority)}};
    // The route fields are left out when absent, unlike `handler_file`, which is written as null.
    // A reader of the row has to test for the key here.
    if (edge.route_framework) row["framework"] = *edge.route_framework;
    if (edge.route_method) row["http_method"] = *edge.route_method;
    if (edge.route_path) row["http_path"] = *edge.route_path;
    return row;
}

json semantic_row(const found::PackReachability& entry) {
    return {{"symbol", entry.symbol},
            {"reached", entry.reached},
            {"reason", entry.reason},
            {"authority", authority(entry.authority)}};
}

json semantic_row(const found::PackEnvContract& contract) {
    // Each place of use has its own `required` flag, apart from the contract's flag below; both
    // are copied as they stand and neither is derived from the other here.
    json occurrences = json::array();
    for (const snapshot::EnvContractOccurrence& occurrence : contract.occurrences) {
        occurrences.push_back({{"file", occurrence.file},
                               {"line", occurrence.line},
                               {"access_kind", occurrence.access_kind},
                               {"default", or_null(occurrence.default_value)},
                               {"required", occurrence.required}});
    }
    return {{"name", contract.name},
            {"used_in_files", contract.used_in_files},
            {"required_for", contract.required_for},
            {"occurrences", std::move(occurrences)},
            {"required", contract.required},
            {"authority", authority(contract.authority)}};
}

json semantic_row(const found::PackTauriCommand& command) {
    return {{"name", command.name},
            {"handler_file", or_null(command.handler_file)},
            {"handler_line", or_null(command.handler_line)},
            {"invoke_site_count", command.invoke_site_count},
            {"has_handler", command.has_handler},
            {"is_called", command.is_called},
            {"authority", authority(command.authority)}};
}

json semantic_row(const found::PackTauriEvent& event) {
    return {{"name", event.name},
            {"emit_count", event.emit_count},
            {"listen_count", event.listen_count},
            {"is_fe_sync", event.is_fe_sync},
            {"same_file_sync", event.same_file_sync},
            {"authority", authority(event.authority)}};
}

json semantic_row(const found::PackFrameworkHint& hint) {
    return {{"kind", hint.kind},
            {"symbol", hint.symbol},
            {"file", hint.file},
            {"line", or_null(hint.line)},
            {"detail", or_null(hint.detail)},
            {"authority", authority(hint.authority)}};
}

// All seven keys are present in the result: a kind that was filtered out appears as an empty
// array, just like one for which nothing was found.
json semantic_data_json(const SemanticFacts& facts) {
    return {{"idiom_tags", rows(facts.idiom_tags)},           {"dispatch_edges", rows(facts.dispatch_edges)},
            {"reachability", rows(facts.reachability)},       {"env_contracts", rows(facts.env_contracts)},
            {"tauri_commands", rows(facts.tauri_commands)},   {"tauri_events", rows(facts.tauri_events)},
            {"framework_hints", rows(facts.framework_hints)}};
}

}  // namespace corv::lsp::semantic
