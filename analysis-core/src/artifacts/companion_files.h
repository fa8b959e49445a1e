// The four small files beside analysis.json: import cycles (circular.json),
// Python race indicators (py_races.json), dead exports (dead.json) and Tauri
// handler gaps with their explanations (handlers.json). Each text is pretty
// JSON with the keys of every object in byte order and no final line feed;
// the caller writes it. The cycle and race arrays are members of
// analysis.json too, so they are also written through a caller's writer.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "artifacts/handler_coverage.h"
#include "common/json/writer.h"
#include "findings/cycles/cycles.h"
#include "findings/dead_exports/dead_export.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer {

// An array of cycles, each an array of paths, in the given order.
void write_cycles(json::Writer& out, std::span<const findings::Cycle> cycles);

// An array with one item per race indicator, file by file and indicator by
// indicator in record order: {"line", "message", "path", "pattern", "risk",
// "type"}.
void write_py_race_items(json::Writer& out, std::span<const snapshot::FileAnalysis> files);

std::string circular_json(const findings::ImportCycles& cycles);
std::string py_races_json(std::span<const snapshot::FileAnalysis> files);
// dead.json, written through the caller's writer as it is made: "count" is
// the whole list's length, "deadExports" its listed entries.
void write_dead_json(json::Writer& out, std::span<const findings::DeadExport> dead);
std::string handlers_json(const HandlerCoverage& coverage);

}  // namespace corv::analyzer
