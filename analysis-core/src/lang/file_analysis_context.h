// What a language analyser is given besides the file's text: the root it
// lies under, the root's resolvers and the scan's analyser settings. Built by
// the root analysis once per root and borrowed by every file of it.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lang/js/command_filters.h"
#include "lang/js/resolve_js.h"
#include "lang/resolver_context.h"
#include "lang/rust/analyze_rust_file.h"
#include "lang/rust/workspace_crates.h"

namespace corv::analyzer {

struct FileAnalysisContext {
    std::filesystem::path root;                 // canonical
    std::vector<std::filesystem::path> python_roots;  // for the Python analyser, in order
    const std::set<std::string, std::less<>>* python_stdlib = nullptr;  // null: no standard library known
    js::CommandNameFilters js_settings;         // for the JS and HTML analysers
    lang::rust::RustSettings rust;              // the configured command macros, compiled once per root
    std::vector<WorkspaceCrate> rust_crates;    // the root's library crates, for imports across crates
    ResolverContext resolver;                   // extension set and the scan's probe memo
    const JsImportResolver* js_aliases = nullptr;  // the root's resolver, when it has one
    std::optional<std::string> search_text;     // fills `matches`
};

// Lines a file's analysis has to tell the user ("[corvane][warn] Skipping
// binary file: ..."), returned to the caller so that files analysed on
// several threads still report in walk order.
using AnalysisWarnings = std::vector<std::string>;

}  // namespace corv::analyzer
