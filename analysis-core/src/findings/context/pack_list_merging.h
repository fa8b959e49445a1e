// The two list steps every slice's merge uses: append one target's list to
// the accumulated one, and after the last target sort by a key keeping only
// the first of entries with an equal de-duplication key.
#pragma once

#include <algorithm>
#include <iterator>
#include <vector>

namespace corv::analyzer::findings {

template <class T>
void append_list(std::vector<T>& to, std::vector<T>&& from) {
    std::move(from.begin(), from.end(), std::back_inserter(to));
}

// Stable sort by `sort_key(entry)` (a tuple of references compares like the
// texts, bytewise), then an entry whose `same_key` equals the kept one just
// before it is dropped.
template <class T, class SortKey, class SameKey>
void sort_and_drop_repeats(std::vector<T>& list, SortKey sort_key, SameKey same_key) {
    std::stable_sort(list.begin(), list.end(),
                     [&sort_key](const T& a, const T& b) { return sort_key(a) < sort_key(b); });
    list.erase(std::unique(list.begin(), list.end(),
                           [&same_key](const T& a, const T& b) { return same_key(a) == same_key(b); }),
               list.end());
}

}  // namespace corv::analyzer::findings
