// Evidence of code a Python file creates at run time: the arguments of
// importlib.import_module and __import__ calls (`dynamic_imports`), code
// strings built from templates and passed to exec/eval/compile
// (`dynamic_exec_templates`), and assignments into sys.modules
// (`sys_modules_injections`).
#pragma once

#include <string_view>

#include "snapshot/file_analysis.h"

namespace corv::lang::python {

void record_dynamic_imports(std::string_view text, snapshot::FileAnalysis& record);
void record_exec_templates(std::string_view text, snapshot::FileAnalysis& record);
void record_sys_modules_injections(std::string_view text, snapshot::FileAnalysis& record);

}  // namespace corv::lang::python
