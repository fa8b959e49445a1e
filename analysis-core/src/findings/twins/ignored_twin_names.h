// Names in common use across code bases (constructors, life-cycle hooks,
// CRUD and I/O verbs, serialisation, test doubles, Python special methods,
// collection operations, logging) that never form a twin group. Compared
// exactly: `App` is the one member that is not lower case.
#pragma once

#include <span>
#include <string_view>

namespace corv::analyzer::findings {

std::span<const std::string_view> ignored_twin_names();

bool is_ignored_twin_name(std::string_view name);

}  // namespace corv::analyzer::findings
