/*
 * Collects what the snapshot knows about one target file at run time, as one list per kind of
 * fact. Both public builders end in runtime_slice_of, which makes the target path relative to the
 * snapshot roots and lets the add_ helpers filter the snapshot's collections by it, pushing
 * entries into a shared slice. Idiom tags, dispatch edges, reachability and environment contracts
 * need the snapshot's semantic facts; Tauri bridges and the file's own record do not. Route
 * details come last because they amend dispatch edges already in the slice. Slices of several
 * targets are joined by appending, and normalizing then removes the repeats.
 */
#include "findings/context/runtime_slice.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "findings/context/pack_list_merging.h"
#include "findings/context/request_targets.h"
#include "snapshot/command_sites.h"
#include "snapshot/member_traits.h"

namespace corv::analyzer::findings {

namespace {

using snapshot::snake_form;

// Symbol keys read as "file::name" and are cut at the first "::". The file part must equal the
// target in full: "src/a.py::Foo::bar" belongs to "src/a.py" and not to "src/a". A key without
// "::" belongs to no target.
bool key_belongs_to(std::string_view symbol_key, std::string_view target) {
    const std::size_t separator = symbol_key.find("::");
    return separator != std::string_view::npos && symbol_key.substr(0, separator) == target;
}

// A Custom classifier carries its own text, which is passed on unchanged; for the other variants
// the variant's name in snake form is used.
std::string classifier_text(const snapshot::IdiomClassifier& classifier) {
    if (const auto* custom = std::get_if<snapshot::idiom_classifier::Custom>(&classifier)) return custom->value;
    return snake_form(snapshot::variant_name_of(classifier));
}

// Enum values enter the slice as text made from their enumerator names, so renaming an enumerator
// changes the output and can break comparisons such as the one with "http_route" in
// add_route_details.
template <class E>
std::string wire_text(E value) {
    return snake_form(snapshot::enum_name(value));
}

// The authority follows the kind of reason: a direct import is RepoVerified, an idiom's runtime
// role is a SemanticGuess, the others recognised here are CorvaneDerived. Details follow the kind
// after a colon, so a SourceInclude from "src/a.c" gives "source_include:src/a.c".
std::pair<std::string, Authority> reason_of(const snapshot::ReachabilityClaims& claims, const std::string& symbol) {
    namespace reach = snapshot::reach_reason;
    const auto found = claims.reasons.find(symbol);
    // A symbol without a recorded reason still gets an entry, marked unknown, instead of vanishing
    // from the list.
    if (found == claims.reasons.end()) return {"unknown", Authority::StaleOrUnknown};
    const snapshot::ReachReason& reason = found->second;
    if (std::holds_alternative<reach::DirectImport>(reason)) return {"direct_import", Authority::RepoVerified};
    if (const auto* r = std::get_if<reach::DispatchHandler>(&reason)) {
        return {"dispatch_handler:" + wire_text(r->dispatch_kind) + ":" + r->from_symbol, Authority::CorvaneDerived};
    }
    if (const auto* r = std::get_if<reach::SourceInclude>(&reason)) {
        return {"source_include:" + r->from_file, Authority::CorvaneDerived};
    }
    if (std::holds_alternative<reach::PhonyMakeTarget>(reason)) return {"phony_make_target", Authority::CorvaneDerived};
    if (const auto* r = std::get_if<reach::RecipeShellCall>(&reason)) {
        return {"recipe_shell_call:" + r->recipe_owner, Authority::CorvaneDerived};
    }
    if (const auto* r = std::get_if<reach::IdiomRuntimeRole>(&reason)) {
        return {"idiom_runtime_role:" + wire_text(r->value), Authority::SemanticGuess};
    }
    // Taken for a reason variant that none of the tests above names; a new variant lands here
    // until it gets its own branch.
    return {"unknown", Authority::StaleOrUnknown};
}

// An edge counts from either end, so a file sees both the indirect calls it makes and those that
// land in it. An edge without a handler file can match by its source only.
bool dispatch_touches(const snapshot::DispatchEdge& edge, std::string_view target) {
    return edge.from_file == target || (edge.handler_file && *edge.handler_file == target);
}

void add_idiom_tags(const snapshot::SemanticFacts& facts, std::string_view target, RuntimeSlice& slice) {
    for (const auto& [key, tags] : facts.idiom_tags) {
        if (!key_belongs_to(key, target)) continue;
        for (const snapshot::IdiomTag& tag : tags) {
            // Only tags inferred from code are marked as a guess; tags from another source count
            // as derived.
            slice.idiom_tags.push_back({key, tag.name, classifier_text(tag.classifier), wire_text(tag.runtime_role),
                                        wire_text(tag.source), tag.reasoning,
                                        tag.source == snapshot::IdiomSource::InferredFromCode
                                            ? Authority::SemanticGuess
                                            : Authority::CorvaneDerived});
        }
    }
    // Stable, so tags of one symbol that share a name stay in the order the facts list them.
    std::stable_sort(slice.idiom_tags.begin(), slice.idiom_tags.end(), [](const auto& a, const auto& b) {
        return std::tie(a.symbol, a.name) < std::tie(b.symbol, b.name);
    });
}

void add_dispatch_edges(const snapshot::SemanticFacts& facts, std::string_view target, RuntimeSlice& slice) {
    for (const snapshot::DispatchEdge& edge : facts.dispatch_edges) {
        if (!dispatch_touches(edge, target)) continue;
        slice.dispatch_edges.push_back({edge.from_file, edge.from_line, wire_text(edge.dispatch_kind),
                                        edge.handler_symbol, edge.handler_file, Authority::CorvaneDerived});
    }
    std::stable_sort(slice.dispatch_edges.begin(), slice.dispatch_edges.end(), [](const auto& a, const auto& b) {
        return std::tie(a.from_file, a.from_line, a.handler_symbol) <
               std::tie(b.from_file, b.from_line, b.handler_symbol);
    });
}

void add_reachability(const snapshot::SemanticFacts& facts, std::string_view target, RuntimeSlice& slice) {
    const snapshot::ReachabilityClaims& claims = facts.reachability;
    // Shared by both passes: a symbol found in both sets is reported once, as reached, because the
    // reached pass runs first. Swapping the loops would report it as unreached.
    std::unordered_set<std::string> seen;
    // Both sets are ordered already: reached symbols first, each pass in byte order.
    for (const std::string& symbol : claims.reached_symbols) add_reachability_entry(facts, symbol, true, target, seen, slice);
    for (const std::string& symbol : claims.unreached_symbols) {
        add_reachability_entry(facts, symbol, false, target, seen, slice);
    }
}

bool occurs_in(const snapshot::EnvContract& contract, std::string_view target) {
    return std::any_of(contract.occurrences.begin(), contract.occurrences.end(),
                       [target](const snapshot::EnvContractOccurrence& o) { return o.file == target; });
}

void add_env_contracts(const snapshot::SemanticFacts& facts, std::string_view target, bool with_occurrences,
                       RuntimeSlice& slice) {
    for (const snapshot::EnvContract& contract : facts.env_contracts) {
        const bool used = std::find(contract.used_in_files.begin(), contract.used_in_files.end(), target) !=
                          contract.used_in_files.end();
        // The occurrence test applies in the task variant only, so the two public builders can
        // list different contracts for the same file.
        if (!used && !(with_occurrences && occurs_in(contract, target))) continue;
        PackEnvContract entry{contract.name, contract.used_in_files, contract.required_for, Authority::CorvaneDerived};
        if (with_occurrences) {
            // The occurrences are copied whole, including those in other files, so `required`
            // tells whether some place requires the variable, not whether the target does. An
            // optional occurrence in the target and a required one elsewhere give true. Without
            // with_occurrences both fields keep their defaults.
            entry.occurrences = contract.occurrences;
            entry.required = std::any_of(contract.occurrences.begin(), contract.occurrences.end(),
                                         [](const snapshot::EnvContractOccurrence& o) { return o.required; });
        }
        slice.env_contracts.push_back(std::move(entry));
    }
    std::stable_sort(slice.env_contracts.begin(), slice.env_contracts.end(),
                     [](const auto& a, const auto& b) { return a.name < b.name; });
}

template <class Entry>
void sort_by_name(std::vector<Entry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

void add_tauri(const snapshot::Snapshot& snapshot, std::string_view target, RuntimeSlice& slice) {
    const auto at_target = [target](const snapshot::LocationPair& place) { return place.first == target; };
    for (const snapshot::CommandBridge& bridge : snapshot.command_bridges) {
        // A bridge may have no backend handler, so the optional is tested before it is read; the
        // command can still count for a target that calls it.
        const bool handled_here = bridge.backend_handler && at_target(*bridge.backend_handler);
        if (!handled_here && std::none_of(bridge.frontend_calls.begin(), bridge.frontend_calls.end(), at_target)) {
            continue;
        }
        // The call count covers the whole bridge, not just the target: with three calls, one of
        // them in the target, the entry says 3.
        PackTauriCommand entry{bridge.name, {}, {}, bridge.frontend_calls.size(), bridge.has_handler, bridge.is_called,
                               Authority::RepoVerified};
        if (bridge.backend_handler) {
            entry.handler_file = bridge.backend_handler->first;
            entry.handler_line = bridge.backend_handler->second;
        }
        slice.tauri_commands.push_back(std::move(entry));
    }
    sort_by_name(slice.tauri_commands);
    for (const snapshot::EventBridge& bridge : snapshot.event_bridges) {
        // Emit sites are tuples with the file as first element, unlike the location pairs in
        // `listens`, so at_target cannot be reused here.
        const bool emitted_here = std::any_of(bridge.emits.begin(), bridge.emits.end(),
                                              [target](const snapshot::EmitSite& e) { return std::get<0>(e) == target; });
        if (!emitted_here && std::none_of(bridge.listens.begin(), bridge.listens.end(), at_target)) continue;
        slice.tauri_events.push_back({bridge.name, bridge.emits.size(), bridge.listens.size(), bridge.is_fe_sync,
                                      bridge.same_file_sync, Authority::RepoVerified});
    }
    sort_by_name(slice.tauri_events);
}

// Method "GET" with path "/users" gives "GET /users"; without a path only "GET" remains, and
// without a method only the path.
std::string route_detail(const snapshot::RouteInfo& route) {
    if (route.method.empty()) return route.path.value_or("");
    if (!route.path) return route.method;
    return route.method + " " + *route.path;
}

void add_record_hints(const snapshot::FileAnalysis& record, const std::string& target, RuntimeSlice& slice) {
    for (const std::string& name : record.entry_points) {
        slice.framework_hints.push_back({"entrypoint", name, target, {}, {}, Authority::RepoVerified});
    }
    for (const snapshot::RouteInfo& route : record.routes) {
        // The kind is built from the framework's name, so "flask" becomes "flask_route". A route
        // without a name is kept under a placeholder, since its line and detail still tell it
        // apart.
        slice.framework_hints.push_back({route.framework + "_route", route.name.value_or("<anonymous>"), target,
                                         static_cast<std::uint32_t>(route.line), route_detail(route),
                                         Authority::RepoVerified});
    }
    for (const std::string& name : record.pytest_fixtures) {
        slice.framework_hints.push_back({"pytest_fixture", name, target, {}, {}, Authority::RepoVerified});
    }
}

void add_semantic_hints(const snapshot::SemanticFacts& facts, const std::string& target, RuntimeSlice& slice) {
    for (const auto& [key, tags] : facts.idiom_tags) {
        if (!key_belongs_to(key, target)) continue;
        for (const snapshot::IdiomTag& tag : tags) {
            // Tags with another classifier are skipped here and show up in idiom_tags only. A
            // Custom one appears in both lists, here with its text as the hint's kind and the
            // whole symbol key as its symbol.
            if (const auto* custom = std::get_if<snapshot::idiom_classifier::Custom>(&tag.classifier)) {
                slice.framework_hints.push_back({custom->value, key, target, {}, tag.reasoning, Authority::CorvaneDerived});
            }
        }
    }
    for (const snapshot::DispatchEdge& edge : facts.dispatch_edges) {
        if (!dispatch_touches(edge, target) || edge.dispatch_kind != snapshot::DispatchKind::FunctionPointer) continue;
        // A ".pyi" path does not end in ".py", so both suffixes have to be tested.
        if (!edge.from_file.ends_with(".py") && !edge.from_file.ends_with(".pyi")) continue;
        // The edge may have matched through its handler file, so the hint names the file the edge
        // starts in, which can differ from the target.
        slice.framework_hints.push_back({"python_decorator", edge.handler_symbol, edge.from_file, edge.from_line,
                                         edge.handler_file, Authority::CorvaneDerived});
    }
}

// An "http_route" edge takes the route of its source file named like its
// handler, else the one on its line.
void add_route_details(const snapshot::Snapshot& snapshot, RuntimeSlice& slice) {
    for (PackDispatchEdge& edge : slice.dispatch_edges) {
        if (edge.dispatch_kind != "http_route") continue;
        const snapshot::FileAnalysis* record = pack_file_record(snapshot, edge.from_file);
        if (record == nullptr) continue;
        auto route = std::find_if(record->routes.begin(), record->routes.end(), [&edge](const snapshot::RouteInfo& r) {
            return r.name && *r.name == edge.handler_symbol;
        });
        if (route == record->routes.end()) {
            route = std::find_if(record->routes.begin(), record->routes.end(),
                                 [&edge](const snapshot::RouteInfo& r) { return r.line == edge.from_line; });
        }
        // An edge that matches by neither name nor line stays in the slice with its route fields
        // untouched.
        if (route == record->routes.end()) continue;
        edge.route_framework = route->framework;
        if (!route->method.empty()) edge.route_method = route->method;
        edge.route_path = route->path;
    }
}

RuntimeSlice runtime_slice_of(const ContextOptions& request, const snapshot::Snapshot& snapshot, bool task_variant) {
    RuntimeSlice slice;
    if (!request.file) return slice;
    // Paths and symbol keys are compared as exact strings below, so the request's path must first
    // take the root-relative form; an absolute path would not match relative ones.
    const std::string target = relative_path_in_roots(snapshot.metadata.roots, *request.file);

    if (snapshot.semantic_facts) {
        const snapshot::SemanticFacts& facts = *snapshot.semantic_facts;
        add_idiom_tags(facts, target, slice);
        add_dispatch_edges(facts, target, slice);
        add_reachability(facts, target, slice);
        add_env_contracts(facts, target, task_variant, slice);
    }
    add_tauri(snapshot, target, slice);
    if (const snapshot::FileAnalysis* record = pack_file_record(snapshot, target)) {
        add_record_hints(*record, target, slice);
    }
    if (snapshot.semantic_facts) add_semantic_hints(*snapshot.semantic_facts, target, slice);
    // Sorted once both hint sources have run. On equal file, kind and symbol the stable sort
    // leaves hints from the file record ahead of those from semantic facts.
    std::stable_sort(slice.framework_hints.begin(), slice.framework_hints.end(), [](const auto& a, const auto& b) {
        return std::tie(a.file, a.kind, a.symbol) < std::tie(b.file, b.kind, b.symbol);
    });
    if (task_variant) add_route_details(snapshot, slice);
    return slice;
}

}  // namespace

void add_reachability_entry(const snapshot::SemanticFacts& facts, const std::string& symbol, bool reached,
                            std::string_view target, std::unordered_set<std::string>& seen, RuntimeSlice& slice) {
    // Ownership is tested before the insert, so symbols of other files never enter `seen`. A
    // failed insert means the symbol already has an entry, and its earlier reached flag stands.
    if (!key_belongs_to(symbol, target) || !seen.insert(symbol).second) return;
    auto [reason, authority] = reason_of(facts.reachability, symbol);
    slice.reachability.push_back({symbol, reached, std::move(reason), authority});
}

RuntimeSlice build_runtime_slice(const ContextOptions& request, const snapshot::Snapshot& snapshot) {
    return runtime_slice_of(request, snapshot, /*task_variant=*/false);
}

RuntimeSlice build_runtime_section(const ContextOptions& request, const snapshot::Snapshot& snapshot) {
    return runtime_slice_of(request, snapshot, /*task_variant=*/true);
}

// Append order matters later: of entries with equal keys, normalize_runtime_slice keeps the one
// appended first.
void append_runtime_slice(RuntimeSlice& accumulated, RuntimeSlice next) {
    append_list(accumulated.idiom_tags, std::move(next.idiom_tags));
    append_list(accumulated.dispatch_edges, std::move(next.dispatch_edges));
    append_list(accumulated.reachability, std::move(next.reachability));
    append_list(accumulated.env_contracts, std::move(next.env_contracts));
    append_list(accumulated.tauri_commands, std::move(next.tauri_commands));
    append_list(accumulated.tauri_events, std::move(next.tauri_events));
    append_list(accumulated.framework_hints, std::move(next.framework_hints));
}

void normalize_runtime_slice(RuntimeSlice& slice) {
    // The explicit return type hands out a reference; without it the lambda would copy the string
    // for each comparison.
    const auto by_name = [](const auto& entry) -> const std::string& { return entry.name; };
    const auto by_symbol = [](const auto& entry) -> const std::string& { return entry.symbol; };
    // std::tie holds references into the entry, so a key is valid only while that entry stays in
    // place.
    const auto tag_key = [](const PackIdiomTag& tag) { return std::tie(tag.symbol, tag.name); };
    const auto edge_key = [](const PackDispatchEdge& edge) { return std::tie(edge.from_file, edge.handler_symbol); };
    const auto hint_order = [](const PackFrameworkHint& hint) { return std::tie(hint.file, hint.symbol); };
    // The kind counts for sameness but not for order, so a symbol that is both an entry point and
    // a route keeps both hints.
    const auto hint_same = [](const PackFrameworkHint& hint) { return std::tie(hint.file, hint.symbol, hint.kind); };
    sort_and_drop_repeats(slice.idiom_tags, tag_key, tag_key);
    sort_and_drop_repeats(slice.dispatch_edges, edge_key, edge_key);
    sort_and_drop_repeats(slice.reachability, by_symbol, by_symbol);
    // A contract, command or event that touches two targets arrives once per target. Its entry
    // describes the whole contract or bridge, not the target's share, so one copy is enough when
    // the slices come from the same snapshot and builder.
    sort_and_drop_repeats(slice.env_contracts, by_name, by_name);
    sort_and_drop_repeats(slice.tauri_commands, by_name, by_name);
    sort_and_drop_repeats(slice.tauri_events, by_name, by_name);
    sort_and_drop_repeats(slice.framework_hints, hint_order, hint_same);
}

}  // namespace corv::analyzer::findings
