// The verdict on one export against every chunk: where it is present (by a
// mapped line near its own, by its name, or only by its file), who imports
// its file statically or dynamically, and from that its candidate class,
// confidence, rank and notes. Also which exports count at all.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "findings/dist/chunk_evidence.h"
#include "reports/model/dist_records.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::dist {

using ImporterMap = std::unordered_map<std::string, std::vector<std::string>>;  // target -> sorted importers

struct Importers {
    ImporterMap static_importers;
    ImporterMap dynamic_importers;
};

bool is_dist_test_file(const snapshot::FileAnalysis& file);
bool is_countable_export(const snapshot::FileAnalysis& file, const snapshot::ExportSymbol& symbol);

// Importers of every target the imports and dynamic imports of the
// non-test files resolve to.
Importers collect_importers(const std::vector<snapshot::FileAnalysis>& files, SourceResolver& resolver);

// The candidate the export makes, if any.
std::optional<reports::DistCandidate> classify_dist_export(const snapshot::FileAnalysis& file,
                                                           const snapshot::ExportSymbol& symbol,
                                                           const std::vector<ChunkEvidence>& chunks,
                                                           const Importers& importers);

// Class weight + confidence (low 0, medium 1, high 2) + 1.
std::uint64_t candidate_rank(reports::DistCandidateClass candidate_class, reports::DistConfidence confidence);

}  // namespace corv::analyzer::dist
