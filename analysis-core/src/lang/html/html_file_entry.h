// The HTML row's analyser: hands a page to analyze_html_file with the page's
// path and the root's script-analysis context, so its inline scripts are
// read as a script file of this root would be, and their parse lines join
// the file's warnings. The external scripts it records are resolved by the
// row's resolver (open_imports.h), not here.
#pragma once

#include "lang/registry.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::html {

snapshot::FileAnalysis analyse_html_entry(analyzer::AnalyserInput input);

}  // namespace corv::lang::html
