#include "discover/module_key.h"

#include "discover/module_id.h"

namespace corv::analyzer::findings {

std::string module_key(std::string_view path_or_specifier) {
    ModuleId module = normalize_module_id(path_or_specifier);
    module.id.append(":").append(module.family);
    return std::move(module.id);
}

}  // namespace corv::analyzer::findings
