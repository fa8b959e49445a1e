// A word looked for in whole source files, many times over: the search skips
// along the word's least common byte in source code instead of its first one.
// A word like "new" or "useEffect" starts with a lowercase letter that a file
// holds every few bytes, each hit a comparison; its "w" or "E" comes rarely,
// so memchr passes over most of the text at once. The answers are those of
// `text.find(word)`; only the speed differs.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace corv::text {

class Needle {
public:
    constexpr explicit Needle(std::string_view word) : word_(word), anchor_(rarest_byte(word)) {}

    constexpr std::string_view word() const { return word_; }

    // Whether the word occurs in `text` (an empty word occurs everywhere).
    bool in(std::string_view text) const {
        if (word_.size() > text.size()) return false;
        if (word_.empty()) return true;
        const char anchor = word_[anchor_];
        // Where the anchor byte of an occurrence can be: its word must fit.
        const char* next = text.data() + anchor_;
        const char* const end = text.data() + (text.size() - word_.size()) + anchor_ + 1;
        while (next < end) {
            const auto* hit = static_cast<const char*>(std::memchr(next, anchor, static_cast<std::size_t>(end - next)));
            if (hit == nullptr) return false;
            if (std::memcmp(hit - anchor_, word_.data(), word_.size()) == 0) return true;
            next = hit + 1;
        }
        return false;
    }

private:
    // The bytes most frequent in source code, the most frequent first; every
    // byte not listed is rarer than all of them.
    static constexpr std::string_view kCommonBytes = " etrnaios\nlcdu.p()hf=,m;g:vy_b{}/*\"'xw[]k-";

    static constexpr std::size_t commonness(char byte) {
        const std::size_t at = kCommonBytes.find(byte);
        return at == std::string_view::npos ? 0 : kCommonBytes.size() - at;
    }

    // The first of the word's least common bytes.
    static constexpr std::size_t rarest_byte(std::string_view word) {
        std::size_t rarest = 0;
        for (std::size_t i = 1; i < word.size(); ++i) {
            if (commonness(word[i]) < commonness(word[rarest])) rarest = i;
        }
        return rarest;
    }

    std::string_view word_;
    std::size_t anchor_;
};

// Whether any of the words occurs in `text`.
inline bool any_in(std::string_view text, std::initializer_list<Needle> needles) {
    for (const Needle& needle : needles) {
        if (needle.in(text)) return true;
    }
    return false;
}

}  // namespace corv::text
