// The line reader of the Python analyser: one pass over the physical lines
// that skips docstrings and the lines of strings a statement opens, cuts
// comments, tracks TYPE_CHECKING blocks by indentation and hands each line
// to exactly one rule (condition, import, continuation, decorator, class,
// function, or plain statement). Byte comparisons only, no patterns.
#pragma once

#include <string_view>
#include <vector>

#include "lang/python/helpers.h"
#include "lang/python/usages.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::python {

// Runs the pass; the local symbols come back in line order for the
// exported-flag step.
void run_line_pass(std::string_view text, const PythonSettings& settings, bool is_package_init,
                   snapshot::FileAnalysis& record, UsedNames& uses, std::vector<snapshot::LocalSymbol>& locals);

// Number of leading white-space characters (Unicode; a tab counts one).
std::size_t indentation_of(std::string_view code);

}  // namespace corv::lang::python
