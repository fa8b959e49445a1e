// Whether two short texts are equal, compared inline a word at a time: for
// the keys and names that hash tables compare by the hundred thousand, where
// a library call costs more than the compare itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace corv::text {

// Whether `size` bytes at `a` and at `b` are the same. A text of eight bytes
// or more is read in words, its last word from its end (overlapping the one
// before); a shorter one in two overlapping half words, or byte by byte.
inline bool same_bytes(const char* a, const char* b, std::size_t size) {
    const auto word = [](const char* at) {
        std::uint64_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    const auto half = [](const char* at) {
        std::uint32_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8) {
            if (word(a + at) != word(b + at)) return false;
        }
        return word(a + size - 8) == word(b + size - 8);
    }
    if (size >= 4) return half(a) == half(b) && half(a + size - 4) == half(b + size - 4);
    for (std::size_t at = 0; at < size; ++at) {
        if (a[at] != b[at]) return false;
    }
    return true;
}

inline bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && same_bytes(a.data(), b.data(), a.size());
}

}  // namespace corv::text
