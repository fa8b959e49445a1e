// Event names given through constants: after a root's files are analysed,
// emits and listens written with an identifier get the string the constant
// stands for (the file's own constant, else an imported one, else a constant
// that exactly one file of the root defines).
#pragma once

#include <cstddef>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::analyzer {

// Returns the positions of the records whose references changed.
std::vector<std::size_t> resolve_event_name_constants(std::vector<snapshot::FileAnalysis>& files);

}  // namespace corv::analyzer
