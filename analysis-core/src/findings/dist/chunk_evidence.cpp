#include "findings/dist/chunk_evidence.h"

#include <algorithm>

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "findings/dist/source_map_reader.h"

namespace corv::analyzer::dist {

namespace {

std::string slash_text(const std::filesystem::path& path) { return paths::to_slash(paths::from_native(path)); }

std::string chunk_label(const std::filesystem::path& map_path) {
    const std::filesystem::path name = map_path.filename();
    const std::string& last = name.native();
    if (last.empty() || last == "." || last == ".." || !text::is_valid_utf8(last)) return slash_text(map_path);
    return last;
}

// What one source gathers over the segments, before it is handed to its files.
struct SourceEvidence {
    std::unordered_set<std::int64_t> lines;
    std::unordered_set<std::int32_t> names;
};

}  // namespace

Result<ChunkEvidence> analyze_source_map(const std::filesystem::path& map_path, SourceResolver& resolver,
                                         const std::unordered_set<std::string>& entry_points) {
    Result<SourceMap> read = read_source_map(map_path);
    if (!read) return read.take_error();
    const SourceMap& map = *read;

    ChunkEvidence chunk;
    chunk.map_path = slash_text(map_path);
    chunk.label = chunk_label(map_path);
    // Sources that resolve to no file (package and runtime code) gather nothing.
    std::vector<const std::vector<std::string>*> files_of(map.sources.size());
    std::vector<SourceEvidence> evidence(map.sources.size());
    for (std::size_t i = 0; i < map.sources.size(); ++i) {
        const std::vector<std::string>& files = resolver.resolve(map.sources[i]);
        files_of[i] = &files;
        chunk.matched_files.insert(files.begin(), files.end());
    }
    const auto source_count = static_cast<std::int64_t>(map.sources.size());
    const auto name_count = static_cast<std::int64_t>(map.names.size());
    map.for_each_segment([&](const MappingSegment& segment) {
        if (!segment.source_index || *segment.source_index < 0 || *segment.source_index >= source_count) return;
        const auto source = static_cast<std::size_t>(*segment.source_index);
        if (files_of[source]->empty()) return;
        // 64-bit, so that the largest 32-bit line still counts one up.
        if (segment.source_line) evidence[source].lines.insert(std::int64_t{*segment.source_line} + 1);
        if (segment.name_index && *segment.name_index >= 0 && *segment.name_index < name_count) {
            evidence[source].names.insert(*segment.name_index);
        }
    });
    for (std::size_t i = 0; i < map.sources.size(); ++i) {
        for (const std::string& file : *files_of[i]) {
            if (!evidence[i].lines.empty()) {
                std::unordered_set<std::int64_t>& lines = chunk.mapped_lines[file];
                // Most sources name one file: hand their set over instead of copying it.
                if (lines.empty() && &file == &files_of[i]->back()) {
                    lines = std::move(evidence[i].lines);
                } else {
                    lines.insert(evidence[i].lines.begin(), evidence[i].lines.end());
                }
            }
            if (evidence[i].names.empty()) continue;
            std::unordered_set<std::string>& names = chunk.mapped_names[file];
            for (std::int32_t name : evidence[i].names) names.insert(map.names[static_cast<std::size_t>(name)]);
        }
    }
    chunk.entrypoint_hits = static_cast<std::uint64_t>(std::count_if(
        chunk.matched_files.begin(), chunk.matched_files.end(),
        [&entry_points](const std::string& file) { return entry_points.contains(file); }));
    chunk.analysis_level = !chunk.mapped_names.empty()   ? DistAnalysisLevel::Symbol
                           : !chunk.mapped_lines.empty() ? DistAnalysisLevel::Line
                                                         : DistAnalysisLevel::File;
    return chunk;
}

void assign_chunk_roles(std::vector<ChunkEvidence>& chunks) {
    if (chunks.size() == 1) {
        chunks.front().role = ChunkRole::Boot;
        chunks.front().role_confidence = DistConfidence::High;
        return;
    }
    const bool any_hits = std::any_of(chunks.begin(), chunks.end(),
                                      [](const ChunkEvidence& chunk) { return chunk.entrypoint_hits > 0; });
    std::size_t most_files = 0;
    for (const ChunkEvidence& chunk : chunks) most_files = std::max(most_files, chunk.matched_files.size());
    for (ChunkEvidence& chunk : chunks) {
        const bool boot = any_hits ? chunk.entrypoint_hits > 0 : most_files > 0 && chunk.matched_files.size() == most_files;
        chunk.role = boot ? ChunkRole::Boot : ChunkRole::Feature;
        chunk.role_confidence = any_hits ? (boot ? DistConfidence::High : DistConfidence::Medium)
                                         : (boot ? DistConfidence::Medium : DistConfidence::Low);
    }
}

}  // namespace corv::analyzer::dist
