#include "findings/twins/export_index.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "discover/file_classifiers.h"

namespace corv::analyzer::findings {

namespace {

// The entries of one path, found by name: a file's few exports are searched
// in place; past kListLimit a name map takes over, so that a file exporting
// thousands of names costs no more per lookup.
constexpr std::size_t kListLimit = 16;

struct PathExports {
    std::vector<std::size_t> places;                            // in the entry list
    std::unordered_map<std::string_view, std::size_t> by_name;  // empty up to kListLimit places
};

std::optional<std::size_t> place_of(const PathExports& exports, std::string_view name,
                                    const std::vector<ExportIndexEntry>& entries) {
    if (!exports.by_name.empty()) {
        auto found = exports.by_name.find(name);
        return found == exports.by_name.end() ? std::nullopt : std::optional(found->second);
    }
    for (std::size_t place : exports.places) {
        if (entries[place].name == name) return place;
    }
    return std::nullopt;
}

void add_place(PathExports& exports, std::size_t place, const std::vector<ExportIndexEntry>& entries) {
    exports.places.push_back(place);
    if (!exports.by_name.empty()) {
        exports.by_name.emplace(entries[place].name, place);
    } else if (exports.places.size() > kListLimit) {
        for (std::size_t known : exports.places) exports.by_name.emplace(entries[known].name, known);
    }
}

}  // namespace

std::vector<ExportIndexEntry> index_exports_by_symbol(const std::vector<snapshot::FileAnalysis>& files,
                                                      bool include_tests) {
    std::size_t exports = 0;
    for (const snapshot::FileAnalysis& file : files) exports += file.exports.size();
    std::vector<ExportIndexEntry> entries;
    entries.reserve(exports);
    // Looked up by path, then by name within the path: one hash per file or
    // import instead of one per (path, name) pair.
    std::unordered_map<std::string_view, PathExports> by_path;
    by_path.reserve(files.size());

    for (const snapshot::FileAnalysis& file : files) {
        if (!include_tests && (file.is_test || is_test_path(file.path))) continue;
        if (file.language == "make") continue;
        PathExports* path_exports = nullptr;
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            if (file.language == "shell" && symbol.kind != "function") continue;
            if (path_exports == nullptr) path_exports = &by_path[file.path];
            const ExportIndexEntry entry{symbol.name, symbol.kind, file.path, symbol.line.value_or(0), 0};
            if (const std::optional<std::size_t> known = place_of(*path_exports, symbol.name, entries)) {
                entries[*known] = entry;
                continue;
            }
            entries.push_back(entry);
            add_place(*path_exports, entries.size() - 1, entries);
        }
    }

    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::ImportEntry& import : file.imports) {
            const std::string_view target = import.resolved_path ? *import.resolved_path : import.source;
            auto path_exports = by_path.find(target);
            if (path_exports == by_path.end()) continue;
            for (const snapshot::ImportSymbol& symbol : import.symbols) {
                const std::string_view name = symbol.is_default ? std::string_view("default") : symbol.name;
                if (const std::optional<std::size_t> place = place_of(path_exports->second, name, entries)) {
                    ++entries[*place].import_count;
                }
            }
        }
    }
    return entries;
}

}  // namespace corv::analyzer::findings
