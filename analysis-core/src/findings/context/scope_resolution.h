// Narrowing a pack to `--scope` selectors: named scopes expanded one level,
// each selector parsed (path prefix or glob, tag, import, reach), the files
// every selector accepts, per-selector counts, and a fingerprint of the
// resolved list. Path prefixes respect "/" and path globs never cross it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "findings/context/context_pack.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct ScopeResolution {
    ContextPackScope scope;
    std::unordered_set<std::string> matched;  // snapshot paths
};

// The first 12 hex digits of SHA-256 over each selector's bytes and a NUL.
std::string scope_fingerprint(const std::vector<std::string>& resolved_selectors);

// Nothing without selectors or with --file (the scopes file is then not
// read); else the resolution or the message of the first failure.
std::variant<std::monostate, ScopeResolution, std::string> resolve_context_scope(
    const ContextOptions& request, const std::filesystem::path& project_root, const snapshot::Snapshot& snapshot);

}  // namespace corv::analyzer::findings
