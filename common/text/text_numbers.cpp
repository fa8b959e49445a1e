/*
 * Numbers texts from 0 in order of first appearance, with an open-addressed table whose slots hold
 * a hash and a number that indexes `texts_`. The slot count is a power of two, so a mask replaces
 * the division, and at least half the slots stay empty, so every probe ends. Callers pass the hash
 * in, and must give equal texts equal hashes.
 */
#include "common/text/text_numbers.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace corv::text {

namespace {

std::uint64_t mix(std::uint64_t value) {
    value ^= value >> 32;
    value *= 0xd6e8feb86659fd93ULL;
    value ^= value >> 32;
    return value;
}

// Room for twice the count, rounded up to a power of two, at least 16: 100 gives 256.
std::size_t table_size_for(std::size_t count) { return std::bit_ceil(std::max<std::size_t>(16, count * 2)); }

}  // namespace

TextNumbers::TextNumbers(std::size_t expected) : slots_(table_size_for(expected)) { texts_.reserve(expected); }

// Eight bytes at a time: paths are short and hashed by the hundred thousand.
std::uint64_t TextNumbers::hash(std::string_view text) {
    std::uint64_t value = 0x9e3779b97f4a7c15ULL ^ text.size();
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        value = mix(value ^ word);
    }
    std::uint64_t tail = 0;
    // The unread bytes stay zero; the text's length in the seed tells "a" from "a" followed by a
    // zero byte.
    if (at < text.size()) std::memcpy(&tail, text.data() + at, text.size() - at);
    return mix(value ^ tail ^ (static_cast<std::uint64_t>(text.size() - at) << 56));
}

std::optional<std::uint32_t> TextNumbers::find(std::string_view text, std::uint64_t text_hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = text_hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        // Insertion takes the first empty slot on this same path, so meeting one proves the text
        // absent.
        if (slot.number == kEmpty) return std::nullopt;
        if (slot.hash == text_hash && texts_[slot.number] == text) return slot.number;
    }
}

std::uint32_t TextNumbers::number(std::string_view text, std::uint64_t text_hash) {
    // Grows before a slot is chosen, as growing moves them all: with 16 slots, the call that finds
    // eight texts held doubles the table.
    if ((texts_.size() + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = text_hash & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.number == kEmpty) {
            slot = {text_hash, static_cast<std::uint32_t>(texts_.size())};
            texts_.push_back(text);
            return slot.number;
        }
        if (slot.hash == text_hash && texts_[slot.number] == text) return slot.number;
    }
}

void TextNumbers::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.number == kEmpty) continue;
        // Places each slot by its stored hash, without reading texts; numbers do not change.
        std::size_t at = slot.hash & mask;
        while (slots_[at].number != kEmpty) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

}  // namespace corv::text
