// Named scopes: `.corvane/scopes.toml` under the repository root gives lists
// of scope selectors a name. The file is read through the root-confined
// reader; a missing file means no named scopes.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corv::analyzer::findings {

struct NamedScope {
    std::optional<std::string> description;
    std::vector<std::string> selectors;  // as written
    bool operator==(const NamedScope&) const = default;
};

using NamedScopes = std::map<std::string, NamedScope>;

struct NamedScopesFailure {
    enum class Kind { Read, Parse };
    Kind kind = Kind::Read;
    std::string error;
    // "failed to read .corvane/scopes.toml: <error>" or "failed to parse ...".
    std::string message() const;
};

// Scopes of the top-level `scopes` table (other top-level keys are ignored;
// inside a scope, keys other than `description` and `selectors` too).
std::variant<NamedScopes, NamedScopesFailure> load_named_scopes(const std::filesystem::path& root);

// The parse step alone.
std::variant<NamedScopes, NamedScopesFailure> parse_named_scopes(std::string_view text);

}  // namespace corv::analyzer::findings
