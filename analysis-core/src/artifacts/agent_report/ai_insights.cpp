/*
 * Derives short advice records from the file records of one root and from three counts the caller
 * has already worked out. Two rules walk the files themselves and return nothing when they find no
 * case; the other three only compare a count with a limit. The final function runs the rules in a
 * fixed order, so the same input gives the same list.
 */
#include "artifacts/agent_report/ai_insights.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "artifacts/agent_report/quick_wins.h"
#include "common/paths/paths.h"
#include "common/text/unicode.h"

namespace corv::analyzer {

namespace {

// The three limits are exclusive: a file of 2000 lines is not huge, one of 2001 is. The huge-files
// message spells out 2000 as text, so a change here must be made there too.
constexpr std::uint64_t kHugeFileLoc = 2000;
constexpr std::uint64_t kManyDuplicateGroups = 10;
constexpr std::uint64_t kManyCascades = 20;
constexpr std::size_t kShownStems = 5;

bool takes_part_in_stems(const snapshot::FileAnalysis& file) {
    // Tests and generated files are left out, as their names often repeat those of the sources
    // they belong to.
    if (file.is_test || file.is_generated) return false;
    return file.language == "py" || file.language == "ts" || file.language == "rs" || file.language == "js";
}

// Names that every language's projects use for their own unrelated files.
bool is_generic_stem(std::string_view stem) {
    constexpr std::string_view generic[] = {"mod", "lib", "main", "index", "utils", "types", "helpers", "constants"};
    return std::find(std::begin(generic), std::end(generic), stem) != std::end(generic);
}

std::optional<reports::AiInsight> shared_stems_insight(const std::vector<snapshot::FileAnalysis>& files) {
    std::map<std::string, std::vector<std::string>> languages_by_stem;  // sorted by stem bytes
    for (const snapshot::FileAnalysis& file : files) {
        if (!takes_part_in_stems(file)) continue;
        const std::optional<std::string_view> stem = paths::file_stem(file.path);
        if (!stem) continue;
        std::string lowered = text::to_lower(*stem);
        // Checked after lowering, so that "Utils" is dropped just like "utils".
        if (is_generic_stem(lowered)) continue;
        languages_by_stem[std::move(lowered)].push_back(file.language);
    }
    std::vector<std::string> examples;
    std::size_t shared = 0;
    for (const auto& [stem, languages] : languages_by_stem) {
        // Two files of one language are no pair: the set drops repeated languages, and at least
        // two must remain. "user.ts" and "User.rs" both land under "user" with ts and rs, and so
        // count.
        if (std::set<std::string>(languages.begin(), languages.end()).size() < 2) continue;
        // Every shared stem is counted, but only the first five in byte order are named; with
        // eight, the message says 8 and shows 5.
        if (++shared <= kShownStems) examples.push_back(fmt::format("'{}' ({})", stem, fmt::join(languages, "/")));
    }
    if (shared == 0) return std::nullopt;
    return reports::AiInsight{
        .title = "Potential cross-language binding pairs",
        .severity = "info",
        .message = fmt::format("Found {} file stem(s) shared across languages: {}. These may be binding pairs (e.g., "
                               "Python/Rust FFI or TS/Rust Tauri commands). Check if they should share "
                               "types/interfaces.",
                               shared, fmt::join(examples, ", "))};
}

std::optional<reports::AiInsight> huge_files_insight(const std::vector<snapshot::FileAnalysis>& files) {
    std::size_t huge = 0;
    const snapshot::FileAnalysis* first = nullptr;
    for (const snapshot::FileAnalysis& file : files) {
        if (file.loc <= kHugeFileLoc) continue;
        // The example is the first huge file in input order, not the largest. It is set whenever
        // the count is not zero, so the message below can read it.
        if (huge++ == 0) first = &file;
    }
    if (huge == 0) return std::nullopt;
    return reports::AiInsight{
        .title = "Huge files detected",
        .severity = "medium",
        .message = fmt::format("Found {} files with > 2000 LOC (e.g. {}). Consider splitting them.", huge, first->path)};
}

}  // namespace

std::vector<reports::AiInsight> build_ai_insights(const std::vector<snapshot::FileAnalysis>& files,
                                                  std::uint64_t duplicate_groups, std::uint64_t reexport_cascades,
                                                  std::uint64_t missing_handlers) {
    std::vector<reports::AiInsight> insights;
    if (std::optional<reports::AiInsight> stems = shared_stems_insight(files)) insights.push_back(std::move(*stems));
    if (std::optional<reports::AiInsight> huge = huge_files_insight(files)) insights.push_back(std::move(*huge));
    if (duplicate_groups > kManyDuplicateGroups) {
        insights.push_back({.title = "High number of duplicate exports",
                            .severity = "medium",
                            .message = fmt::format("Found {} duplicate export groups. Consider refactoring.",
                                                   duplicate_groups)});
    }
    if (reexport_cascades > kManyCascades) {
        insights.push_back({.title = "Many re-export chains",
                            .severity = "low",
                            .message = fmt::format("Found {} re-export cascades. This might affect tree-shaking/bundling.",
                                                   reexport_cascades)});
    }
    // The count is tested first, so the files are examined for a Tauri project only when handlers
    // are missing.
    if (missing_handlers != 0 && is_tauri_project(files)) {
        insights.push_back({.title = "Missing Tauri Handlers",
                            .severity = "high",
                            .message = fmt::format("Frontend calls {} commands that are missing in Backend.",
                                                   missing_handlers)});
    }
    return insights;
}

}  // namespace corv::analyzer
