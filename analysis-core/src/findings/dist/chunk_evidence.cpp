/*
 * Reads one source map into per-file sets of lines and name ids, then answers whether a chunk maps
 * a given line or name. Sources are resolved to snapshot files first, so that segments of foreign
 * code can be dropped while the mappings stream past. What remains is gathered per source and then
 * merged per file, because several sources may resolve to one file and one source to several. The
 * lookups use binary search and depend on those lists being sorted and unique. Roles are given
 * later, when the chunks can be compared.
 */
#include "findings/dist/chunk_evidence.h"

#include <algorithm>
#include <iterator>

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "findings/dist/source_map_reader.h"

namespace corv::analyzer::dist {

namespace {

std::string slash_text(const std::filesystem::path& path) { return paths::to_slash(paths::from_native(path)); }

// The map's file name is the label. A name that is empty, is a dot entry or is not valid UTF-8
// falls back to the whole path.
std::string chunk_label(const std::filesystem::path& map_path) {
    const std::filesystem::path name = map_path.filename();
    const std::string& last = name.native();
    if (last.empty() || last == "." || last == ".." || !text::is_valid_utf8(last)) return slash_text(map_path);
    return last;
}

constexpr std::int64_t kLargestLine = std::int64_t{1} << 31;

// Values gathered in any order with repeats: appended, then sorted and
// deduplicated whenever the list has doubled, so that it never holds more
// than twice its distinct values.
template <class T>
struct Gathered {
    std::vector<T> values;
    // Number of distinct values left by the last compaction; it sets when the next one runs.
    std::size_t compacted = 0;

    void add(T value) {
        // Cheap shortcut for runs of the same value; repeats further apart are removed by
        // compact().
        if (!values.empty() && values.back() == value) return;
        values.push_back(value);
        // The first compaction comes at 64 values. If 50 distinct ones remain, the next comes at
        // 100; if 10 remain, the floor of 32 puts it at 64 again.
        if (values.size() >= 2 * std::max<std::size_t>(compacted, 32)) compact();
    }
    void compact() {
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        compacted = values.size();
    }
};

// `from` (sorted, unique) into `into` (sorted, unique); taken over whole
// when `into` is still empty and `from` is not needed again.
template <class T>
void merge_into(std::vector<T>& into, std::vector<T>& from, bool last_use) {
    if (into.empty() && last_use) {
        into = std::move(from);
        return;
    }
    std::vector<T> merged;
    merged.reserve(into.size() + from.size());
    // set_union needs both inputs sorted, and keeps a value found in both just once, so the result
    // can be merged again.
    std::set_union(into.begin(), into.end(), from.begin(), from.end(), std::back_inserter(merged));
    into = std::move(merged);
}

}  // namespace

bool ChunkEvidence::maps_line(std::string_view file, std::int64_t line) const {
    if (line < 0 || line > kLargestLine) return false;
    const auto lines = mapped_lines.find(file);
    return lines != mapped_lines.end() &&
           std::binary_search(lines->second.begin(), lines->second.end(), static_cast<std::uint32_t>(line));
}

// Goes through the chunk's name ids: a name the map never lists fails at once, and otherwise its
// id is searched among those mapped for the file.
bool ChunkEvidence::maps_name(std::string_view file, const std::string& name) const {
    const auto id = name_ids.find(name);
    if (id == name_ids.end()) return false;
    const auto ids = mapped_names.find(file);
    return ids != mapped_names.end() && std::binary_search(ids->second.begin(), ids->second.end(), id->second);
}

Result<ChunkEvidence> analyze_source_map(const std::filesystem::path& map_path, SourceResolver& resolver,
                                         const std::unordered_set<std::string>& entry_points) {
    Result<SourceMap> read = read_source_map(map_path);
    if (!read) return read.take_error();
    SourceMap& map = *read;

    ChunkEvidence chunk;
    chunk.map_path = slash_text(map_path);
    chunk.label = chunk_label(map_path);
    // A name listed twice is one name.
    std::vector<std::uint32_t> name_id_of(map.names.size());
    // Translates the map's own name indexes to distinct ids: names a, b, a give ids 0, 1, 0.
    // try_emplace copies the key, so the string can still be moved into the list afterwards.
    for (std::size_t k = 0; k < map.names.size(); ++k) {
        const auto [at, added] =
            chunk.name_ids.try_emplace(map.names[k], static_cast<std::uint32_t>(chunk.names.size()));
        if (added) chunk.names.push_back(std::move(map.names[k]));
        name_id_of[k] = at->second;
    }
    // Sources that resolve to no file (package and runtime code) gather nothing.
    std::vector<const std::vector<std::string>*> files_of(map.sources.size());
    for (std::size_t i = 0; i < map.sources.size(); ++i) {
        const std::vector<std::string>& files = resolver.resolve(map.sources[i]);
        // The pointer is used after later sources have been resolved, so the resolver's results
        // must stay in place between calls.
        files_of[i] = &files;
        chunk.matched_files.insert(files.begin(), files.end());
    }
    std::vector<Gathered<std::uint32_t>> lines_of(map.sources.size());
    std::vector<Gathered<std::uint32_t>> names_of(map.sources.size());
    const auto source_count = static_cast<std::int64_t>(map.sources.size());
    const auto name_count = static_cast<std::int64_t>(name_id_of.size());
    map.for_each_segment([&](const MappingSegment& segment) {
        // Indexes come from the map file and may be absent, negative or past the end; such
        // segments are skipped rather than treated as errors.
        if (!segment.source_index || *segment.source_index < 0 || *segment.source_index >= source_count) return;
        const auto source = static_cast<std::size_t>(*segment.source_index);
        if (files_of[source]->empty()) return;
        // 64-bit, so that the largest 32-bit line still counts one up.
        if (segment.source_line && *segment.source_line >= -1) {
            lines_of[source].add(static_cast<std::uint32_t>(std::int64_t{*segment.source_line} + 1));
        }
        if (segment.name_index && *segment.name_index >= 0 && *segment.name_index < name_count) {
            names_of[source].add(name_id_of[static_cast<std::size_t>(*segment.name_index)]);
        }
    });
    for (std::size_t i = 0; i < map.sources.size(); ++i) {
        // The final compaction is required even for short lists, since add() may have left them
        // unsorted.
        lines_of[i].compact();
        names_of[i].compact();
        for (const std::string& file : *files_of[i]) {
            // The last file of a source may take the gathered list over; earlier ones need it
            // intact for the files that follow.
            const bool last_use = &file == &files_of[i]->back();
            // The emptiness check comes before operator[], which would otherwise create an entry
            // for a file without lines. Such an entry would raise the analysis level and make the
            // file look mapped in detail.
            if (!lines_of[i].values.empty()) merge_into(chunk.mapped_lines[file], lines_of[i].values, last_use);
            if (!names_of[i].values.empty()) merge_into(chunk.mapped_names[file], names_of[i].values, last_use);
        }
    }
    chunk.entrypoint_hits = static_cast<std::uint64_t>(std::count_if(
        chunk.matched_files.begin(), chunk.matched_files.end(),
        [&entry_points](std::string_view file) { return entry_points.contains(std::string(file)); }));
    // The best evidence in the chunk decides: a single file with a mapped name makes the whole
    // chunk Symbol.
    chunk.analysis_level = !chunk.mapped_names.empty()   ? DistAnalysisLevel::Symbol
                           : !chunk.mapped_lines.empty() ? DistAnalysisLevel::Line
                                                         : DistAnalysisLevel::File;
    return chunk;
}

// A lone chunk must be the boot chunk. Otherwise entry-point hits decide, and if no chunk has any,
// the chunk with the most matched files is taken, at lower confidence.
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
        // Ties share the role: without hits, chunks of 12, 12 and 3 files become two boot chunks
        // at Medium and one feature chunk at Low. If no chunk matched a file, none is boot.
        const bool boot = any_hits ? chunk.entrypoint_hits > 0 : most_files > 0 && chunk.matched_files.size() == most_files;
        chunk.role = boot ? ChunkRole::Boot : ChunkRole::Feature;
        chunk.role_confidence = any_hits ? (boot ? DistConfidence::High : DistConfidence::Medium)
                                         : (boot ? DistConfidence::Medium : DistConfidence::Low);
    }
}

}  // namespace corv::analyzer::dist
