// The state one file's walk shares: the record being filled, the file's
// paths, the parsed text and its line index, the pass-through inputs of the
// scan, the namespace imports met so far, and the indexes that keep the walk
// linear in the file (a file of a million imports must not compare each new
// one with every earlier one, nor resolve one specifier a thousand times).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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

    // Appends an import entry to the record.
    void add_import(snapshot::ImportEntry entry);
    // The first import entry of the record with this source, if any.
    snapshot::ImportEntry* first_import_of(const std::string& source);
    // Adds a symbol of this name to the entry unless it has one already.
    void add_import_symbol_once(snapshot::ImportEntry& entry, std::string_view name);
    // Appends the text to the record's dynamic imports or local uses unless
    // it is listed there already.
    void add_dynamic_import_once(const std::string& text);
    void add_local_use_once(const std::string& text);
    // Whether this is the file's first `require` of the specifier (or, with
    // `resolve_only`, its first `require.resolve`).
    bool first_require_of(const std::string& specifier, bool resolve_only);
    // `resolve_visitor_import` for this file, once per specifier.
    std::optional<std::string> resolve(std::string_view specifier);

    // The indexes behind the functions above; only they touch them.
    std::unordered_map<std::string, std::size_t> first_import_of_source_{};
    std::unordered_map<std::size_t, std::unordered_set<std::string>> import_symbol_names_{};  // by entry index
    std::unordered_set<std::string> dynamic_imports_{};
    std::unordered_set<std::string> local_uses_{};
    std::set<std::pair<std::string, bool>> required_modules_{};
    std::unordered_map<std::string, std::optional<std::string>> resolutions_{};
};

}  // namespace corv::analyzer::js
