/*
 * Settles at construction how a document is compared with snapshot paths: by its path below the
 * root when it has one, else through the suffix test of `paths_match`.
 */
#include "language-server/src/snapshot/document_match.h"

#include <system_error>

#include "common/paths/paths.h"
#include "language-server/src/snapshot/paths_match.h"

namespace corv::lsp::snapshot_state {

DocumentMatch::DocumentMatch(std::string_view document_path, const std::filesystem::path& root)
    : document_(document_path) {
    if (!paths::is_absolute(document_) || root.empty()) return;
    std::error_code failed;
    std::filesystem::path absolute = std::filesystem::absolute(root, failed);
    if (failed) absolute = root;
    const std::string base = paths::from_native(absolute.lexically_normal());
    // A document path equal to the root leaves an empty rest; like one outside the root, it keeps
    // `relative_` unset.
    if (const auto below = paths::strip_prefix(document_, base); below && !below->empty()) {
        relative_ = paths::normalize(*below);
    }
}

bool DocumentMatch::operator()(std::string_view snapshot_path) const {
    if (!relative_) return paths_match(document_, snapshot_path);
    const std::string_view stem = paths::query_target_stem(snapshot_path);
    if (stem == *relative_) return true;
    // A plain relative stem that differed above is already a mismatch; other stems get a second
    // comparison after normalizing.
    return !paths::is_plain_relative(stem) && paths::normalize(stem) == *relative_;
}

}  // namespace corv::lsp::snapshot_state
