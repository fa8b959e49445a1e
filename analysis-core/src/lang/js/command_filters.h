// The Tauri command-name filters the analysis receives from the scan: each
// set is its built-in names plus the matching `tauri` list of the project
// configuration (built by `build_command_name_filters`). Exact,
// case-sensitive names.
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
