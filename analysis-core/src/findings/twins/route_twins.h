// Route twins: one HTTP route (framework, method, path) registered more than
// once, from the routes the analysers recorded. Registrations in one file
// weigh more (a copy left behind) than registrations spread over files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

struct RouteTwinLocation {
    std::string file;
    std::optional<std::string> handler;  // the route's name
    std::uint64_t line = 0;
};

struct RouteTwinGroup {
    std::string framework;  // as registered
    std::string method;     // trimmed, ASCII upper case
    std::string path;       // trimmed
    std::vector<RouteTwinLocation> locations;
    bool distinct_files = true;  // no two locations in one file
};

// Groups of two or more registrations: those with a repeated file first,
// then by framework, method and path. Routes without a path, or with a
// blank one, take part in none.
std::vector<RouteTwinGroup> collect_route_twins(const std::vector<snapshot::FileAnalysis>& files);

// "high" for a group with a repeated file, "medium" otherwise.
std::string_view route_twin_severity(const RouteTwinGroup& group);

}  // namespace corv::analyzer::findings
