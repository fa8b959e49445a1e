// Engine strings for recurring short texts, for building engine values:
// snapshot records repeat names, kinds and code lines over and over, mostly
// close together (a file's names, a line's several symbols), and each repeat
// handed out as a new reference to one string saves an allocation and its
// memory. A small table remembers the texts seen last (a text takes the
// place of the one whose slot it falls in), so a lookup stays in the cache.
// The engine copies a string before changing it, so the sharing never shows
// in a filter's outputs. Not for use by two threads at once: engine
// reference counts are plain integers.
#pragma once

extern "C" {
#include <jv.h>
}

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corv::analyzer {

class SharedTexts {
public:
    SharedTexts() = default;
    ~SharedTexts();
    SharedTexts(const SharedTexts&) = delete;
    SharedTexts& operator=(const SharedTexts&) = delete;

    // A new reference to an engine string of `text` (at most INT_MAX bytes).
    jv shared(std::string_view text);

private:
    // An empty slot has no data.
    struct Slot {
        const char* data = nullptr;
        std::uint32_t size = 0;
        std::uint32_t check = 0;
        jv value{};
    };

    static constexpr std::size_t kSlots = 1024;
    std::array<Slot, kSlots> slots_{};
};

}  // namespace corv::analyzer
