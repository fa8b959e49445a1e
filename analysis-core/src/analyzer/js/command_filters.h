// The Tauri command-name filters the analysis receives from the scan (built
// from the project configuration). Stand-in with the configuration's three
// members until the scan's own `CommandNameFilters` lands; then this header
// becomes an alias of that type.
#pragma once

#include <set>
#include <string>

namespace corv::analyzer::js {

struct CommandNameFilters {
    std::set<std::string, std::less<>> dom_exclusions;
    std::set<std::string, std::less<>> non_invoke_exclusions;
    std::set<std::string, std::less<>> invalid_command_names;
};

}  // namespace corv::analyzer::js
