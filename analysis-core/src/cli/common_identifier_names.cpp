/*
 * Copies the table of ignored twin names into a set that owns its strings, reserving the room
 * first to avoid rehashing.
 */
#include "cli/common_identifier_names.h"

#include <string_view>

#include "findings/twins/ignored_twin_names.h"

namespace corv::cli {

std::unordered_set<std::string> build_common_identifier_names() {
    const auto table = analyzer::findings::ignored_twin_names();
    std::unordered_set<std::string> names;
    names.reserve(table.size());
    for (std::string_view name : table) names.emplace(name);
    return names;
}

}  // namespace corv::cli
