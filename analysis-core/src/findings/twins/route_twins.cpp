/*
 * Gathers route registrations in an ordered map keyed by framework, method and path, then keeps
 * the keys with two or more. Locations stay in the order of the files and their routes, and the
 * map's order carries over into the result.
 */
#include "findings/twins/route_twins.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

#include "common/text/unicode.h"

namespace corv::analyzer::findings {

std::vector<RouteTwinGroup> collect_route_twins(const std::vector<snapshot::FileAnalysis>& files) {
    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, std::vector<RouteTwinLocation>> registrations;
    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::RouteInfo& route : file.routes) {
            if (!route.path) continue;
            const std::string_view path = text::trim(*route.path);
            if (path.empty()) continue;
            // " get " and "GET" fall into one group, while paths stay case-sensitive: "/Users" and
            // "/users" are different routes.
            Key key{route.framework, text::ascii_upper(text::trim(route.method)), std::string(path)};
            registrations[std::move(key)].push_back(RouteTwinLocation{file.path, route.name, route.line});
        }
    }
    std::vector<RouteTwinGroup> groups;
    for (auto& [key, locations] : registrations) {
        if (locations.size() < 2) continue;
        std::set<std::string_view> seen;
        // insert reports false for a file already seen, so locations in a.ts, b.ts and a.ts give
        // false.
        const bool distinct = std::all_of(locations.begin(), locations.end(),
                                          [&](const RouteTwinLocation& location) { return seen.insert(location.file).second; });
        auto& [framework, method, path] = key;
        // Map keys are const and are copied; the locations are moved, as the map is not read
        // again.
        groups.push_back(RouteTwinGroup{framework, method, path, std::move(locations), distinct});
    }
    // The map already ordered them by key; a repeated file goes first.
    std::stable_sort(groups.begin(), groups.end(), [](const RouteTwinGroup& a, const RouteTwinGroup& b) {
        return !a.distinct_files && b.distinct_files;
    });
    return groups;
}

std::string_view route_twin_severity(const RouteTwinGroup& group) { return group.distinct_files ? "medium" : "high"; }

}  // namespace corv::analyzer::findings
