// The report's picture of a bundle distribution check: which exports of the
// source tree survive tree shaking in the analysed chunks, the files that
// lost exports, and the exports ranked as runtime candidates. Keys are
// camelCase, as the check's own output has them. The analysed chunks are
// written for other readers; the report's views skip them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "findings/report_rules.h"

namespace corv::reports {

// The names below follow the enumerators by position: Line has the value 1 and "line" stands at
// index 1. A new level needs its text at the same place in the array, and the array size raised
// with it.
enum class DistAnalysisLevel { File, Line, Symbol, Mixed };
inline constexpr std::array<std::string_view, 4> dist_analysis_level_names{"file", "line", "symbol", "mixed"};
// Only the argument's type matters, as it picks the overload; its value is ignored. copy_value in
// read_back_copy.h compares the enum's number with the size of this array and refuses a value past
// the end, here 4 or more.
constexpr const std::array<std::string_view, 4>& enum_names(DistAnalysisLevel) { return dist_analysis_level_names; }

// Paired by position with the texts below, so reordering one list alone would give candidates
// another class in the JSON.
enum class DistCandidateClass { DeadInAllChunks, BootPathOnly, FeatureLocal, FakeLazy, VerifyFirst };
inline constexpr std::array<std::string_view, 5> dist_candidate_class_names{
    "dead_in_all_chunks", "boot_path_only", "feature_local", "fake_lazy", "verify_first"};
constexpr const std::array<std::string_view, 5>& enum_names(DistCandidateClass) { return dist_candidate_class_names; }

// Declared from weakest to strongest, so a plain < puts Low before High. Sorting the names instead
// would give high, low, medium.
enum class DistConfidence { Low, Medium, High };
inline constexpr std::array<std::string_view, 3> dist_confidence_names{"low", "medium", "high"};
constexpr const std::array<std::string_view, 3>& enum_names(DistConfidence) { return dist_confidence_names; }

struct DistDeadExport {
    static constexpr std::string_view record_name = "DistDeadExport";
    std::string file;
    std::uint64_t line = 0;
    std::string name;
    std::string kind;
    bool operator==(const DistDeadExport&) const = default;
};
// The visitor decides what happens to the fields: KeyCheck collects the keys, copy_members copies
// the values. copy_members finds the source field by its byte offset from the start of r, so a
// call must pass a field of r itself and not a local or a temporary. A field added to the struct
// but not listed here would still count in ==, yet would not be copied.
template <class V>
void describe(V& v, DistDeadExport& r) {
    v("file", r.file, rules::required);
    v("line", r.line, rules::required);
    v("name", r.name, rules::required);
    v("kind", r.kind, rules::required);
}

struct DistFileImpact {
    static constexpr std::string_view record_name = "DistFileImpact";
    std::string file;
    std::uint64_t sourceExports = 0;
    std::uint64_t bundledExports = 0;
    std::uint64_t treeShakenExports = 0;
    std::string status;  // "fully-shaken" or "partially-shaken"
    bool operator==(const DistFileImpact&) const = default;
};
template <class V>
void describe(V& v, DistFileImpact& r) {
    v("file", r.file, rules::required);
    v("sourceExports", r.sourceExports, rules::required);
    v("bundledExports", r.bundledExports, rules::required);
    v("treeShakenExports", r.treeShakenExports, rules::required);
    v("status", r.status, rules::required);
}

// The enum fields start at the least certain and least specific values, so a chunk that nobody has
// filled in makes no strong claim.
struct DistChunk {
    static constexpr std::string_view record_name = "DistChunk";
    std::string path;
    std::string label;
    std::string role;  // "boot" or "feature"
    DistConfidence roleConfidence = DistConfidence::Low;
    DistAnalysisLevel analysisLevel = DistAnalysisLevel::Mixed;
    std::uint64_t matchedSources = 0;
    std::uint64_t entrypointHits = 0;
    bool operator==(const DistChunk&) const = default;
};
template <class V>
void describe(V& v, DistChunk& r) {
    v("path", r.path, rules::required);
    v("label", r.label, rules::required);
    v("role", r.role, rules::required);
    v("roleConfidence", r.roleConfidence, rules::required);
    v("analysisLevel", r.analysisLevel, rules::required);
    v("matchedSources", r.matchedSources, rules::required);
    v("entrypointHits", r.entrypointHits, rules::required);
}

// A fresh candidate already says DeadInAllChunks, simply the first enumerator, so code that builds
// one must set the class and not rely on the default.
struct DistCandidate {
    static constexpr std::string_view record_name = "DistCandidate";
    std::string file;
    std::uint64_t line = 0;
    std::string name;
    std::string kind;
    DistCandidateClass candidateClass = DistCandidateClass::DeadInAllChunks;  // key "class"
    DistConfidence confidence = DistConfidence::Low;
    std::uint64_t rank = 0;
    std::uint64_t seenInChunks = 0;
    std::uint64_t bootChunks = 0;
    std::uint64_t featureChunks = 0;
    std::vector<std::string> chunkNames;
    std::vector<std::string> dynamicImporters;
    std::vector<std::string> staticImporters;
    std::vector<std::string> notes;
    bool operator==(const DistCandidate&) const = default;
};
template <class V>
void describe(V& v, DistCandidate& r) {
    v("file", r.file, rules::required);
    v("line", r.line, rules::required);
    v("name", r.name, rules::required);
    v("kind", r.kind, rules::required);
    // The key differs from the field name because class is a reserved word in C++. Readers of the
    // JSON depend on this text, so renaming the field must leave it alone.
    v("class", r.candidateClass, rules::required);
    v("confidence", r.confidence, rules::required);
    v("rank", r.rank, rules::required);
    v("seenInChunks", r.seenInChunks, rules::required);
    v("bootChunks", r.bootChunks, rules::required);
    v("featureChunks", r.featureChunks, rules::required);
    // An empty list here and in the next three members leaves no key in the JSON. A fresh record
    // starts with empty lists, so the value that comes back is the same.
    v("chunkNames", r.chunkNames, rules::omitted_when_empty);
    v("dynamicImporters", r.dynamicImporters, rules::omitted_when_empty);
    v("staticImporters", r.staticImporters, rules::omitted_when_empty);
    v("notes", r.notes, rules::omitted_when_empty);
}

// The totals, percentages and lists are stored side by side and nothing here derives one from
// another. Code that changes treeShakenPct must also rewrite reduction: 40 goes with "40%".
struct DistReport {
    static constexpr std::string_view record_name = "DistReport";
    std::string srcDir;
    std::vector<std::string> sourceMapPaths;
    std::uint64_t sourceMaps = 0;
    std::uint64_t sourceExports = 0;
    std::uint64_t bundledExports = 0;
    std::vector<DistDeadExport> deadExports;
    std::string reduction;  // treeShakenPct followed by "%"
    bool symbolLevel = false;
    DistAnalysisLevel analysisLevel = DistAnalysisLevel::Mixed;
    std::uint64_t treeShakenExports = 0;
    std::uint64_t treeShakenPct = 0;
    std::uint64_t coveragePct = 0;
    std::vector<DistFileImpact> impactedFiles;
    std::vector<DistChunk> chunks;
    // The map sorts by text and not by enumerator, so boot_path_only comes before
    // dead_in_all_chunks, and fake_lazy before feature_local.
    std::map<std::string, std::uint64_t> candidateCounts;  // by class text, ascending
    std::vector<DistCandidate> candidates;
    bool operator==(const DistReport&) const = default;
};
template <class V>
void describe(V& v, DistReport& r) {
    v("srcDir", r.srcDir, rules::omitted_when_empty);
    v("sourceMapPaths", r.sourceMapPaths, rules::omitted_when_empty);
    v("sourceMaps", r.sourceMaps, rules::required);
    v("sourceExports", r.sourceExports, rules::required);
    v("bundledExports", r.bundledExports, rules::required);
    // Required, so an empty list is still written, unlike impactedFiles below, whose key
    // disappears when there is nothing to list.
    v("deadExports", r.deadExports, rules::required);
    v("reduction", r.reduction, rules::required);
    v("symbolLevel", r.symbolLevel, rules::required);
    v("analysisLevel", r.analysisLevel, rules::required);
    v("treeShakenExports", r.treeShakenExports, rules::required);
    v("treeShakenPct", r.treeShakenPct, rules::required);
    v("coveragePct", r.coveragePct, rules::required);
    v("impactedFiles", r.impactedFiles, rules::omitted_when_empty);
    // The reader skips this key, so a report written with two chunks comes back with none and is
    // then unequal to the one written. The chunks must still be valid: copy_members copies them
    // into a scratch value, and a label that is not UTF-8 makes the whole copy fail.
    v("chunks", r.chunks, rules::written_only_when_not_empty);
    v("candidateCounts", r.candidateCounts, rules::omitted_when_empty);
    v("candidates", r.candidates, rules::omitted_when_empty);
}

}  // namespace corv::reports
