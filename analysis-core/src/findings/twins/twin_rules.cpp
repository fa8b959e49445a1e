#include "findings/twins/twin_rules.h"

namespace corv::analyzer {

bool is_common_verb_name(std::string_view) {
    // The structural findings' twin rules fill this.
    return false;
}

std::optional<std::string> package_dir_before_src(std::string_view) {
    // The structural findings' twin rules fill this.
    return std::nullopt;
}

bool language_of_path(const std::vector<std::string>&) {
    // The structural findings' twin rules fill this.
    return false;
}

TwinReason explain_twin_reason(std::string_view, const std::vector<std::string>&, const std::vector<std::string>&) {
    // The structural findings' twin rules fill this.
    return {};
}

}  // namespace corv::analyzer
