// Exact twins: one symbol name exported from two or more files. Each group
// gets its locations with import counts and type-signature fingerprints, a
// similarity over those fingerprints, one canonical location, and a class
// (duplicate, namesake, mirror). Exports that a web framework's route files
// must have (GET, load, loader, ...) are no twins when that framework is
// named. Reads the source line of each location (the comment guard) under
// the root its path was recorded against; nothing else touches files.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/report_rules.h"
#include "findings/twins/export_index.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

enum class TwinClassification { Duplicate, Namesake, Mirror };
inline constexpr std::array<std::string_view, 3> twin_classification_names{"duplicate", "namesake", "mirror"};
constexpr const std::array<std::string_view, 3>& enum_names(TwinClassification) { return twin_classification_names; }

enum class FrontendFramework { SvelteKit, Next, Nuxt, Remix, Astro };

// The report's views skip a location's fingerprint and a twin's similarity
// and classification.
struct TwinLocation {
    static constexpr std::string_view record_name = "TwinLocation";
    std::string file_path;
    std::uint64_t line = 0;
    std::string kind;
    std::uint64_t import_count = 0;
    bool is_canonical = false;
    std::optional<std::string> signature_fingerprint;  // "params|returns", each side sorted
    bool operator==(const TwinLocation&) const = default;
};
template <class V>
void describe(V& v, TwinLocation& r) {
    namespace rules = reports::rules;
    v("file_path", r.file_path, rules::required);
    v("line", r.line, rules::required);
    v("kind", r.kind, rules::required);
    v("import_count", r.import_count, rules::required);
    v("is_canonical", r.is_canonical, rules::required);
    v("signature_fingerprint", r.signature_fingerprint, rules::written_only_when_present);
}

struct ExactTwin {
    static constexpr std::string_view record_name = "ExactTwin";
    std::string name;
    std::vector<TwinLocation> locations;
    std::optional<float> signature_similarity;  // mean pair similarity of the fingerprints
    TwinClassification classification = TwinClassification::Duplicate;
    bool operator==(const ExactTwin&) const = default;
};
template <class V>
void describe(V& v, ExactTwin& r) {
    namespace rules = reports::rules;
    v("name", r.name, rules::required);
    v("locations", r.locations, rules::required);
    v("signature_similarity", r.signature_similarity, rules::written_only_when_present);
    v("classification", r.classification, rules::written_only);
}

// Groups in order of their first location (snapshot order), most locations
// first (stable). `recorded_roots`: the roots the paths are relative to
// (`recorded_root_of`); with none, no source line is read and no group is
// dropped as a comment.
std::vector<ExactTwin> find_exact_twins(const std::vector<snapshot::FileAnalysis>& files, bool include_tests,
                                        const std::vector<FrontendFramework>& frameworks,
                                        const std::vector<std::filesystem::path>& recorded_roots);

// The same on an export index already built from `files`.
std::vector<ExactTwin> find_exact_twins(const std::vector<snapshot::FileAnalysis>& files,
                                        const std::vector<ExportIndexEntry>& index,
                                        const std::vector<FrontendFramework>& frameworks,
                                        const std::vector<std::filesystem::path>& recorded_roots);

// Whether `path` contains "/<segment>/" or starts with "<segment>/".
bool has_dir_segment(std::string_view path, std::string_view segment);

// Whether an export named `name` in the file at `path` is one the framework's
// route files must have.
bool is_convention_export(FrontendFramework framework, std::string_view path, std::string_view name);

// The mean, over all pairs in order, of the pair similarity (1 for equal
// texts, else the Jaccard index of their "|"/","-separated tokens), in
// 32-bit arithmetic; nothing with fewer than two fingerprints.
std::optional<float> fingerprint_similarity(const std::vector<std::string>& fingerprints);

}  // namespace corv::analyzer::findings
