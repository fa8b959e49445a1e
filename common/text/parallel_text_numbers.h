// Numbers for many texts given by index, the same a `TextNumbers` would give
// them one after the other (in order of first appearance), worked out on
// every core: the texts are hashed a run at a time, then numbered in tables
// split by hash, each table on its own thread. For indexes over hundreds of
// thousands of texts scattered in memory, where hashing and comparing them
// is most of the work. The tables are kept, so that a text can be looked up.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "common/text/text_numbers.h"

namespace corv::text {

// A text with its hash, worked out where the text was met: equal texts have
// equal hashes, and the hash's top bits pick a text's table.
struct HashedText {
    std::string_view text;
    std::uint64_t hash = 0;
};

class ParallelTextNumbers {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    std::vector<std::uint32_t> numbers;  // by index: the text's number, kNone where there is no text
    std::vector<std::size_t> first;      // by number: the index where the text first appears

    // The number of `text` when some index has it. Lookups may run on
    // several threads at once.
    std::optional<std::uint32_t> find(std::string_view text) const;

private:
    friend ParallelTextNumbers number_in_parallel(
        std::size_t count, const std::function<std::optional<std::string_view>(std::size_t)>& text_of);

    std::vector<TextNumbers> tables_;                // by the hash's top bits, each with numbers of its own
    std::vector<std::vector<std::uint32_t>> joined_; // by table, by its own number: the number
};

// `text_of(i)` for every i below `count` (none: the index takes no number);
// it is called once per index, on several threads at once. The texts must
// outlive the result.
ParallelTextNumbers number_in_parallel(std::size_t count,
                                       const std::function<std::optional<std::string_view>(std::size_t)>& text_of);

// The indexes of each text met at two or more indexes, ascending, the texts
// in order of their first index; `hashed_text_of` as above, each text with
// its hash known already, so that a text is read only where its hash meets
// another's. Unequal texts of one hash stay apart.
std::vector<std::vector<std::size_t>> repeated_texts_in_parallel(
    std::size_t count, const std::function<std::optional<HashedText>(std::size_t)>& hashed_text_of);

}  // namespace corv::text
