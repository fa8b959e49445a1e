// Paging of long result lists: the page that starts at an offset, and the
// opaque cursor naming the snapshot, the list and the offset of the next
// page (base64url, no padding, of compact {"s":…,"o":…,"k":…}). The server
// keeps nothing between pages; a cursor is checked against the current
// snapshot identity and the list it is used for.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "snapshot/record_support.h"

namespace corv::lsp::protocol {

struct CursorState {
    std::string s;  // snapshot identity
    std::uint64_t o = 0;
    std::string k;  // bucket key
};

template <class Item>
struct Page {
    static constexpr std::string_view record_name = "Page";
    std::vector<Item> data;
    std::uint32_t chunk = 0;
    std::uint32_t total_chunks = 1;
    std::optional<std::string> next_cursor;
};
// A page as results write it: `next_cursor` always present, null on the last.
template <class V, class Item>
void describe(V& v, Page<Item>& r) {
    v("chunk", r.chunk, snapshot::rules::required_u32);
    v("total_chunks", r.total_chunks, snapshot::rules::required_u32);
    v("next_cursor", r.next_cursor, snapshot::rules::nullable);
    v("data", r.data, snapshot::rules::required);
}

// The refusal text of a returned cursor (after the request's own prefix).
struct CursorError {
    std::string message;
};

inline constexpr std::uint64_t kMaxPageSize = 500;

// 0 pages by one item, anything above 500 by 500.
std::uint64_t bounded_page_size(std::uint64_t requested);

std::string encode_cursor_token(const CursorState& state);

// Checks in order: base64, the state's JSON, the identity, the key.
Result<CursorState, CursorError> decode_page_cursor(std::string_view token, std::string_view identity,
                                                    std::string_view expected_key);

// The same for a request with several lists: the key must be one of
// `keys`, which the refusal names joined by "|".
Result<CursorState, CursorError> decode_page_cursor(std::string_view token, std::string_view identity,
                                                    std::span<const std::string_view> keys);

namespace detail {

// Offsets of crafted cursors may be near 2^64: the sum and the page index
// saturate instead of wrapping.
inline std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}
inline std::uint32_t saturating_u32(std::uint64_t value) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace detail

template <class Item>
Page<Item> encode_page_cursor(std::span<const Item> items, std::uint64_t offset, std::uint64_t requested_size,
                              std::string_view identity, std::string_view key) {
    const std::uint64_t size = bounded_page_size(requested_size);
    const std::uint64_t n = items.size();
    const std::uint64_t end = detail::saturating_add(offset, size);
    const std::uint64_t stop = std::min(n, end);
    Page<Item> page;
    if (offset < n) page.data.assign(items.begin() + offset, items.begin() + stop);
    page.total_chunks = n == 0 ? 1 : detail::saturating_u32((n + size - 1) / size);
    page.chunk = detail::saturating_u32(offset / size);
    if (end < n) page.next_cursor = encode_cursor_token({std::string(identity), end, std::string(key)});
    return page;
}

}  // namespace corv::lsp::protocol
