// The identifier list the line-oriented analysers (Go, Dart) record as a
// file's `local_uses`: every ASCII identifier of the whole text, comments and
// strings included, once each in order of first appearance, minus the
// language's own words. It does not know any language's word list.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace corv::lang {

using WordSet = std::unordered_set<std::string_view>;

std::vector<std::string> identifier_uses(std::string_view text, const WordSet& language_words);

}  // namespace corv::lang
