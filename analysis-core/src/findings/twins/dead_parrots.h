// Dead parrots: the dead exports that `find_dead_exports` judges, shown the
// way the twins views show them (name, export kind, file, line), by file
// path, then name. Being that one pass, `twins --dead-only`, `dead`, the
// report and the servers list the same exports for one snapshot. Pure:
// reads no files beyond what the dead-export pass reads, keeps nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "findings/dead_exports/dead_export.h"
#include "findings/report_rules.h"
#include "findings/twins/export_index.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

// The report's views skip the importer count and read a test flag that the
// finder never writes.
struct DeadParrot {
    static constexpr std::string_view record_name = "DeadParrot";
    std::string name;
    std::string kind;
    std::string file_path;
    std::uint64_t line = 0;  // 0 when unknown
    std::uint64_t import_count = 0;
    bool is_test = false;
    bool operator==(const DeadParrot&) const = default;
};
template <class V>
void describe(V& v, DeadParrot& r) {
    namespace rules = reports::rules;
    v("name", r.name, rules::required);
    v("kind", r.kind, rules::required);
    v("file_path", r.file_path, rules::required);
    v("line", r.line, rules::required);
    v("import_count", r.import_count, rules::written_only);
    v("is_test", r.is_test, rules::read_only);
}

struct DeadParrotReport {
    std::vector<DeadParrot> dead_parrots;  // by file path, then name
    std::uint64_t total_symbols = 0;       // entries of the export index examined
    std::uint64_t total_files = 0;         // files passed in
};

// The dead exports as dead parrots, each with the kind its export records;
// `index` is the export index of the same files (its size is the report's
// symbol total).
DeadParrotReport dead_parrots_of(const std::vector<snapshot::FileAnalysis>& files,
                                 const std::vector<ExportIndexEntry>& index, const std::vector<DeadExport>& dead);

// The dead exports of the files judged with the default settings (no allow
// list, no library mode) and `include_tests`, as dead parrots. `recorded_roots`
// as for `find_dead_exports`.
DeadParrotReport find_symbol_dead_parrots(const std::vector<snapshot::FileAnalysis>& files, bool include_tests,
                                          const std::vector<std::filesystem::path>& recorded_roots = {});

}  // namespace corv::analyzer::findings
