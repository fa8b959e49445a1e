// The imports and declarations of a Swift file, matched line by line on the
// code part of each line. Every declaration counts as an export, whatever its
// access level (private and local ones included); an attribute other than
// "@objc" in front of it hides it. Module imports are never resolved here.
#pragma once

#include <string_view>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::lang::swift {

// One import per distinct module name, with the line of its first appearance.
std::vector<snapshot::ImportEntry> collect_swift_imports(const std::vector<std::string_view>& code_parts);

// One export per distinct (name, declaration word), kind = the word as
// written, line of its first appearance.
std::vector<snapshot::ExportSymbol> collect_swift_declarations(const std::vector<std::string_view>& code_parts);

}  // namespace corv::lang::swift
