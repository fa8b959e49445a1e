// The three extractors of the query path: each runs one compiled query over
// a whole parsed tree and turns its matches, in the cursor's order, into
// plain records. They serve every grammar alike; only the query differs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tree_sitter/api.h>

#include "syntax-extractors/src/parsed_source.h"

namespace corv::syntax {

struct ExtractedExport {
    std::uint64_t line = 0;  // of the whole export statement
    std::string name;
    std::string kind;
    std::string export_type;
    bool operator==(const ExtractedExport&) const = default;
};

struct ExtractedImportName {
    std::string local_name;                    // the name bound in the file
    std::optional<std::string> imported_name;  // the exported name, when bound under another one
    bool is_default = false;
    bool is_namespace = false;
    bool operator==(const ExtractedImportName&) const = default;
};

struct ExtractedImport {
    std::uint64_t line = 0;
    std::string source;  // the module specifier without its quotes
    std::vector<ExtractedImportName> names;
    bool operator==(const ExtractedImport&) const = default;
};

struct ExtractedCall {
    std::string name;    // the called name
    std::string callee;  // the called expression, bounded as a context
    std::uint64_t line = 0;
    bool operator==(const ExtractedCall&) const = default;
};

std::vector<ExtractedExport> extract_ts_exports(const ParsedSource& parsed, const TSQuery& exports_query);
std::vector<ExtractedImport> extract_ts_imports(const ParsedSource& parsed, const TSQuery& imports_query);
std::vector<ExtractedCall> extract_ts_calls(const ParsedSource& parsed, const TSQuery& calls_query);

}  // namespace corv::syntax
