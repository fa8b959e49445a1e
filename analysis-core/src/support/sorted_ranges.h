// Counting over sorted ranges without building the result: how many
// elements two ascending ranges of distinct values have in common.
#pragma once

#include <cstddef>

namespace corv::sorted_ranges {

template <class A, class B>
std::size_t common_count(const A& a, const B& b) {
    std::size_t common = 0;
    for (auto left = a.begin(), right = b.begin(); left != a.end() && right != b.end();) {
        if (*left < *right) {
            ++left;
        } else if (*right < *left) {
            ++right;
        } else {
            ++common, ++left, ++right;
        }
    }
    return common;
}

}  // namespace corv::sorted_ranges
