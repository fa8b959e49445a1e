/*
 * Compiles each listened template as a glob and tests it against every concrete emitted name,
 * collecting the matches in input order. The views returned are those of the entries' names, so
 * they live as long as the caller's text.
 */
#include "findings/event_bridges/template_listens.h"

#include "common/glob/glob.h"

namespace corv::analyzer::findings {

namespace {

bool is_template(std::string_view form) { return form.find('*') != std::string_view::npos; }

}  // namespace

std::vector<TemplateHearing> match_template_listens(const std::vector<FoldedEventName>& names) {
    std::vector<TemplateHearing> hearings;
    for (const FoldedEventName& listener : names) {
        if (!listener.listened || !is_template(listener.matching_form)) continue;
        // Normalised names hold no glob syntax but "*": the form is a glob
        // as it stands.
        Result<glob::Glob> pattern = glob::compile_glob(listener.matching_form);
        if (!pattern) continue;
        TemplateHearing hearing{listener.name, {}};
        for (const FoldedEventName& emitted : names) {
            // Emitted templates are skipped, as they name no single event: "*_changed" can hear
            // "user_changed" but not an emitted "*_changed".
            if (emitted.emitted && !is_template(emitted.matching_form) && pattern->matches(emitted.matching_form)) {
                hearing.heard.push_back(emitted.name);
            }
        }
        // A template that hears nothing is left out, so the caller has no reason to fold its entry
        // away.
        if (!hearing.heard.empty()) hearings.push_back(std::move(hearing));
    }
    return hearings;
}

}  // namespace corv::analyzer::findings
