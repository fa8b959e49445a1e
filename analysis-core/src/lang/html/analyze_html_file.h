// Analysis of one HTML page into its FileAnalysis record: each external
// script (quoted src) becomes a side-effect import, and each inline script
// is analysed by the JavaScript analyser and merged in, its findings moved
// to page lines. Nothing else of the page is read (styles, links, images).
// It does not resolve the page's imports; the caller does.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "lang/js/analyze_js_file.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::html {

// What the JavaScript analyser needs for the page's inline scripts; the same
// a script file of this root would get. Borrowed.
struct HtmlSettings {
    std::string_view file_path;  // the page on disk, for the script analyser's resolution and messages
    const std::filesystem::path& root;
    const analyzer::ResolverContext& resolver;
    const analyzer::JsImportResolver* js_aliases = nullptr;
    const analyzer::js::CommandNameFilters& command_filters;
};

// Never fails; an inline script that does not parse yields what the script
// analyser makes of it. Its verbose parse lines are appended to `warnings`
// (when given), script by script in page order.
snapshot::FileAnalysis analyze_html_file(std::string_view text, std::string record_path, const HtmlSettings& settings,
                                         std::vector<std::string>* warnings);

}  // namespace corv::lang::html
