// One source map condensed into the evidence the export verdicts work from:
// the snapshot files the chunk contains, the lines of them it maps, the
// identifier names it carries for them, its entry-point files; and, once
// every map is read, each chunk's role (boot or feature) with a confidence.
// The mappings are decoded straight into these sets, never into a list.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/error/result.h"
#include "findings/dist/source_resolution.h"
#include "reports/model/dist_records.h"

namespace corv::analyzer::dist {

enum class ChunkRole { Boot, Feature };
inline constexpr std::array<std::string_view, 2> chunk_role_names{"boot", "feature"};

using reports::DistAnalysisLevel;
using reports::DistConfidence;

// Lines and names are kept as sorted lists (lines 1-based; names as ids into
// the chunk's own list of distinct names): a large map's evidence then costs
// a few bytes per distinct fact, not a hash node. File keys view the paths of
// the resolver that built the chunk, which must outlive it.
struct ChunkEvidence {
    std::string map_path;  // as collected
    std::string label;
    std::unordered_set<std::string_view> matched_files;
    // Lines 0 to 2^31 (a source line of 2^31-1 counts one up); lines below 0
    // can match no export and are not kept.
    std::unordered_map<std::string_view, std::vector<std::uint32_t>> mapped_lines;
    std::unordered_map<std::string_view, std::vector<std::uint32_t>> mapped_names;
    std::vector<std::string> names;                          // distinct, in first-seen order
    std::unordered_map<std::string, std::uint32_t> name_ids;  // name -> index into `names`
    std::uint64_t entrypoint_hits = 0;
    ChunkRole role = ChunkRole::Feature;
    DistConfidence role_confidence = DistConfidence::Low;
    DistAnalysisLevel analysis_level = DistAnalysisLevel::File;

    bool maps_line(std::string_view file, std::int64_t line) const;
    bool maps_name(std::string_view file, const std::string& name) const;
};

// Reads the map and gathers its evidence; the reader's error comes back
// unchanged.
Result<ChunkEvidence> analyze_source_map(const std::filesystem::path& map_path, SourceResolver& resolver,
                                         const std::unordered_set<std::string>& entry_points);

// Sets every chunk's role and its confidence; called once all maps are read.
void assign_chunk_roles(std::vector<ChunkEvidence>& chunks);

}  // namespace corv::analyzer::dist
