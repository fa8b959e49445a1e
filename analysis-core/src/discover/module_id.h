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
// The same written into `id` (its old text replaced, its room kept); gives
// the family, a static text.
std::string_view normalize_module_id_into(std::string_view path, std::string& id);

// "<id>:<family>" of a re-export's resolved target (its source when
// unresolved).
std::string reexport_module_key(const snapshot::ReexportEntry& entry);

}  // namespace corv::analyzer
