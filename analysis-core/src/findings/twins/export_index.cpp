#include "findings/twins/export_index.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>

#include "discover/file_classifiers.h"

namespace corv::analyzer::findings {

namespace {

// (file path, export name) -> place in the entry list.
struct KeyHash {
    std::size_t operator()(const std::pair<std::string_view, std::string_view>& key) const noexcept {
        const std::size_t a = std::hash<std::string_view>{}(key.first);
        return a ^ (std::hash<std::string_view>{}(key.second) + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    }
};
using KeyIndex = std::unordered_map<std::pair<std::string_view, std::string_view>, std::size_t, KeyHash>;

}  // namespace

std::vector<ExportIndexEntry> index_exports_by_symbol(const std::vector<snapshot::FileAnalysis>& files,
                                                      bool include_tests) {
    std::size_t exports = 0;
    for (const snapshot::FileAnalysis& file : files) exports += file.exports.size();
    std::vector<ExportIndexEntry> entries;
    entries.reserve(exports);
    KeyIndex places;
    places.reserve(exports);

    for (const snapshot::FileAnalysis& file : files) {
        if (!include_tests && (file.is_test || is_test_path(file.path))) continue;
        if (file.language == "make") continue;
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            if (file.language == "shell" && symbol.kind != "function") continue;
            auto found = places.find({file.path, symbol.name});
            const ExportIndexEntry entry{symbol.name, symbol.kind, file.path, symbol.line.value_or(0), 0};
            if (found != places.end()) {
                entries[found->second] = entry;
                continue;
            }
            places.emplace(std::pair<std::string_view, std::string_view>{file.path, symbol.name}, entries.size());
            entries.push_back(entry);
        }
    }

    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::ImportEntry& import : file.imports) {
            const std::string_view target = import.resolved_path ? *import.resolved_path : import.source;
            for (const snapshot::ImportSymbol& symbol : import.symbols) {
                const std::string_view name = symbol.is_default ? std::string_view("default") : symbol.name;
                auto found = places.find({target, name});
                if (found != places.end()) ++entries[found->second].import_count;
            }
        }
    }
    return entries;
}

}  // namespace corv::analyzer::findings
