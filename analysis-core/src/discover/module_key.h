// The module key that the findings match imports, exports and graph nodes
// by: "<module>:<family>" from normalize_module_id, so that src/a.ts,
// src/a.tsx and src/a/index.ts are one module "src/a:ts".
#pragma once

#include <string>
#include <string_view>

namespace corv::analyzer::findings {

std::string module_key(std::string_view path_or_specifier);
// The same written into `key` (its old text replaced, its room kept).
void module_key_into(std::string_view path_or_specifier, std::string& key);

}  // namespace corv::analyzer::findings
