// The module key that the findings match imports, exports and graph nodes
// by: "<module>:<family>" from normalize_module_id, so that src/a.ts,
// src/a.tsx and src/a/index.ts are one module "src/a:ts".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corv::analyzer::findings {

std::string module_key(std::string_view path_or_specifier);

// The room a key takes beyond the size of its text: ":" and the longest family.
inline constexpr std::size_t kModuleKeyRoom = 4;
// The same written at `key`, which has room for the text's size and
// kModuleKeyRoom bytes; gives the key's size.
std::size_t write_module_key(std::string_view path_or_specifier, char* key);

}  // namespace corv::analyzer::findings
