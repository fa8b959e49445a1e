/*
 * Runs the css_import pattern over the whole text and appends one plain import per match to a
 * fresh record.
 */
#include "lang/css/analyze_css_file.h"

#include <optional>
#include <utility>

#include "snapshot/new_file_analysis.h"
#include "lang/css/patterns.h"
#include "lang/plain_records.h"

namespace corv::lang::css {

snapshot::FileAnalysis analyze_css_file(std::string_view text, std::string record_path) {
    snapshot::FileAnalysis record = analyzer::new_file_analysis(std::move(record_path));
    for (const regex::Captures& import : css_import().captures_all(text)) {
        // Group 1 drops the wrapping: `@import url("a.css")` gives a.css.
        record.imports.push_back(plain_import(import.str(1), std::nullopt));
    }
    return record;
}

}  // namespace corv::lang::css
