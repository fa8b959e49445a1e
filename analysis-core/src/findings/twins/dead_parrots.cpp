/*
 * Turns dead exports into display records with the kind looked up in the file analyses.
 * `find_symbol_dead_parrots` runs the export index and the dead-export pass over the same files
 * and hands both to `dead_parrots_of`, which joins and sorts them. Only the size of the index is
 * used.
 */
#include "findings/twins/dead_parrots.h"

#include <algorithm>

#include "findings/dead_exports/dead_exports.h"

namespace corv::analyzer::findings {

namespace {

// The kind of the export a dead export names (its symbol on its line).
std::string_view export_kind(const snapshot::FileAnalysis& file, const DeadExport& dead) {
    // Name and line must both agree, since one name may be exported on several lines; the first
    // hit wins, and no hit gives an empty kind.
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        if (symbol.name == dead.symbol && symbol.line == dead.line) return symbol.kind;
    }
    return {};
}

}  // namespace

DeadParrotReport dead_parrots_of(const std::vector<snapshot::FileAnalysis>& files,
                                 const std::vector<ExportIndexEntry>& index, const std::vector<DeadExport>& dead) {
    DeadParrotReport report;
    report.total_symbols = index.size();
    report.total_files = files.size();
    report.dead_parrots.reserve(dead.size());
    // The dead exports come in file order, a file's next to each other.
    std::size_t at = 0;
    for (const snapshot::FileAnalysis& file : files) {
        // `at` never moves back, so each dead export is visited once. For files a, b, c and dead
        // exports in b, b, c, the turns take 0, 2 and 1 entries. This relies on both lists having
        // the same file order.
        for (; at < dead.size() && dead[at].file == file.path; ++at) {
            report.dead_parrots.push_back(DeadParrot{.name = dead[at].symbol,
                                                     .kind = std::string(export_kind(file, dead[at])),
                                                     .file_path = dead[at].file,
                                                     .line = dead[at].line.value_or(0),
                                                     .import_count = 0,
                                                     .is_test = false});
        }
    }
    // Being stable, the sort keeps entries with equal path and name in the order of `dead`.
    std::stable_sort(report.dead_parrots.begin(), report.dead_parrots.end(),
                     [](const DeadParrot& a, const DeadParrot& b) {
                         return a.file_path != b.file_path ? a.file_path < b.file_path : a.name < b.name;
                     });
    return report;
}

DeadParrotReport find_symbol_dead_parrots(const std::vector<snapshot::FileAnalysis>& files, bool include_tests,
                                          const std::vector<std::filesystem::path>& recorded_roots) {
    DeadFilterConfig config;
    config.with_tests = include_tests;
    return dead_parrots_of(files, index_exports_by_symbol(files, include_tests),
                           find_dead_exports(files, false, std::nullopt, config, recorded_roots));
}

}  // namespace corv::analyzer::findings
