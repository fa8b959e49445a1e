// Identifier names in common use across code bases (constructors, life-cycle
// hooks, CRUD and I/O verbs, serialisation, test doubles, Python special
// methods, collection operations, logging). The duplicate-export analysis
// never reports a name of this set (looked up lower-cased) as a duplicate.
#pragma once

#include <string>
#include <unordered_set>

namespace corv::cli {

// A new set of the 147 names; `App` is the one member that is not lower case.
std::unordered_set<std::string> build_common_identifier_names();

}  // namespace corv::cli
