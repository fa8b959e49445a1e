// Names in common use across code bases (constructors, life-cycle hooks,
// CRUD and I/O verbs, serialisation, test doubles, Python special methods,
// collection operations, logging) that never form a twin group. Compared
// exactly: `App` is the one member that is not lower case.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace corv::analyzer::findings {

std::span<const std::string_view> ignored_twin_names();

bool is_ignored_twin_name(std::string_view name);
// The same with the name's `text::TextNumbers::hash`: the name is read only
// when its hash is one of theirs.
bool is_ignored_twin_name(std::string_view name, std::uint64_t name_hash);

}  // namespace corv::analyzer::findings
