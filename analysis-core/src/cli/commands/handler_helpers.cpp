/*
 * Decides from path strings, counts and finding records what the command handlers show, without
 * reading files or printing. The path rules feed the orphan selection, which drops entry files
 * and, unless asked otherwise, test code. The quick-win lines are capped per kind, so a long list
 * of dead exports can't crowd out the cycles.
 */
#include "cli/commands/handler_helpers.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fmt/format.h>
#include <map>

#include "output/markdown_code.h"

namespace corv::cli {

namespace {

constexpr std::array<std::string_view, 4> kBareEntryFiles = {"lib.rs", "main.rs", "main.ts", "index.ts"};
// The leading slash makes the whole file name match: "src/main.rs" is an entry file, but
// "src/domain.rs" is not, although it ends in "main.rs". A path with no directory is compared with
// kBareEntryFiles instead.
constexpr std::array<std::string_view, 15> kEntryFileEndings = {
    "/main.rs",  "/lib.rs",    "/main.ts",  "/main.tsx", "/main.js",  "/main.jsx", "/index.ts",   "/index.tsx",
    "/index.js", "/index.jsx", "/App.tsx",  "/App.jsx",  "/_app.tsx", "/_app.jsx", "/__init__.py"};
// Slashes on both sides match a whole directory name, so "src/latest/a.ts" doesn't count as lying
// under "/test/".
constexpr std::array<std::string_view, 4> kTestDirectories = {"/test/", "/tests/", "/__tests__/", "/spec/"};
constexpr std::array<std::string_view, 10> kTestEndings = {".test.ts", ".test.tsx", ".test.js", ".test.jsx",
                                                           ".spec.ts", ".spec.tsx", ".spec.js", ".spec.jsx",
                                                           "_test.rs", "_test.py"};
constexpr std::size_t kDirectoryLines = 3;
constexpr std::size_t kCycleLines = 2;
constexpr std::uint64_t kLocPerDeadExport = 10;

template <std::size_t N>
bool ends_with_any(std::string_view text, const std::array<std::string_view, N>& endings) {
    return std::any_of(endings.begin(), endings.end(), [&](std::string_view end) { return text.ends_with(end); });
}

std::string directory_of(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (path.empty()) return ".";
    return parent.generic_string();
}

}  // namespace

std::string cyan_count(std::uint64_t count, bool colored) {
    return colored ? fmt::format("\x1b[96m{}\x1b[0m", count) : std::to_string(count);
}

bool is_entry_file_path(std::string_view path) {
    return std::find(kBareEntryFiles.begin(), kBareEntryFiles.end(), path) != kBareEntryFiles.end() ||
           ends_with_any(path, kEntryFileEndings);
}

bool is_orphan_test_path(std::string_view path) {
    return std::any_of(kTestDirectories.begin(), kTestDirectories.end(),
                       [&](std::string_view dir) { return path.find(dir) != std::string_view::npos; }) ||
           ends_with_any(path, kTestEndings) || path.starts_with("test_") ||
           path.find("/test_") != std::string_view::npos;
}

// Only paths that are keys in `importers` with a count of 0 can be chosen, so a file missing from
// the map is not reported. The record lookup is a linear search that runs only for the paths kept.
// A path without a record gets loc 0.
std::vector<OrphanFile> select_orphan_files(const CountByPath& importers,
                                            const std::vector<snapshot::FileAnalysis>& files, bool include_tests) {
    std::vector<OrphanFile> orphans;
    for (const auto& [path, count] : importers) {
        if (count != 0 || is_entry_file_path(path) || (!include_tests && is_orphan_test_path(path))) continue;
        const auto record = std::find_if(files.begin(), files.end(),
                                         [&](const snapshot::FileAnalysis& file) { return file.path == path; });
        orphans.push_back({path, record == files.end() ? 0 : record->loc});
    }
    return orphans;
}

std::vector<std::string> audit_quick_wins(const std::vector<analyzer::findings::DeadExport>& dead,
                                          const std::vector<analyzer::findings::CycleClassification>& cycles) {
    std::map<std::string, std::uint64_t> per_directory;
    for (const analyzer::findings::DeadExport& record : dead) {
        if (record.confidence == "high") ++per_directory[directory_of(record.file)];
    }
    std::vector<std::pair<std::string, std::uint64_t>> groups(per_directory.begin(), per_directory.end());
    // The map hands the groups over in byte order, and the stable sort keeps that order among
    // equal counts. A plain sort could swap directories with the same count.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < groups.size() && i < kDirectoryLines; ++i) {
        const auto& [directory, count] = groups[i];
        // The loop looks at the three largest groups and doesn't search on for a replacement when
        // one is too small. Counts of 5, 3, 2 and 1 give two lines, with estimates of ~50 and ~30
        // LOC.
        if (count <= 2) continue;
        lines.push_back(fmt::format("Clean {}: remove {} dead exports (~{} LOC)", output::markdown_code_span(directory), count,
                                    count * kLocPerDeadExport));
    }
    std::size_t cycle_lines = 0;
    for (const analyzer::findings::CycleClassification& cycle : cycles) {
        if (cycle_lines == kCycleLines) break;
        // Cycles are taken in the order given, and those of other kinds don't use up the limit of
        // two.
        if (cycle.compilability != analyzer::findings::Compilability::Breaking) continue;
        lines.push_back(
            fmt::format("Break cycle in {}", output::markdown_code_span(cycle.nodes.empty() ? "unknown" : cycle.nodes.front())));
        ++cycle_lines;
    }
    return lines;
}

// The in-degree map decides which paths appear: a path found only in `out_degree` is dropped. The
// entries come in the map's unspecified order.
std::vector<HotspotEntry> hotspot_entries(const CountByPath& in_degree, const CountByPath& out_degree) {
    std::vector<HotspotEntry> entries;
    entries.reserve(in_degree.size());
    for (const auto& [path, count] : in_degree) {
        const auto out = out_degree.find(path);
        entries.push_back({path, count, out == out_degree.end() ? 0 : out->second});
    }
    return entries;
}

}  // namespace corv::cli
