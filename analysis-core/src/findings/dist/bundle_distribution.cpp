/*
 * Turns source maps and a snapshot into one distribution report, in phases that build on each
 * other. Readable maps become chunk evidence through one shared resolver; roles follow once all
 * chunks exist, because they come from comparing the chunks; then the countable exports are
 * classified against chunks and importers. Dead exports, totals, percentages and per-file rows are
 * derived last, from the ranked candidates. The chunks hold views into the resolver's paths, so
 * the resolver has to live as long as they do.
 */
#include "findings/dist/bundle_distribution.h"

#include <algorithm>
#include <unordered_set>

#include "common/paths/paths.h"
#include "findings/dist/chunk_evidence.h"
#include "findings/dist/export_classification.h"
#include "findings/dist/source_resolution.h"

namespace corv::analyzer::dist {

namespace {

using reports::DistCandidate;
using reports::DistCandidateClass;
using reports::DistReport;

// Joins two sources of entry points, the snapshot's metadata and the files' own markers; the set
// drops paths named by both. Paths are compared exactly when chunks count their entry-point hits.
std::unordered_set<std::string> entry_point_set(const snapshot::Snapshot& snapshot) {
    std::unordered_set<std::string> entries;
    for (const snapshot::EntrypointSummary& entry : snapshot.metadata.entrypoints) entries.insert(entry.path);
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        if (!file.entry_points.empty()) entries.insert(file.path);
    }
    return entries;
}

// Needs at least one chunk because it reads the front. Two Symbol chunks give Symbol, while one
// Symbol and one Line chunk give Mixed, which also leaves the report's symbolLevel false.
DistAnalysisLevel report_level(const std::vector<ChunkEvidence>& chunks) {
    const DistAnalysisLevel first = chunks.front().analysis_level;
    const bool shared = std::all_of(chunks.begin(), chunks.end(),
                                    [first](const ChunkEvidence& chunk) { return chunk.analysis_level == first; });
    return shared ? first : DistAnalysisLevel::Mixed;
}

// Highest rank first, then higher confidence, then file and name ascending. The stable sort keeps
// snapshot order for exports that tie on all four, such as two of the same name in one file.
void rank_candidates(std::vector<DistCandidate>& candidates) {
    std::stable_sort(candidates.begin(), candidates.end(), [](const DistCandidate& a, const DistCandidate& b) {
        if (a.rank != b.rank) return a.rank > b.rank;
        if (a.confidence != b.confidence) return a.confidence > b.confidence;
        if (a.file != b.file) return a.file < b.file;
        return a.name < b.name;
    });
}

// Only files with at least one dead export get a row. With 5 countable exports and 2 dead, a row
// shows 3 bundled and "partially-shaken"; with 2 of 2 dead it shows 0 and "fully-shaken".
std::vector<reports::DistFileImpact> impacted_files(const std::vector<reports::DistDeadExport>& dead,
                                                    const std::unordered_map<std::string, std::uint64_t>& countable) {
    std::unordered_map<std::string, std::uint64_t> dead_per_file;
    for (const reports::DistDeadExport& entry : dead) ++dead_per_file[entry.file];
    std::vector<reports::DistFileImpact> rows;
    for (const auto& [file, shaken] : dead_per_file) {
        const auto total = countable.find(file);
        const std::uint64_t exports = total == countable.end() ? 0 : total->second;
        rows.push_back({.file = file,
                        .sourceExports = exports,
                        .bundledExports = exports > shaken ? exports - shaken : 0,
                        .treeShakenExports = shaken,
                        .status = shaken < exports ? "partially-shaken" : "fully-shaken"});
    }
    // The rows come out of an unordered map, so this sort is what makes the report's order
    // repeatable. Each file has one row, so the path settles every tie.
    std::sort(rows.begin(), rows.end(), [](const reports::DistFileImpact& a, const reports::DistFileImpact& b) {
        if (a.treeShakenExports != b.treeShakenExports) return a.treeShakenExports > b.treeShakenExports;
        return a.file < b.file;
    });
    return rows;
}

reports::DistChunk chunk_record(const ChunkEvidence& chunk) {
    return {.path = chunk.map_path,
            .label = chunk.label,
            .role = std::string(chunk_role_names[static_cast<std::size_t>(chunk.role)]),
            .roleConfidence = chunk.role_confidence,
            .analysisLevel = chunk.analysis_level,
            .matchedSources = chunk.matched_files.size(),
            .entrypointHits = chunk.entrypoint_hits};
}

}  // namespace

// Doubling both sides keeps the rounding in integers: 1 of 8 is (200 + 8) / 16 = 13, and 1 of 3 is
// (200 + 3) / 6 = 33. The product part * 200 has to fit in 64 bits.
std::uint64_t whole_percent(std::uint64_t part, std::uint64_t whole) {
    if (whole == 0) return 0;
    return (part * 200 + whole) / (whole * 2);
}

Result<DistReport> analyze_bundle_distribution(const DistInputs& inputs, const snapshot::Snapshot& snapshot) {
    const DistFileIndex index = build_dist_file_index(snapshot.files);
    // Declared before the chunks so that it is destroyed after them; their file keys point into
    // it.
    SourceResolver resolver(index);
    const std::unordered_set<std::string> entries = entry_point_set(snapshot);
    std::vector<ChunkEvidence> chunks;
    chunks.reserve(inputs.source_maps.size());
    // Points into inputs.source_maps and grows in step with the chunks, so a map that was left out
    // is missing from both the map count and the path list.
    std::vector<const std::filesystem::path*> read_maps;
    for (const std::filesystem::path& map : inputs.source_maps) {
        Result<ChunkEvidence> chunk = analyze_source_map(map, resolver, entries);
        if (!chunk) {
            if (inputs.leave_out_unreadable && inputs.leave_out_unreadable(map, chunk.error())) continue;
            return chunk.take_error();
        }
        chunks.push_back(std::move(*chunk));
        read_maps.push_back(&map);
    }
    // all_of is true for an empty list, so a run whose maps were all left out ends here too. That
    // guarantees report_level a first chunk.
    if (std::all_of(chunks.begin(), chunks.end(), [](const ChunkEvidence& chunk) { return chunk.matched_files.empty(); })) {
        return Error::custom(ErrorKind::Other, "No source map sources matched files under " + inputs.src_dir);
    }
    // Has to come before classification, which reads each chunk's role and role confidence.
    assign_chunk_roles(chunks);
    const Importers importers = collect_importers(snapshot.files, resolver);

    DistReport report;
    std::unordered_map<std::string, std::uint64_t> countable;
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            // Exports skipped here stay out of the totals and the per-file counts as well, so both
            // percentages share one base.
            if (!is_countable_export(file, symbol)) continue;
            ++report.sourceExports;
            ++countable[file.path];
            if (std::optional<DistCandidate> candidate = classify_dist_export(file, symbol, chunks, importers)) {
                report.candidates.push_back(std::move(*candidate));
            }
        }
    }
    rank_candidates(report.candidates);

    // Runs after ranking, so the dead exports inherit the ranked order.
    for (const DistCandidate& candidate : report.candidates) {
        ++report.candidateCounts[std::string(reports::dist_candidate_class_names[static_cast<std::size_t>(
            candidate.candidateClass)])];
        if (candidate.candidateClass != DistCandidateClass::DeadInAllChunks) continue;
        report.deadExports.push_back({candidate.file, candidate.line, candidate.name, candidate.kind});
    }
    report.srcDir = inputs.src_dir;
    for (const std::filesystem::path* map : read_maps) {
        report.sourceMapPaths.push_back(paths::to_slash(paths::from_native(*map)));
    }
    report.sourceMaps = read_maps.size();
    report.treeShakenExports = report.deadExports.size();
    report.bundledExports =
        report.sourceExports > report.treeShakenExports ? report.sourceExports - report.treeShakenExports : 0;
    // The two percentages are rounded separately and can add up to 101: 1 dead of 8 gives 13 and
    // 88.
    report.treeShakenPct = whole_percent(report.treeShakenExports, report.sourceExports);
    report.coveragePct = whole_percent(report.bundledExports, report.sourceExports);
    report.reduction = std::to_string(report.treeShakenPct) + "%";
    report.analysisLevel = report_level(chunks);
    report.symbolLevel = report.analysisLevel == DistAnalysisLevel::Symbol;
    report.impactedFiles = impacted_files(report.deadExports, countable);
    for (const ChunkEvidence& chunk : chunks) report.chunks.push_back(chunk_record(chunk));
    return report;
}

}  // namespace corv::analyzer::dist
