// Header-only snapshot reading and the root orderings; see metadata_reader.h.
#include "snapshot/reader/metadata_reader.h"

#include <cstdint>

#include "snapshot/reader/record_reader.h"

namespace corv::snapshot {

namespace {

// Walks the segments between slashes. "/a/b" gives 3 (the leading slash, "a", "b"), "./a" gives 2,
// and "a//b/." also gives 2, since the empty segment and the later "." are passed over.
std::size_t count_components(std::string_view path) {
    std::size_t count = 0;
    if (!path.empty() && path.front() == '/') ++count;
    std::size_t start = 0;
    bool first_segment = true;
    // With `<=` an empty path or one ending in '/' gets a last pass over an empty segment, which
    // adds nothing; `end + 1` then passes the size and ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        // "." counts only as the path's first component ("./a").
        if (!segment.empty() && (segment != "." || first_segment)) ++count;
        first_segment = false;
        start = end + 1;
    }
    return count;
}

bool is_white_space(std::uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point whose encoding starts at `text[at]` and its length; a length
// of 0 for a byte that starts no well-formed sequence.
std::pair<std::uint32_t, std::size_t> decode_at(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || at + length > text.size()) return {0, 0};
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For
    // C2 A0 that leaves 2, and the loop makes it (2 << 6) | 0x20 = 0xA0, a no-break space.
    std::uint32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        c = (c << 6) | (next & 0x3F);
    }
    return {c, length};
}

// Narrows the view from both ends without copying, so the result points into the caller's text.
std::string_view trim_white_space(std::string_view text) {
    while (!text.empty()) {
        const auto [c, length] = decode_at(text, 0);
        if (length == 0 || !is_white_space(c)) break;
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        // Backs up over at most three continuation bytes to find where the last code point starts.
        std::size_t start = text.size() - 1;
        while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        const auto [c, length] = decode_at(text, start);
        // The decoded length must reach exactly to the end of the text; a stray continuation byte
        // fails this and stops the trimming, so malformed bytes are kept.
        if (length != text.size() - start || !is_white_space(c)) break;
        text.remove_suffix(length);
    }
    return text;
}

}  // namespace

Result<SnapshotMetadata> read_metadata_envelope(std::string_view bytes) {
    SnapshotMetadataEnvelope envelope;
    json::ReadError error;
    if (reading::read_document(bytes, envelope, error, reading::RecordForms::object_only)) {
        // The explicit move is needed because a member of a local is not moved implicitly on
        // return.
        return std::move(envelope.metadata);
    }
    return Error::custom(ErrorKind::InvalidData, json::render_read_error(error));
}

std::strong_ordering compare_path_depth(std::string_view left, std::string_view right) {
    if (const auto order = count_components(left) <=> count_components(right); order != 0) return order;
    if (const auto order = left.size() <=> right.size(); order != 0) return order;
    // Equal only for identical texts, so two different paths never tie.
    return left.compare(right) <=> 0;
}

std::string pick_shallowest_root(std::string_view current, const std::vector<std::string>& candidates) {
    // Views either `current` or part of a candidate, both of which outlive the loop; the copy is
    // made once, on return. An empty `current` has no components, so no candidate replaces it.
    std::string_view best = current;
    for (const std::string& candidate : candidates) {
        const std::string_view trimmed = trim_white_space(candidate);
        if (trimmed.empty()) continue;
        if (compare_path_depth(trimmed, best) < 0) best = trimmed;
    }
    return std::string(best);
}

}  // namespace corv::snapshot
