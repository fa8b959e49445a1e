// Indexes over the files of one dead-export run, so that matching an import
// specifier against every file costs a few hash and sorted-range look-ups
// instead of one comparison per file. Each look-up returns exactly what a
// scan of the files in order would: the first file whose module key or path
// passes `same_module_path`, or whose key starts or ends with a given text.
// It does not decide what counts as a use; the pass does.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corv::analyzer::findings {

// The first entry (in insertion order) that names the same module as a
// specifier, by `same_module_path` against any of the entry's texts.
class SameModuleIndex {
public:
    // `texts[i]` are entry i's texts (a module key, a path, ...).
    explicit SameModuleIndex(const std::vector<std::vector<std::string_view>>& texts);
    SameModuleIndex(const SameModuleIndex&) = delete;  // its views point into its own strings
    SameModuleIndex& operator=(const SameModuleIndex&) = delete;
    std::optional<std::size_t> first_match(std::string_view specifier) const;

private:
    struct BoundaryTail {
        std::string_view text;  // an entry text from a path-segment start on
        std::size_t offset;     // where that start is in the entry text
        std::string_view whole;
        std::size_t entry;
    };
    std::vector<std::string> normalized_;  // owns every normalized text
    std::unordered_map<std::string_view, std::size_t> by_text_;
    std::unordered_map<std::string_view, std::size_t> by_unscoped_;
    std::unordered_map<std::string, std::size_t> by_module_id_;
    std::vector<BoundaryTail> tails_;   // sorted by text
    std::vector<std::size_t> lengths_;  // distinct lengths of normalized texts
};

// The first text (in insertion order) that starts, or ends, with a given
// text.
class AffixIndex {
public:
    explicit AffixIndex(const std::vector<std::string_view>& texts);
    std::optional<std::size_t> first_starting_with(std::string_view prefix) const;
    std::optional<std::size_t> first_ending_with(std::string_view suffix) const;

private:
    struct Sorted {
        std::vector<std::string> texts;                // ascending
        std::vector<std::vector<std::size_t>> least;   // sparse table of the least entry over ranges
        void build(std::vector<std::pair<std::string, std::size_t>> entries);
        std::optional<std::size_t> least_with_prefix(std::string_view prefix) const;
    };
    Sorted forward_;
    Sorted reversed_;
};

}  // namespace corv::analyzer::findings
