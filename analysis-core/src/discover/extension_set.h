// The set of file extensions a scan accepts (lower-case, without the dot).
//
// The set is kept in one fixed probe order: the extensions of the default
// list in that list's order, then any other extension in byte order. Every
// resolver that appends extensions to a candidate walks this order, so that
// `x.ts` beside `x.js` resolves the same way in every run.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corv::analyzer {

struct ExtensionSet {
    // Distinct extensions, in probe order.
    std::vector<std::string> in_probe_order;
    // The extensions joined by ",": tells memoised answers of different sets apart.
    std::string key;
};

// The 38 extensions a scan uses when it is given no other set, in their
// fixed order.
std::span<const std::string_view> default_extension_list();

ExtensionSet default_extension_set();
// Builds a set from any list of extensions (duplicates count once).
ExtensionSet make_extension_set(std::span<const std::string> extensions);
ExtensionSet make_extension_set(std::span<const std::string_view> extensions);

bool contains(const ExtensionSet& set, std::string_view extension);

}  // namespace corv::analyzer
