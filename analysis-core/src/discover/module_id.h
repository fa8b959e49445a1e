// Module identity: a path without its source extension and trailing
// "/index", with its language family, so that a/b.ts, a/b.js and
// a/b/index.tsx name the same module.
#pragma once

#include <string>
#include <string_view>

#include "snapshot/file_analysis.h"

namespace corv::analyzer {

struct ModuleId {
    std::string id;
    std::string family;  // "ts", "rs", "py", "css" or empty
};

ModuleId normalize_module_id(std::string_view path);

// The same for a path copied to `id` (`size` bytes), made there: its
// backslashes become slashes and its end is cut off. Gives the id's size
// and the family, a static text.
struct ModuleIdInPlace {
    std::size_t size;
    std::string_view family;
};
ModuleIdInPlace normalize_module_id_in_place(char* id, std::size_t size);

// "<id>:<family>" of a re-export's resolved target (its source when
// unresolved).
std::string reexport_module_key(const snapshot::ReexportEntry& entry);

}  // namespace corv::analyzer
