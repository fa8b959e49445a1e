/*
 * Turns a path or specifier into its key inside one buffer, so src/a/index.ts (14 bytes) becomes
 * src/a:ts (8).
 */
#include "discover/module_key.h"

#include <algorithm>

#include "discover/module_id.h"

namespace corv::analyzer::findings {

std::string module_key(std::string_view path_or_specifier) {
    // One allocation: room for the longest ":family" is made up front.
    std::string key(path_or_specifier.size() + kModuleKeyRoom, '\0');
    key.resize(write_module_key(path_or_specifier, key.data()));
    return key;
}

std::size_t write_module_key(std::string_view path_or_specifier, char* key) {
    std::copy(path_or_specifier.begin(), path_or_specifier.end(), key);
    const ModuleIdInPlace module = normalize_module_id_in_place(key, path_or_specifier.size());
    // Written even when the family is empty: "react" has no ending to cut, so its key "react:"
    // runs one byte past the text.
    key[module.size] = ':';
    std::copy(module.family.begin(), module.family.end(), key + module.size + 1);
    return module.size + 1 + module.family.size();
}

}  // namespace corv::analyzer::findings
