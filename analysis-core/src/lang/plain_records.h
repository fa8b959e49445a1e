// The import and export entries that the line-oriented analysers (Makefile,
// shell, Zig, CSS) record: a named file or module without symbols, left
// unresolved, and a named export. Resolution is not done here: the scan's
// include resolver fills `resolved_path` later.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::lang {

// A "Static" import of `source` (also its `source_raw`), bare unless it
// begins with "." or "/", resolution "Unknown", no symbols, every flag false.
snapshot::ImportEntry plain_import(std::string_view source, std::optional<std::uint64_t> line);

// Whether an import with this `source` is already in the list.
bool has_import(const std::vector<snapshot::ImportEntry>& imports, std::string_view source);

// Appends a "named" export unless one with the same name and kind exists
// (the first occurrence keeps its line).
void add_export_once(std::vector<snapshot::ExportSymbol>& exports, std::string_view name, std::string_view kind,
                     std::uint64_t line);

}  // namespace corv::lang
