// The report's twins block: exported symbols nothing imports (dead parrots),
// names exported from several files (exact twins) and the barrel findings.
// The analysis side writes a few members for its other readers that the
// report's views skip (a parrot's importer count, a twin's similarity and
// classification, a location's signature fingerprint), and the views read a
// parrot's test flag that the analysis side never writes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reports/model/report_rules.h"

namespace corv::reports {

struct DeadParrot {
    static constexpr std::string_view record_name = "DeadParrot";
    std::string name;
    std::string kind;
    std::string file_path;
    std::uint64_t line = 0;
    std::uint64_t import_count = 0;  // always 0 for a dead parrot
    bool is_test = false;
    bool operator==(const DeadParrot&) const = default;
};
template <class V>
void describe(V& v, DeadParrot& r) {
    v("name", r.name, rules::required);
    v("kind", r.kind, rules::required);
    v("file_path", r.file_path, rules::required);
    v("line", r.line, rules::required);
    v("import_count", r.import_count, rules::written_only);
    v("is_test", r.is_test, rules::read_only);
}

struct TwinLocation {
    static constexpr std::string_view record_name = "TwinLocation";
    std::string file_path;
    std::uint64_t line = 0;
    std::string kind;
    std::uint64_t import_count = 0;
    bool is_canonical = false;
    std::optional<std::string> signature_fingerprint;
    bool operator==(const TwinLocation&) const = default;
};
template <class V>
void describe(V& v, TwinLocation& r) {
    v("file_path", r.file_path, rules::required);
    v("line", r.line, rules::required);
    v("kind", r.kind, rules::required);
    v("import_count", r.import_count, rules::required);
    v("is_canonical", r.is_canonical, rules::required);
    v("signature_fingerprint", r.signature_fingerprint, rules::written_only_when_present);
}

enum class TwinClassification { Duplicate, Namesake, Mirror };
inline constexpr std::array<std::string_view, 3> twin_classification_names{"duplicate", "namesake", "mirror"};
constexpr const std::array<std::string_view, 3>& enum_names(TwinClassification) { return twin_classification_names; }

struct ExactTwin {
    static constexpr std::string_view record_name = "ExactTwin";
    std::string name;
    std::vector<TwinLocation> locations;
    std::optional<float> signature_similarity;
    TwinClassification classification = TwinClassification::Duplicate;
    bool operator==(const ExactTwin&) const = default;
};
template <class V>
void describe(V& v, ExactTwin& r) {
    v("name", r.name, rules::required);
    v("locations", r.locations, rules::required);
    v("signature_similarity", r.signature_similarity, rules::written_only_when_present);
    v("classification", r.classification, rules::written_only);
}

struct MissingBarrel {
    static constexpr std::string_view record_name = "MissingBarrel";
    std::string directory;
    std::uint64_t file_count = 0;
    std::uint64_t external_import_count = 0;
    bool operator==(const MissingBarrel&) const = default;
};
template <class V>
void describe(V& v, MissingBarrel& r) {
    v("directory", r.directory, rules::required);
    v("file_count", r.file_count, rules::required);
    v("external_import_count", r.external_import_count, rules::required);
}

struct ReexportChain {
    static constexpr std::string_view record_name = "ReexportChain";
    std::string symbol;
    std::vector<std::string> chain;  // in chain order
    std::uint64_t depth = 0;         // one less than the paths in `chain`
    bool operator==(const ReexportChain&) const = default;
};
template <class V>
void describe(V& v, ReexportChain& r) {
    v("symbol", r.symbol, rules::required);
    v("chain", r.chain, rules::required);
    v("depth", r.depth, rules::required);
}

struct InconsistentImport {
    static constexpr std::string_view record_name = "InconsistentImport";
    std::string symbol;
    std::string canonical_path;
    std::vector<std::pair<std::string, std::uint64_t>> alternative_paths;  // (path, uses), most used first
    bool operator==(const InconsistentImport&) const = default;
};
template <class V>
void describe(V& v, InconsistentImport& r) {
    v("symbol", r.symbol, rules::required);
    v("canonical_path", r.canonical_path, rules::required);
    v("alternative_paths", r.alternative_paths, rules::required);
}

struct BarrelChaos {
    static constexpr std::string_view record_name = "BarrelChaos";
    std::vector<MissingBarrel> missing_barrels;
    std::vector<ReexportChain> deep_chains;
    std::vector<InconsistentImport> inconsistent_paths;
    bool operator==(const BarrelChaos&) const = default;
};
template <class V>
void describe(V& v, BarrelChaos& r) {
    v("missing_barrels", r.missing_barrels, rules::required);
    v("deep_chains", r.deep_chains, rules::required);
    v("inconsistent_paths", r.inconsistent_paths, rules::required);
}

struct TwinsData {
    static constexpr std::string_view record_name = "TwinsData";
    std::vector<DeadParrot> dead_parrots;
    std::vector<ExactTwin> exact_twins;
    BarrelChaos barrel_chaos;
    bool operator==(const TwinsData&) const = default;
};
template <class V>
void describe(V& v, TwinsData& r) {
    v("dead_parrots", r.dead_parrots, rules::required);
    v("exact_twins", r.exact_twins, rules::required);
    v("barrel_chaos", r.barrel_chaos, rules::required);
}

}  // namespace corv::reports
