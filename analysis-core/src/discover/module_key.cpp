#include "discover/module_key.h"

#include "discover/module_id.h"

namespace corv::analyzer::findings {

std::string module_key(std::string_view path_or_specifier) {
    // One allocation: room for the longest ":family" is made up front.
    std::string key;
    key.reserve(path_or_specifier.size() + 4);
    module_key_into(path_or_specifier, key);
    return key;
}

void module_key_into(std::string_view path_or_specifier, std::string& key) {
    const std::string_view family = normalize_module_id_into(path_or_specifier, key);
    key.push_back(':');
    key.append(family);
}

}  // namespace corv::analyzer::findings
