// The words a user may type for each silencer kind (`--type ts-ignore,eslint`
// on the command line, a kind filter in a server request), the filter a list
// of them builds, and the "Valid:" list an unknown word is answered with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/silencers/silencer_scanner.h"

namespace corv::analyzer::findings {

// The kind a token names, in any letter case; nothing for an unknown token.
std::optional<SilencerKind> silencer_kind_of_token(std::string_view token);

// Adds the kinds of every comma-separated piece of `values` (trimmed, empty
// pieces skipped) to `filter`; the first unknown piece, as typed and
// trimmed, when there is one (then `filter` holds the pieces before it).
std::optional<std::string> build_silencer_filter(const std::vector<std::string>& values, SilencerFilter& filter);

// Every kind name joined by ", ": in the order people see kinds listed
// ("nosemgrep, dead-code, allow, ..."), or in declaration order ("allow,
// dead-code, nosemgrep, ...").
enum class SilencerKindOrder { display, declaration };
std::string valid_silencer_kinds(SilencerKindOrder order);

}  // namespace corv::analyzer::findings
