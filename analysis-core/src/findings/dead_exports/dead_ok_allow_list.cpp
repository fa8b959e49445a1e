/*
 * Gathers the dead-ok patterns of several roots into one list whose order does not depend on the
 * order of the roots.
 */
#include "findings/dead_exports/dead_ok_allow_list.h"

#include <algorithm>

#include "discover/ignore_rules.h"

namespace corv::analyzer::findings {

std::vector<std::string> dead_ok_allow_list(const std::vector<std::filesystem::path>& roots) {
    std::vector<std::string> patterns;
    for (const std::filesystem::path& root : roots) {
        std::vector<std::string> dead_ok = load_ignore_patterns(root).dead_ok;
        patterns.insert(patterns.end(), dead_ok.begin(), dead_ok.end());
    }
    // std::unique drops only adjacent repeats, so the sort must come first.
    std::sort(patterns.begin(), patterns.end());
    patterns.erase(std::unique(patterns.begin(), patterns.end()), patterns.end());
    return patterns;
}

}  // namespace corv::analyzer::findings
