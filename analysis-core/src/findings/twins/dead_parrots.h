// Dead parrots: exported symbols that nothing imports and that no other
// evidence keeps alive (a registered Tauri handler of the name, a local use,
// an import of the name anywhere, an entry file, a framework route file, a
// framework convention, a dynamic import of the file, a re-export of the
// name or of the whole file). Pure: reads no files, keeps nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/text/text_numbers.h"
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

// `include_tests` decides whether test files' exports are candidates;
// imports from test files always count.
DeadParrotReport find_symbol_dead_parrots(const std::vector<snapshot::FileAnalysis>& files, bool include_tests);

// The same on an export index already built from `files`.
DeadParrotReport find_symbol_dead_parrots(const std::vector<snapshot::FileAnalysis>& files,
                                          const std::vector<ExportIndexEntry>& index);

// What keeps an export alive besides its import count: the names used
// anywhere and the module keys that dynamic imports reach. It reads only
// the files, so it can be gathered while their export index is built.
struct DeadParrotEvidence {
    // The used names' texts side by side: each lookup compares against them,
    // and the records' own texts lie far apart.
    std::vector<char> used_texts;
    text::TextNumbers used_names;  // registered handlers, local uses, imported names (views into used_texts)
    std::unordered_set<std::string> dynamic_targets;
    // Re-exported (module key, name) pairs, as key + '\0' + name; a star
    // re-export has the name "*".
    std::unordered_set<std::string> reexported;
    std::unordered_set<std::string> route_files;  // framework route and hook files
};
DeadParrotEvidence gather_dead_parrot_evidence(const std::vector<snapshot::FileAnalysis>& files);

// How many dead parrots `find_symbol_dead_parrots` finds on an index,
// without building their records, given the evidence of the files the index
// was built from.
std::size_t count_symbol_dead_parrots(const std::vector<ExportIndexEntry>& index, const DeadParrotEvidence& evidence);

}  // namespace corv::analyzer::findings
