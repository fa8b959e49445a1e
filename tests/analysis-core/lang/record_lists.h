// Short texts of a file record's lists, for the line-oriented analysers'
// table tests: one string per entry, so a whole list compares at once.
#pragma once

#include <string>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::testing {

// The source of each import.
inline std::vector<std::string> import_sources(const snapshot::FileAnalysis& record) {
    std::vector<std::string> out;
    for (const auto& entry : record.imports) out.push_back(entry.source);
    return out;
}

// "name kind line" per export (0 for no line).
inline std::vector<std::string> export_lines(const snapshot::FileAnalysis& record) {
    std::vector<std::string> out;
    for (const auto& symbol : record.exports) {
        out.push_back(symbol.name + " " + symbol.kind + " " + std::to_string(symbol.line.value_or(0)));
    }
    return out;
}

}  // namespace corv::testing
