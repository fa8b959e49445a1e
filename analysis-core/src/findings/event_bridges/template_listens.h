// Template listeners: a listened name holding "*" (`${key}_changed` is
// recorded as *_changed) hears every concrete emitted name that its
// matching form covers as a glob. The event bridges and the pipelines both
// fold such a listener into the events it hears, by this one rule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corv::analyzer::findings {

// One event name as the fold sees it.
struct FoldedEventName {
    std::string_view name;       // the key of the caller's entry
    std::string matching_form;   // the normalised name (letters, digits, "_" and "*")
    bool emitted = false;
    bool listened = false;
};

// A template listener and the concrete emitted names it hears, in the
// order of `names`.
struct TemplateHearing {
    std::string_view template_name;
    std::vector<std::string_view> heard;
};

// The listened templates of `names` that hear at least one concrete
// emitted name, in the order of `names`. The caller gives each heard entry
// the template's listens and drops the template's own entry.
std::vector<TemplateHearing> match_template_listens(const std::vector<FoldedEventName>& names);

}  // namespace corv::analyzer::findings
