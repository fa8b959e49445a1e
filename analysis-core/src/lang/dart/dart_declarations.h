// The declarations of a Dart file that count as exports, read line by line:
// class, enum, mixin, typedef and extension names anywhere, and, on
// unindented lines only, top-level const and final names and function names
// (the last word before the first "("). Lines starting with a modifier
// (abstract class, late final) or with var are not recognised as such.
// File order, duplicates kept.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::lang::dart {

// The first word after `keyword` (which ends in a space) when `line` starts
// with it.
std::optional<std::string_view> dart_decl_name(std::string_view line, std::string_view keyword);

// Non-empty ASCII letters, digits and "_", not starting with a digit.
bool is_dart_identifier(std::string_view text);

// True for an empty line or one whose first character is not white space.
bool starts_unindented(std::string_view line);

// The name a `const`/`final` line declares: the word before the first word
// that is or ends with "=" (before the last word when there is none), without
// trailing ";" then "," characters, when it is an identifier.
std::optional<std::string_view> dart_var_name(std::string_view text);

std::string_view trim_trailing_colons(std::string_view text);

std::vector<snapshot::ExportSymbol> collect_dart_declarations(const std::vector<std::string_view>& lines);

}  // namespace corv::lang::dart
