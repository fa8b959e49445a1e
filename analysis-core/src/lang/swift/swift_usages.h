// The words a Swift file uses that it does not declare: every word of each
// line's code part (strings included) that is neither a Swift word nor a
// declared name, with its line and the code part as context (bounded as
// context_line.h says). Sorted by name then line without repeats, unless the
// cap is reached: then the first `swift_usage_cap` usages in discovery
// order, and the rest of the file is not read.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::lang::swift {

inline constexpr std::size_t swift_usage_cap = 1500;

std::vector<snapshot::SymbolUsage> collect_swift_usages(const std::vector<std::string_view>& code_parts,
                                                        const std::vector<snapshot::ExportSymbol>& declarations);

}  // namespace corv::lang::swift
