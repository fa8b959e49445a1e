// The idiom catalogue: names reached at run time by convention (a shell
// `usage`, a Make `clean`, a Rust `fmt`), each with its classifier, runtime
// role, language and reason. A catalogue is a TOML text of `[[idiom]]`
// tables; the registry holds the parsed entries per language, and a later
// catalogue replaces an entry of the same language and name in place.
// Reading the override directory is the driver's job (override_catalogues.h).
#pragma once

#include <compare>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::semantic {

enum class LanguageKind { rust, python, typescript, javascript, shell, makefile, css, html, go, dart, zig, other };

// A catalogue language; `other` carries its own name, and two `other`
// languages are one key only when their names are equal.
struct Language {
    LanguageKind kind = LanguageKind::other;
    std::string other_name;
    auto operator<=>(const Language&) const = default;
};

struct IdiomEntry {
    std::string name;
    snapshot::IdiomClassifier classifier;
    snapshot::RuntimeRole runtime_role = snapshot::RuntimeRole::UserFacing;
    std::string reasoning;
    std::vector<std::string> aliases;
    Language language;
};

// Entries per language, each list in the order its names were first added.
struct IdiomRegistry {
    std::map<Language, std::vector<IdiomEntry>> entries;
};

// Parses `text` and merges its entries into `registry`; a text that fails
// (syntax, or an entry's shape) changes nothing. Shape errors name the
// `[[idiom]]` table (counted from 1) and its key.
Result<void> load_idiom_catalog(IdiomRegistry& registry, std::string_view text);

// A registry of the five embedded catalogues (shell, make, python, tauri,
// rust, in that order).
Result<IdiomRegistry> load_default_idiom_registry();

// The first entry of `language` whose name, else one of whose aliases,
// equals `name` exactly.
const IdiomEntry* lookup_idiom(const IdiomRegistry& registry, LanguageKind language, std::string_view name);

}  // namespace corv::analyzer::semantic
