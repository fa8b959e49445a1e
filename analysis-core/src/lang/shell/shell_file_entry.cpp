/*
 * Adapts the shell analyser to the registry's input type, moving the path out of its own `input`.
 */
#include "lang/shell/shell_file_entry.h"

#include <utility>

#include "lang/shell/analyze_shell_script.h"

namespace corv::lang::shell {

snapshot::FileAnalysis analyse_shell_entry(analyzer::AnalyserInput input) {
    return analyze_shell_script(input.text, std::move(input.record_path));
}

}  // namespace corv::lang::shell
