// The state one file's walk shares: the record being filled, the file's
// paths, the parsed text and its line index, the pass-through inputs of the
// scan and the namespace imports met so far.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/text/line_index.h"
#include "lang/js/command_filters.h"
#include "lang/js/resolve_js.h"
#include "lang/resolver_context.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::js {

struct JsVisitorContext {
    snapshot::FileAnalysis record;
    std::string_view file_path;
    const std::filesystem::path& root_path;
    std::string_view parsed_text;
    const text::LineIndex& lines;
    const ResolverContext& resolver_context;
    const JsImportResolver* js_import_resolver = nullptr;
    const CommandNameFilters& command_filters;
    // Local name of a namespace import -> (source, resolved path).
    std::unordered_map<std::string, std::pair<std::string, std::optional<std::string>>> namespace_imports;

    std::uint64_t line_of(std::uint32_t offset) const { return lines.line_of(offset); }
};

}  // namespace corv::analyzer::js
