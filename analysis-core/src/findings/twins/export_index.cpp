#include "findings/twins/export_index.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "common/concurrency/indexed_tasks.h"
#include "common/text/text_numbers.h"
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

// A file's place in the index: its entries, the later export of a name in
// the earlier place, or none when it exports nothing that counts.
std::vector<ExportIndexEntry> own_entries(const snapshot::FileAnalysis& file, bool include_tests) {
    std::vector<ExportIndexEntry> entries;
    if (!include_tests && (file.is_test || is_test_path(file.path))) return entries;
    if (file.language == "make") return entries;
    entries.reserve(file.exports.size());
    PathExports places;
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        if (file.language == "shell" && symbol.kind != "function") continue;
        const ExportIndexEntry entry{symbol.name, symbol.kind, file.path, symbol.line.value_or(0), 0};
        if (const std::optional<std::size_t> known = place_of(places, symbol.name, entries)) {
            entries[*known] = entry;
            continue;
        }
        entries.push_back(entry);
        add_place(places, entries.size() - 1, entries);
    }
    return entries;
}

// The entries of each path: paths are numbered (one flat table, no
// allocation per path) and each number has its path's places.
class PathTable {
public:
    explicit PathTable(std::size_t paths) : numbers_(paths) { exports_.reserve(paths); }

    // The path's places; `fresh` tells whether the path was met first here.
    PathExports& at(std::string_view path, std::uint64_t hash, bool& fresh) {
        const std::uint32_t number = numbers_.number(path, hash);
        fresh = number == exports_.size();
        if (fresh) exports_.emplace_back();
        return exports_[number];
    }
    PathExports& at(std::string_view path) {
        bool fresh = false;
        return at(path, text::TextNumbers::hash(path), fresh);
    }
    const PathExports* find(std::string_view path) const {
        const std::optional<std::uint32_t> number = numbers_.find(path);
        return number ? &exports_[*number] : nullptr;
    }
    PathExports& of_number(std::size_t number) { return exports_[number]; }
    void clear(std::size_t paths) { *this = PathTable(paths); }

private:
    text::TextNumbers numbers_;
    std::vector<PathExports> exports_;
};

// Files of distinct paths: each file's entries go to their own place (its
// offset in file order); the paths are numbered in file order, then each
// path's places are listed side by side. False, with nothing kept, when a
// path comes twice.
bool place_distinct_paths(const std::vector<snapshot::FileAnalysis>& files,
                          const std::vector<std::vector<ExportIndexEntry>>& own, std::vector<ExportIndexEntry>& entries,
                          PathTable& by_path) {
    std::vector<std::size_t> offsets(files.size() + 1, 0);
    for (std::size_t i = 0; i < files.size(); ++i) offsets[i + 1] = offsets[i] + own[i].size();
    entries.resize(offsets.back());
    std::vector<std::uint64_t> hashes(files.size());
    concurrency::run_indexed_tasks(files.size(), 0, [&](std::size_t i) {
        std::copy(own[i].begin(), own[i].end(), entries.begin() + static_cast<std::ptrdiff_t>(offsets[i]));
        if (!own[i].empty()) hashes[i] = text::TextNumbers::hash(files[i].path);
        return true;
    });
    std::vector<std::size_t> numbered;  // the file of each path number
    numbered.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (own[i].empty()) continue;
        bool fresh = false;
        by_path.at(files[i].path, hashes[i], fresh);
        if (!fresh) {
            entries.clear();
            by_path.clear(files.size());
            return false;
        }
        numbered.push_back(i);
    }
    concurrency::run_indexed_tasks(numbered.size(), 0, [&](std::size_t number) {
        const std::size_t i = numbered[number];
        PathExports& path_exports = by_path.of_number(number);
        for (std::size_t place = offsets[i]; place < offsets[i + 1]; ++place) add_place(path_exports, place, entries);
        return true;
    });
    return true;
}

// The same one file after the other: a path met again merges into its first.
void place_in_file_order(const std::vector<snapshot::FileAnalysis>& files,
                         const std::vector<std::vector<ExportIndexEntry>>& own, std::vector<ExportIndexEntry>& entries,
                         PathTable& by_path) {
    std::size_t exports = 0;
    for (const std::vector<ExportIndexEntry>& listed : own) exports += listed.size();
    entries.reserve(exports);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (own[i].empty()) continue;
        PathExports& path_exports = by_path.at(files[i].path);
        for (const ExportIndexEntry& entry : own[i]) {
            if (const std::optional<std::size_t> known = place_of(path_exports, entry.name, entries)) {
                entries[*known] = entry;
                continue;
            }
            entries.push_back(entry);
            add_place(path_exports, entries.size() - 1, entries);
        }
    }
}

}  // namespace

std::vector<ExportIndexEntry> index_exports_by_symbol(const std::vector<snapshot::FileAnalysis>& files,
                                                      bool include_tests) {
    // The files' own entries are found side by side, then placed in file
    // order. Looked up by path, then by name within the path: one hash per
    // file or import instead of one per (path, name) pair.
    std::vector<std::vector<ExportIndexEntry>> own(files.size());
    concurrency::run_indexed_tasks(files.size(), 0, [&](std::size_t i) {
        own[i] = own_entries(files[i], include_tests);
        return true;
    });
    std::vector<ExportIndexEntry> entries;
    PathTable by_path(files.size());
    if (!place_distinct_paths(files, own, entries, by_path)) place_in_file_order(files, own, entries, by_path);

    // The counts are sums, the same whichever thread adds to them.
    concurrency::run_indexed_tasks(files.size(), 0, [&](std::size_t i) {
        for (const snapshot::ImportEntry& import : files[i].imports) {
            const std::string_view target = import.resolved_path ? *import.resolved_path : import.source;
            const PathExports* path_exports = by_path.find(target);
            if (!path_exports) continue;
            for (const snapshot::ImportSymbol& symbol : import.symbols) {
                const std::string_view name = symbol.is_default ? std::string_view("default") : symbol.name;
                if (const std::optional<std::size_t> place = place_of(*path_exports, name, entries)) {
                    std::atomic_ref<std::uint64_t>(entries[*place].import_count).fetch_add(1, std::memory_order_relaxed);
                }
            }
        }
        return true;
    });
    return entries;
}

}  // namespace corv::analyzer::findings
