// Why Python code that no import reaches still runs: functions behind
// framework decorators (routes, commands, tasks, fixtures, callbacks), test
// classes and functions, `main` under a `__main__` guard, catalogue names;
// and the environment variables the code reads (os.getenv, os.environ,
// pydantic Field env=). Reads each file again with comments and
// triple-quoted strings blanked, one line per line of the file.
#pragma once

#include <optional>
#include <string_view>

#include "passes/semantic/semantic_pass.h"

namespace corv::analyzer::semantic {

Result<void> run_python_semantics(const SemanticPassInput& input, snapshot::SemanticFacts& facts);

// The dispatch kind a decorator expression (without "@") gives, if any.
std::optional<snapshot::DispatchKind> classify_decorator(std::string_view expression);

}  // namespace corv::analyzer::semantic
