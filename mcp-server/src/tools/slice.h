// The `slice` tool: one file with what it imports and, unless asked not
// to, what imports it, one level deep over the snapshot's import edges,
// each with its line count. A file the snapshot lacks but the project holds
// is answered from disk, with the reason the snapshot left it out.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "mcp-server/src/catalogue/params.h"
#include "mcp-server/src/tools/tool_answer.h"
#include "snapshot/snapshot.h"

namespace corv::mcp {

class CorvaneServer;

ToolAnswer run_slice(CorvaneServer& server, const SliceParams& params);

// The slice of `core`, a file of `snapshot`.
nlohmann::json slice_document(const snapshot::Snapshot& snapshot, const snapshot::FileAnalysis& core,
                              const SliceParams& params, const std::string& project);

// The answer for a file read from disk: `relative` is its path in the
// project, `exclusion` why the snapshot does not hold it.
nlohmann::json disk_slice_document(const std::string& relative, std::string_view text, const std::string& exclusion,
                                   const SliceParams& params, const std::string& project);

// The language of a file by its name: the lower-cased extension when the
// name has one (a leading dot alone is none), else the whole name.
std::string language_of_file_name(std::string_view file_name);

}  // namespace corv::mcp
