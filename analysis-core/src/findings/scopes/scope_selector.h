// A compiled scope selector and the test of one snapshot file against it.
// Path prefixes and import stems respect "/": src/agent takes
// src/agent/run.ts, not src/agents.ts; "./a" and "./b" have different stems.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "common/glob/glob.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

namespace scope_selector {
struct PathGlob {
    glob::Glob glob;
};
struct PathPrefix {
    std::string prefix;  // without leading "./", backslashes turned into "/"
};
struct Tag {
    std::string name;
};
struct Import {
    std::string target;
};
struct FileSet {
    std::set<std::string> paths;
};
}  // namespace scope_selector

using ScopeSelector = std::variant<scope_selector::PathGlob, scope_selector::PathPrefix, scope_selector::Tag,
                                   scope_selector::Import, scope_selector::FileSet>;

// The text without the extension of its last path component; a dot that
// starts the component (".env", "./a") is no extension.
std::string_view import_stem(std::string_view text);

// Whether the selector accepts the snapshot file at `path`.
bool selector_pattern_regex(const ScopeSelector& selector, std::string_view path, const snapshot::Snapshot& snapshot);

}  // namespace corv::analyzer::findings
