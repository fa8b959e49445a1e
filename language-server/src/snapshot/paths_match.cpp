/*
 * Reduces both paths to stems before the suffix comparison, so either may be the shorter.
 */
#include "language-server/src/snapshot/paths_match.h"

#include "common/paths/paths.h"
#include "findings/context/pack_assembly.h"

namespace corv::lsp::snapshot_state {

bool paths_match(std::string_view a, std::string_view b) {
    const std::string_view left = paths::query_target_stem(a);
    const std::string_view right = paths::query_target_stem(b);
    // Tested on the stems, so a path that reduces to nothing matches nothing, not even another
    // such path.
    if (left.empty() || right.empty()) return false;
    return analyzer::findings::same_file_either_suffix(left, right);
}

}  // namespace corv::lsp::snapshot_state
