// The exported declarations of a Go file, read line by line without a
// parser: capitalised functions and methods, types, and const/var specs,
// single or inside `const ( ... )` / `var ( ... )` blocks. Every line counts
// for the line numbers; duplicates are kept, in file order.
#pragma once

#include <string_view>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::lang::go {

// The names of a const/var spec: the text before the first "=", split at
// ",", each piece trimmed, empty ones dropped. A type written before the "="
// stays part of the last name ("Limit int").
std::vector<std::string_view> split_go_decl_names(std::string_view spec);

// Exported means the first byte is an ASCII capital letter.
bool is_go_exported(std::string_view name);

std::vector<snapshot::ExportSymbol> collect_go_exports(const std::vector<std::string_view>& lines);

}  // namespace corv::lang::go
