// Places where a Python file starts concurrent work without visible
// synchronisation (`py_race_indicators`): threads without a lock or safe
// structure, parallel asyncio calls, worker pools. Line-oriented text checks,
// no parsing. Not here: printing them (findings).
#pragma once

#include <string_view>

#include "snapshot/file_analysis.h"

namespace corv::lang::python {

void record_race_indicators(std::string_view text, snapshot::FileAnalysis& record);

}  // namespace corv::lang::python
