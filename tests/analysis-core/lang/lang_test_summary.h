// Short texts for the records of the line-oriented analysers, so that table
// tests compare whole lists at once: an import reads "source@line" (or
// "source@-" without a line) with " bare" and the resolution when it is not
// "Unknown"; an export reads "name kind line".
#pragma once

#include <string>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::testing {

inline std::vector<std::string> import_summary(const snapshot::FileAnalysis& record) {
    std::vector<std::string> out;
    for (const snapshot::ImportEntry& entry : record.imports) {
        std::string text = entry.source + "@" + (entry.line ? std::to_string(*entry.line) : "-");
        if (entry.is_bare) text += " bare";
        if (entry.resolution != snapshot::ImportResolution::Unknown) {
            text += " " + std::string(snapshot::import_resolution_names[static_cast<std::size_t>(entry.resolution)]);
        }
        out.push_back(std::move(text));
    }
    return out;
}

inline std::vector<std::string> export_summary(const snapshot::FileAnalysis& record) {
    std::vector<std::string> out;
    for (const snapshot::ExportSymbol& symbol : record.exports) {
        out.push_back(symbol.name + " " + symbol.kind + " " + (symbol.line ? std::to_string(*symbol.line) : "-"));
    }
    return out;
}

}  // namespace corv::testing
