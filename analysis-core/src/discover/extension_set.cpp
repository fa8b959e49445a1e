/*
 * Builds extension sets whose order and key depend only on which extensions they hold, not on the
 * order they were given in. The public makers go through one template that drops duplicates, sorts
 * and then joins the key. Text is compared exactly as given, so callers supply lower-case
 * extensions without a dot.
 */
#include "discover/extension_set.h"

#include <algorithm>
#include <array>

namespace corv::analyzer {

namespace {

constexpr std::array<std::string_view, 38> kDefaultExtensions = {
    "ts",  "tsx",  "js",       "jsx",  "mjs", "cjs", "mts", "cts", "rs", "css",  "scss", "sass", "less", "html",
    "htm", "py",   "svelte",   "vue",  "astro", "toml", "md", "markdown", "yaml", "yml", "dart", "go",
    "sh",  "bash", "zsh",      "fish", "mk",  "make", "zig", "zon", "kt",   "kts",  "swift", "rb",
};

// An extension outside the list gets the list's size, 38, and so ranks behind every default one.
std::size_t default_rank(std::string_view extension) {
    auto it = std::find(kDefaultExtensions.begin(), kDefaultExtensions.end(), extension);
    return static_cast<std::size_t>(it - kDefaultExtensions.begin());
}

template <class Text>
ExtensionSet build(std::span<const Text> extensions) {
    ExtensionSet set;
    for (const auto& extension : extensions) {
        std::string text(extension);
        if (std::find(set.in_probe_order.begin(), set.in_probe_order.end(), text) == set.in_probe_order.end()) {
            set.in_probe_order.push_back(std::move(text));
        }
    }
    // Unlisted extensions tie at rank 38 and fall back to byte order: `zz, js, abc, ts` becomes
    // `ts, js, abc, zz`, as `ts` has rank 0 and `js` rank 2.
    std::sort(set.in_probe_order.begin(), set.in_probe_order.end(), [](const std::string& a, const std::string& b) {
        std::size_t rank_a = default_rank(a);
        std::size_t rank_b = default_rank(b);
        if (rank_a != rank_b) return rank_a < rank_b;
        return a < b;
    });
    // Joined after the sort, so that equal sets get equal keys; the example above gives
    // `ts,js,abc,zz`.
    for (const std::string& extension : set.in_probe_order) {
        if (!set.key.empty()) set.key += ',';
        set.key += extension;
    }
    return set;
}

}  // namespace

std::span<const std::string_view> default_extension_list() { return kDefaultExtensions; }

// The element type is spelled out because it cannot be deduced from a `std::array` argument.
ExtensionSet default_extension_set() { return build<std::string_view>(kDefaultExtensions); }

ExtensionSet make_extension_set(std::span<const std::string> extensions) { return build(extensions); }

ExtensionSet make_extension_set(std::span<const std::string_view> extensions) { return build(extensions); }

bool contains(const ExtensionSet& set, std::string_view extension) {
    return std::find(set.in_probe_order.begin(), set.in_probe_order.end(), extension) != set.in_probe_order.end();
}

}  // namespace corv::analyzer
