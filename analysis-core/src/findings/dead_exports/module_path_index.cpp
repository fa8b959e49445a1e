/*
 * Finds the first entry that matches a module specifier or a text affix, without comparing against
 * each entry in turn. Both indexes are filled in their constructors, only read afterwards, and
 * answer with the entry's position in the input list. The module index normalizes its texts and
 * looks a specifier up by text, without scope, by module id and by path-segment containment,
 * keeping the least entry found. The affix index sorts its texts forward and reversed, so that a
 * suffix query becomes a prefix query over a sorted range.
 */
#include "findings/dead_exports/module_path_index.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "discover/module_id.h"
#include "findings/dead_exports/dead_exports.h"

namespace corv::analyzer::findings {

namespace {

// The form `same_module_path` compares: forward slashes, no leading "./".
std::string comparable(std::string_view text) {
    std::string result(text);
    // Slashes are unified before the prefix is cut, so ".\src\a.ts" becomes "./src/a.ts" and then
    // "src/a.ts".
    for (char& c : result) {
        if (c == '\\') c = '/';
    }
    std::size_t skip = 0;
    while (std::string_view(result).substr(skip).starts_with("./")) skip += 2;
    return result.substr(skip);
}

bool starts_segment(std::string_view text, std::size_t at) { return at == 0 || text[at - 1] == '/'; }

// The shorter text's last occurrence in the longer one starts a segment.
bool last_occurrence_starts_segment(std::string_view longer, std::string_view shorter) {
    // Earlier occurrences do not count: "b" in "a/b/xb" is last found after the "x", so the result
    // is false although the middle segment is "b".
    const std::size_t at = longer.rfind(shorter);
    return at != std::string_view::npos && starts_segment(longer, at);
}

void keep_least(std::optional<std::size_t>& best, std::size_t candidate) {
    if (!best || candidate < *best) best = candidate;
}

template <class Map, class Key>
void keep_least_of(std::optional<std::size_t>& best, const Map& map, const Key& key) {
    const auto found = map.find(key);
    if (found != map.end()) keep_least(best, found->second);
}

}  // namespace

SameModuleIndex::SameModuleIndex(const std::vector<std::vector<std::string_view>>& texts) {
    // The total is an upper bound, as empty forms are skipped, so push_back never reallocates. A
    // move would break views of short strings, whose characters may lie inside the string object.
    std::size_t total = 0;
    for (const auto& entry : texts) total += entry.size();
    normalized_.reserve(total);  // views into these strings must stay valid
    std::vector<std::pair<std::string_view, std::size_t>> owned;
    for (std::size_t entry = 0; entry < texts.size(); ++entry) {
        for (std::string_view text : texts[entry]) {
            std::string form = comparable(text);
            if (form.empty()) continue;  // an empty text names no module
            normalized_.push_back(std::move(form));
            owned.emplace_back(normalized_.back(), entry);
        }
    }
    for (const auto& [text, entry] : owned) {
        // Entries arrive in ascending order and try_emplace keeps the first value, so each map
        // holds the least entry for its key.
        by_text_.try_emplace(text, entry);
        by_unscoped_.try_emplace(strip_npm_scope(text), entry);
        by_module_id_.try_emplace(normalize_module_id(text).id, entry);
        lengths_.push_back(text.size());
        // "src/ui/a.ts" yields the tails "src/ui/a.ts", "ui/a.ts" and "a.ts".
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (starts_segment(text, at)) tails_.push_back(BoundaryTail{text.substr(at), at, text, entry});
        }
    }
    std::sort(lengths_.begin(), lengths_.end());
    lengths_.erase(std::unique(lengths_.begin(), lengths_.end()), lengths_.end());
    std::sort(tails_.begin(), tails_.end(), [](const BoundaryTail& a, const BoundaryTail& b) { return a.text < b.text; });
}

std::optional<std::size_t> SameModuleIndex::first_match(std::string_view specifier) const {
    const std::string form = comparable(specifier);
    const std::string_view spec = form;
    if (spec.empty()) return std::nullopt;
    std::optional<std::size_t> best;
    const std::string_view unscoped = strip_npm_scope(spec);
    // The specifier is tried with and without its scope against both maps, so "@org/ui/button"
    // also finds an entry "ui/button".
    keep_least_of(best, by_text_, spec);
    keep_least_of(best, by_text_, unscoped);
    keep_least_of(best, by_unscoped_, spec);
    keep_least_of(best, by_unscoped_, unscoped);
    keep_least_of(best, by_module_id_, normalize_module_id(spec).id);
    // Entry texts longer than the specifier that hold it from a segment start.
    auto tail = std::lower_bound(tails_.begin(), tails_.end(), spec,
                                 [](const BoundaryTail& a, std::string_view b) { return a.text < b; });
    // Tails that start with the specifier are adjacent in sort order, so the first one that does
    // not ends the search. For "ui/a", the tail "ui/a.ts" of "src/ui/a.ts" is a hit.
    for (; tail != tails_.end() && tail->text.starts_with(spec); ++tail) {
        // Equal lengths mean equal texts, which the text map has already answered. The whole text
        // is checked again because the tail may begin at an earlier occurrence than the last.
        if (tail->whole.size() > spec.size() && last_occurrence_starts_segment(tail->whole, spec)) {
            keep_least(best, tail->entry);
        }
    }
    // Entry texts shorter than the specifier that it holds from a segment start.
    for (std::size_t length : lengths_) {
        // The lengths ascend, so no later one can be shorter than the specifier.
        if (length >= spec.size()) break;
        for (std::size_t at = 0; at + length <= spec.size(); ++at) {
            if (!starts_segment(spec, at)) continue;
            // The part starts a segment but need not end one: in "app/src/a", length 3 looks up
            // "app" and "src", and length 2 looks up "ap" and "sr".
            const std::string_view part = spec.substr(at, length);
            const auto found = by_text_.find(part);
            if (found != by_text_.end() && last_occurrence_starts_segment(spec, part)) keep_least(best, found->second);
        }
    }
    return best;
}

void AffixIndex::Sorted::build(std::vector<std::pair<std::string, std::size_t>> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    texts.clear();
    least.assign(1, {});
    for (auto& [text, entry] : entries) {
        texts.push_back(std::move(text));
        least[0].push_back(entry);
    }
    // Each level holds the least entry of every run of `width` texts, built from two halves of the
    // level below. Entries 4, 1, 3 give 1, 1 at width 2.
    for (std::size_t width = 2; width <= texts.size(); width *= 2) {
        // The reference is taken anew on each pass, since the push_back below may move the levels.
        const std::vector<std::size_t>& below = least.back();
        std::vector<std::size_t> level(texts.size() - width + 1);
        for (std::size_t i = 0; i < level.size(); ++i) level[i] = std::min(below[i], below[i + width / 2]);
        least.push_back(std::move(level));
    }
}

std::optional<std::size_t> AffixIndex::Sorted::least_with_prefix(std::string_view prefix) const {
    const auto begin = std::lower_bound(texts.begin(), texts.end(), prefix,
                                        [](const std::string& a, std::string_view b) { return a < b; });
    const auto end = std::partition_point(begin, texts.end(),
                                          [&](const std::string& text) { return text.starts_with(prefix); });
    // An empty range must leave here: std::bit_width(0) is 0, and the level below would wrap.
    if (begin == end) return std::nullopt;
    const std::size_t from = static_cast<std::size_t>(begin - texts.begin());
    const std::size_t count = static_cast<std::size_t>(end - begin);
    // Two runs of the largest fitting power of two cover the range, and their overlap does not
    // change a minimum. A count of 5 gives level 2 and width 4, so the runs start at `from` and
    // `from + 1`.
    const std::size_t level = static_cast<std::size_t>(std::bit_width(count)) - 1;
    const std::size_t width = std::size_t{1} << level;
    return std::min(least[level][from], least[level][from + count - width]);
}

AffixIndex::AffixIndex(const std::vector<std::string_view>& texts) {
    std::vector<std::pair<std::string, std::size_t>> forward;
    std::vector<std::pair<std::string, std::size_t>> reversed;
    for (std::size_t entry = 0; entry < texts.size(); ++entry) {
        forward.emplace_back(std::string(texts[entry]), entry);
        reversed.emplace_back(std::string(texts[entry].rbegin(), texts[entry].rend()), entry);
    }
    forward_.build(std::move(forward));
    reversed_.build(std::move(reversed));
}

std::optional<std::size_t> AffixIndex::first_starting_with(std::string_view prefix) const {
    return forward_.least_with_prefix(prefix);
}

std::optional<std::size_t> AffixIndex::first_ending_with(std::string_view suffix) const {
    // The suffix is reversed like the stored texts: ".ts" is looked up as the prefix "st.".
    return reversed_.least_with_prefix(std::string(suffix.rbegin(), suffix.rend()));
}

}  // namespace corv::analyzer::findings
