/*
 * Pairs calls and handlers by comparing normalised names, then drains two gap finders into the two
 * lists. Each finder holds one side's commands and the set of forms on the other side, so a
 * command whose form is on both sides lands in neither list.
 */
#include "findings/command_gaps/command_pairing.h"

#include "findings/command_gaps/gap_finders.h"

namespace corv::analyzer::findings {

namespace {

CommandNameMap normal_forms(const snapshot::CommandSiteMap& commands) {
    CommandNameMap names;
    for (const auto& [name, sites] : commands) names.emplace(name, snapshot::command_pairing_form(name));
    return names;
}

}  // namespace

CommandPairing pair_symbols_by_normalized_name(const snapshot::CommandSiteMap& frontend_calls,
                                               const snapshot::CommandSiteMap& backend_handlers,
                                               const std::optional<glob::GlobSet>& focus,
                                               const std::optional<glob::GlobSet>& exclude,
                                               const std::vector<snapshot::FileAnalysis>& files,
                                               const std::unordered_set<std::string>& registered_forms) {
    // Keeps the original name beside its form, since gaps are reported under the original.
    const CommandNameMap frontend_names = normal_forms(frontend_calls);
    const CommandNameMap backend_names = normal_forms(backend_handlers);
    std::unordered_set<std::string> handler_forms = collect_normalized_names(backend_names);
    // Handlers that macros generate answer through their registration.
    handler_forms.insert(registered_forms.begin(), registered_forms.end());
    const std::unordered_set<std::string> call_forms = collect_normalized_names(frontend_names);

    CommandPairing pairing;
    // Needs the registered forms merged in already, or calls of generated handlers would be
    // reported. Each call of the finder moves its position on, and an empty result ends the loop.
    MissingHandlerGaps missing{frontend_calls, frontend_names, handler_forms, focus, exclude};
    while (std::optional<CommandGap> gap = next_missing_handler_gap(missing)) pairing.missing.push_back(std::move(*gap));
    const DynamicInvokes dynamic(files);
    // The sides are swapped here: handlers are looked up among the call forms, so
    // `registered_forms` has no influence on this list.
    UnusedHandlerGaps unused{backend_handlers, backend_names, call_forms, focus, exclude, files, dynamic};
    while (std::optional<CommandGap> gap = next_unused_handler_gap(unused)) pairing.unused.push_back(std::move(*gap));
    return pairing;
}

}  // namespace corv::analyzer::findings
