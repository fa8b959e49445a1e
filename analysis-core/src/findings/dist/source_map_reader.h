// Reading one revision-3 source map: its `sources` (normalised, joined with
// `sourceRoot`), its `names` and its `mappings`, decoded segment by segment.
// A map is outside input that can be huge: the file is mapped, not copied;
// every other member (`sourcesContent` above all) is skipped without being
// held, and the pages already passed are given back, so its memory stays
// flat whatever the file's size. Nothing here opens a path named inside a map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "platform/mapped_file.h"

namespace corv::analyzer::dist {

// One decoded segment. Totals wrap as 32-bit integers, as bundlers write them.
struct MappingSegment {
    std::uint64_t generated_line = 0;
    std::int32_t generated_column = 0;
    std::optional<std::int32_t> source_index;
    std::optional<std::int32_t> source_line;
    std::optional<std::int32_t> source_column;
    std::optional<std::int32_t> name_index;
    bool operator==(const MappingSegment&) const = default;
};

// A read map. `mappings()` stays valid while the map lives; decoding it
// again reads the file's pages again.
class SourceMap {
public:
    std::vector<std::string> sources;  // normalised, one per `sources` element
    std::vector<std::string> names;

    std::string_view mappings() const;
    // Decodes the mappings, handing each segment to `on_segment`; the pages
    // decoded are given back as it goes.
    template <class OnSegment>
    void for_each_segment(OnSegment&& on_segment) const;

private:
    friend Result<SourceMap> read_source_map(const std::filesystem::path& path);
    platform::MappedFile file_;
    std::size_t mappings_offset_ = 0;  // into the file, when held there
    std::size_t mappings_size_ = 0;
    std::optional<std::string> mappings_copy_;  // when the text had escapes
};

// Errors are the command's own texts: "Failed to read source map: {}",
// "Failed to parse source map JSON: {}" (with line and column),
// "Unsupported source map version: {}".
Result<SourceMap> read_source_map(const std::filesystem::path& path);

// Decodes `text` in one pass; `on_passed(offset)` is told the offset of every
// separator passed, for callers that release what lies behind.
template <class OnSegment, class OnPassed>
void decode_mappings(std::string_view text, OnSegment&& on_segment, OnPassed&& on_passed);
template <class OnSegment>
void decode_mappings(std::string_view text, OnSegment&& on_segment) {
    decode_mappings(text, on_segment, [](std::size_t) {});
}

// Query and fragment cut, backslashes to "/", one bundler scheme prefix of
// each kind removed, leading "./" removed.
std::string normalize_source_path(std::string_view text);
// `root` without its trailing "/", one "/", `source` without leading "./".
std::string join_source_root(std::string_view root, std::string_view source);

namespace detail {

// One base64 VLQ field from `pos`; nothing when a character outside the
// alphabet is met (`pos` then stands on it) or the piece ends inside it.
std::optional<std::int32_t> decode_vlq_field(std::string_view piece, std::size_t& pos);
void decode_segment(std::string_view piece, std::uint64_t line, std::int32_t& column, std::int32_t (&totals)[4],
                    std::optional<MappingSegment>& out);

}  // namespace detail

template <class OnSegment, class OnPassed>
void decode_mappings(std::string_view text, OnSegment&& on_segment, OnPassed&& on_passed) {
    std::int32_t totals[4] = {0, 0, 0, 0};
    std::uint64_t line = 0;
    std::int32_t column = 0;
    std::size_t start = 0;
    std::optional<MappingSegment> segment;
    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
        const bool at_end = pos == text.size();
        const char c = at_end ? ';' : text[pos];
        if (c != ';' && c != ',') continue;
        if (pos > start) {
            detail::decode_segment(text.substr(start, pos - start), line, column, totals, segment);
            if (segment) on_segment(*segment);
        }
        start = pos + 1;
        if (c == ';' && !at_end) {
            ++line;
            column = 0;
        }
        on_passed(pos);
    }
}

template <class OnSegment>
void SourceMap::for_each_segment(OnSegment&& on_segment) const {
    if (mappings_copy_) {
        decode_mappings(*mappings_copy_, on_segment);
        return;
    }
    constexpr std::size_t kReleaseStep = std::size_t{1} << 22;
    std::size_t released = 0;
    decode_mappings(mappings(), on_segment, [&](std::size_t offset) {
        if (offset - released < kReleaseStep) return;
        file_.release(mappings_offset_ + released, mappings_offset_ + offset);
        released = offset;
    });
    file_.release(mappings_offset_ + released, mappings_offset_ + mappings_size_);
}

}  // namespace corv::analyzer::dist
