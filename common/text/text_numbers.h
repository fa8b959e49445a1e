// Numbers for distinct texts, in the order they are first met, kept in one
// open-addressing table of views (the texts must outlive it). Built for
// indexes over many paths: no allocation per text, and a text's hash can be
// worked out ahead (on other threads) and handed in. Lookups may run on
// several threads at once while nothing is numbered.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace corv::text {

class TextNumbers {
public:
    explicit TextNumbers(std::size_t expected = 0);

    static std::uint64_t hash(std::string_view text);

    // The number of `text`, numbering it when new.
    std::uint32_t number(std::string_view text) { return number(text, hash(text)); }
    std::uint32_t number(std::string_view text, std::uint64_t text_hash);

    std::optional<std::uint32_t> find(std::string_view text) const { return find(text, hash(text)); }
    std::optional<std::uint32_t> find(std::string_view text, std::uint64_t text_hash) const;

    std::size_t size() const { return texts_.size(); }
    std::string_view text(std::uint32_t number) const { return texts_[number]; }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t number = kEmpty;
    };
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    void grow();

    std::vector<Slot> slots_;
    std::vector<std::string_view> texts_;
};

}  // namespace corv::text
