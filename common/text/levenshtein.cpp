/*
 * Decodes both texts to code points, then fills the edit-distance table row by row, giving up once
 * the limit cannot be met. The unlimited variant is the same run with the largest possible limit.
 */
#include "common/text/levenshtein.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "common/text/utf8.h"

namespace corv::text {

namespace {

std::u32string decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    // `decode_next` moves `offset` on itself, so the loop has no step of its own.
    for (std::size_t offset = 0; offset < text.size();) out.push_back(decode_next(text, offset));
    return out;
}

}  // namespace

std::size_t levenshtein_distance(std::string_view a, std::string_view b) {
    // No distance can exceed this limit, so the optional is always set.
    return *levenshtein_distance_within(a, b, std::numeric_limits<std::size_t>::max());
}

std::optional<std::size_t> levenshtein_distance_within(std::string_view a, std::string_view b, std::size_t limit) {
    const std::u32string left = decode(a);
    const std::u32string right = decode(b);
    const std::size_t apart = left.size() > right.size() ? left.size() - right.size() : right.size() - left.size();
    // Each missing character costs at least one insertion or deletion.
    if (apart > limit) return std::nullopt;
    if (left.empty() || right.empty()) return apart;
    // Two rows of the table are enough: each row only reads the one above.
    std::vector<std::size_t> previous(right.size() + 1);
    std::vector<std::size_t> current(right.size() + 1);
    for (std::size_t j = 0; j <= right.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= left.size(); ++i) {
        current[0] = i;
        std::size_t least = current[0];
        for (std::size_t j = 1; j <= right.size(); ++j) {
            const std::size_t cost = left[i - 1] == right[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j - 1] + cost, previous[j] + 1, current[j - 1] + 1});
            least = std::min(least, current[j]);
        }
        if (least > limit) return std::nullopt;
        std::swap(previous, current);
    }
    // Still needed after the row check: "kitten" and "sitting" with limit 2 have a 2 in the last
    // row, yet the distance is 3.
    if (previous[right.size()] > limit) return std::nullopt;
    return previous[right.size()];
}

}  // namespace corv::text
