// The fixed regular expressions of the Rust analyser, each compiled once per
// process on first use and shared read-only by every scan thread. This file
// only holds the patterns; what a match becomes is decided by the pass that
// uses it. Patterns built from the configured command macros live with the
// Tauri pass.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "common/regex/regex.h"

namespace corv::lang::rust {

using regex::Regex;

// Group 1: the use tree of a `use` declaration, public or not.
const Regex& use_pattern();
// Group 1: the use tree of a `pub use` (also `pub(crate) use`).
const Regex& pub_use_pattern();
// Group 1: the attributes in front of the declaration (`#[cfg(unix)]`,
// `#[path = "..."]`, any number); group 2: module name.
const Regex& mod_decl_pattern();
// Group 1: the value of a `path = "..."` attribute, in a declaration's
// attributes.
const Regex& mod_path_attribute_pattern();
// Group 1: the name of a function definition (any visibility, any qualifiers).
const Regex& function_context_pattern();
// Group "macro": a log or print macro with its "!"; the match ends after "(".
const Regex& log_macro_pattern();
// Group 1: name; "params", "ret": a public function's signature parts.
const Regex& pub_fn_signature_pattern();
// Group 1: name; group 2: value of a `&str` constant or static.
const Regex& str_const_pattern();
// Groups "method", "target" and "payload" of an `.emit*(` call.
const Regex& emit_call_pattern();
// The same groups (but "method") of `.emit_to(target, event, ...)`, whose
// event is the second argument.
const Regex& emit_to_call_pattern();
// Group "target" of a `.listen*(` or `.once*(` call.
const Regex& listen_call_pattern();
// Group 1: attribute arguments; group 2: function name; "params".
const Regex& tauri_command_fn_pattern();
// Group 1: the start of a `generate_handler![...]` list.
const Regex& tauri_generate_handler_pattern();
const Regex& fn_main_pattern();
const Regex& async_main_attr_pattern();

// The part of the command-function pattern after the attribute name; the
// pattern for configured command macros is built from it.
inline constexpr std::string_view kCommandFnTail =
    R"re(([^\]]*)\](?:\s*(?://[^\n]*|/\*[\s\S]*?\*/))?(?:(?:\s|//[^\n]*|/\*[\s\S]*?\*/)*#\s*\[[^\]]*\](?:\s*(?://[^\n]*|/\*[\s\S]*?\*/))?)*(?:\s|//[^\n]*|/\*[\s\S]*?\*/)*(?:pub\s*(?:\([^)]*\)\s*)?)?(?:async\s+)?fn\s+([A-Za-z0-9_]+)\s*(?:<[^>]*>)?\s*\((?P<params>[^)]*)\))re";

// A pattern paired with the kind word its matches are recorded under.
struct KindPattern {
    std::string_view kind;
    Regex pattern;
};

// Public items in the order fn, struct, enum, trait, type, union; group 1 is
// the name. Unanchored: they match anywhere in the text.
const std::array<KindPattern, 6>& pub_item_patterns();
// Public constants, then statics, with upper-case names; group 1 is the name.
const std::array<KindPattern, 2>& pub_const_patterns();
// Every item declaration at a line start, public or not; group 1 is the name.
const std::array<KindPattern, 8>& item_patterns();

}  // namespace corv::lang::rust
