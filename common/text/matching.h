// Small questions about plain text that many classifiers ask: does it
// contain, start or end with any of a list of words, or equal one of them;
// and what is left once every leading copy of a prefix is cut off.
#pragma once

#include <initializer_list>
#include <string_view>

namespace corv::text {

inline bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

template <class Words>
bool contains_any(std::string_view text, const Words& parts) {
    for (std::string_view part : parts) {
        if (contains(text, part)) return true;
    }
    return false;
}
inline bool contains_any(std::string_view text, std::initializer_list<std::string_view> parts) {
    return contains_any<std::initializer_list<std::string_view>>(text, parts);
}

template <class Words>
bool starts_with_any(std::string_view text, const Words& prefixes) {
    for (std::string_view prefix : prefixes) {
        if (text.starts_with(prefix)) return true;
    }
    return false;
}
inline bool starts_with_any(std::string_view text, std::initializer_list<std::string_view> prefixes) {
    return starts_with_any<std::initializer_list<std::string_view>>(text, prefixes);
}

template <class Words>
bool ends_with_any(std::string_view text, const Words& suffixes) {
    for (std::string_view suffix : suffixes) {
        if (text.ends_with(suffix)) return true;
    }
    return false;
}
inline bool ends_with_any(std::string_view text, std::initializer_list<std::string_view> suffixes) {
    return ends_with_any<std::initializer_list<std::string_view>>(text, suffixes);
}

template <class Words>
bool is_one_of(std::string_view text, const Words& words) {
    for (std::string_view word : words) {
        if (text == word) return true;
    }
    return false;
}
inline bool is_one_of(std::string_view text, std::initializer_list<std::string_view> words) {
    return is_one_of<std::initializer_list<std::string_view>>(text, words);
}

// `text` without its leading run of `prefix` ("import import x" -> "x" for
// "import "), as Rust's trim_start_matches.
inline std::string_view trim_start_matches(std::string_view text, std::string_view prefix) {
    if (prefix.empty()) return text;
    while (text.starts_with(prefix)) text.remove_prefix(prefix.size());
    return text;
}

}  // namespace corv::text
