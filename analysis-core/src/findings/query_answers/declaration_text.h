// How a query answer names an exported declaration: by the words that
// declare it on its line ("export const useThing" for
// `export const useThing = () =>`), which say its real kind, rather than by
// the kind the analyser records for it.
#pragma once

#include <string>

#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

// The text of a line of `file.matches` (the lines a search found) on the
// export's line, up to the export's name, when it starts with "export";
// else "export {kind} {name}".
std::string export_declaration_text(const snapshot::FileAnalysis& file, const snapshot::ExportSymbol& symbol);

}  // namespace corv::analyzer::findings
