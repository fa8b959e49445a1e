// The package-level declarations a Go file's exports leave out: its
// unexported functions, methods, types, constants and variables. The other
// files of the package use them without an import, so the scan reads them to
// tell which files of a package depend on which.
#pragma once

#include <string_view>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::lang::go {

// One local symbol per unexported name declared at the top level (a line
// starting in the first column, and the specs of a top-level `const (`,
// `var (` or `type (` block, indented once), first line kept; kinds
// "function", "type", "const" and "var". Lines inside a multi-line raw
// string (a Go program held in a test, say) declare nothing; neither do `_`,
// `init` and `main`.
std::vector<snapshot::LocalSymbol> collect_go_local_symbols(const std::vector<std::string_view>& lines);

// The identifier a recorded declaration name starts with: "Map" of the
// generic "Map[T", "Limit" of the typed spec "Limit int".
std::string_view go_declared_identifier(std::string_view name);

}  // namespace corv::lang::go
