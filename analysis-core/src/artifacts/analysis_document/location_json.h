// The language word of a path, and the small JSON shapes that the analysis
// document writes for places in the source: [path, line] pairs, [path, line,
// symbol] triples, command-map entries and duplicate-export locations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json/writer.h"
#include "reports/model/duplicate_records.h"
#include "snapshot/command_sites.h"

namespace corv::analyzer {

// The language that `language_for_extension` gives the last component's
// lower-cased extension, or, without one (no dot, a leading-dot name such as
// .env, a trailing dot), what `language_for_filename` gives the name.
std::string language_for_path(std::string_view path);

// [path, line]
void write_location(json::Writer& writer, std::string_view path, std::uint64_t line);
// [[path, line], ...]
void write_locations(json::Writer& writer, const std::vector<std::pair<std::string, std::uint64_t>>& locations);
// [[path, line, symbol], ...]
void write_symbol_locations(json::Writer& writer, const std::vector<snapshot::CommandSite>& sites);
// {"locations": [[path, line, symbol], ...], "name": name}
void write_command_entry(json::Writer& writer, std::string_view name, const std::vector<snapshot::CommandSite>& sites);

enum class MissingLine { omitted, null };
// [{"file": path, "line": line}, ...]; a location without a line leaves the
// key out or writes null.
void write_dup_locations(json::Writer& writer,
                         const std::vector<reports::DupLocation>& locations, MissingLine missing);

}  // namespace corv::analyzer
