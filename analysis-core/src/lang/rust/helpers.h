// Small routines the Rust passes hand captured text to: use-group items,
// parameters, signature type names, the local-use collectors, command wire
// names, event targets, the function list and handler path segments. Each is
// a pure function of its arguments (the collectors append to a list the
// caller owns).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/regex/regex.h"
#include "common/text/text_hash.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::rust {

// ASCII classes used throughout the Rust passes.
inline bool is_ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
inline bool is_ident_char(char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }
inline bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
inline bool is_rust_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The part after the last "::" (the whole text when there is none).
std::string_view last_segment(std::string_view text);

using text::TextSet;

// A list of distinct names in the order first added, with a set beside it so
// that a duplicate check costs one lookup.
class NameList {
public:
    // Appends a non-empty name not yet listed; true when it was appended.
    bool push_unique(std::string_view name);
    const std::vector<std::string>& names() const { return names_; }
    std::vector<std::string> take() { return std::move(names_); }

private:
    std::vector<std::string> names_;
    TextSet seen_;
};

// Appends a name starting with an upper-case ASCII letter.
void push_if_capitalised(std::string_view name, NameList& uses);
// Appends every capitalised identifier of `text` that is not a standard
// wrapper or container type.
void collect_type_identifiers(std::string_view text, NameList& uses);
// False for the eight wrapper names dropped from a file's uses at the end.
bool is_not_std_wrapper(std::string_view name);

struct UseItem {
    std::string name;   // the imported name (last path segment)
    std::string alias;  // the name it is bound to
};
// The items of a brace group's inside, split at every comma (nested groups
// are not expanded); "self" and empty items are left out.
std::vector<UseItem> split_use_group(std::string_view group);

struct UsePath {
    std::string path;   // below the group's prefix, "::"-joined, no white space
    std::string alias;  // the name it is bound to
};
// The paths a use tree's brace group holds, nested groups expanded
// (`a::{B, c::D}` gives a::B and a::c::D), in order; `x::{self}` gives x,
// and a group's own "self" nothing.
std::vector<UsePath> expand_use_group(std::string_view group);

// One parameter of a function; nothing for receivers (`self` forms).
std::optional<snapshot::ParamInfo> parse_rust_param(std::string_view piece);

// Type names of a signature part: capitalised tokens and paths, without
// Vec, Self, String, Option and Result, each once.
std::vector<std::string> rust_type_names(std::string_view text);

// The pattern for functions marked with the configured command macros, or
// nothing for an empty list or one that does not compile.
std::shared_ptr<const regex::Regex> custom_command_macro_regex(const std::vector<std::string>& names);

// The name a command is exposed under: its attribute's `rename` argument,
// else the function's name.
std::string command_wire_name(std::string_view arguments, std::string_view name);
// Whether the attribute arguments set `root = "crate"`.
bool command_root_is_crate(std::string_view arguments);

struct EventTarget {
    std::string name;
    std::string kind;  // literal, const, ident or dynamic
    std::string raw_name;
    bool is_dynamic = false;
};
// The event an emit/listen target names, or nothing when it is not taken
// for an event name.
std::optional<EventTarget> resolve_event_target(const std::map<std::string, std::string>& event_consts,
                                                std::string_view target);

struct FunctionStart {
    std::uint64_t line = 0;  // line of the name
    std::string_view name;
};
// Every function definition of the text in order, with the line of its name.
std::vector<FunctionStart> rust_function_contexts(std::string_view text);

// The last piece of a handler path split at whitespace, ":" and "<" (empty
// when there is none).
std::string_view last_path_segment(std::string_view entry);

}  // namespace corv::lang::rust
