// YAML documents as a generic value: null, boolean, number, string,
// sequence, mapping, or a tagged value that keeps a tag other than the
// standard ones. Built from the parser's events, never by hand: anchored
// values are shared, not copied, and each text has a budget of value nodes
// (an alias counts at its expanded size), so a document that would blow up
// is dropped instead of being built.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corv::yaml {

struct Value;
using ValuePtr = std::shared_ptr<const Value>;

struct Value {
    enum class Kind { Null, Boolean, Number, String, Sequence, Mapping, Tagged };
    Kind kind = Kind::Null;
    bool boolean = false;
    // String: the text; Number: its display text (integers in decimal, other
    // numbers in shortest round-trip form, ".nan", ".inf", "-.inf"); Tagged:
    // the tag.
    std::string text;
    std::vector<ValuePtr> items;  // Sequence: the elements; Tagged: the one inner value
    std::vector<std::pair<ValuePtr, ValuePtr>> entries;  // Mapping, in document order
    std::uint64_t expanded_size = 1;  // nodes, aliases expanded
};

// About a million nodes per text.
inline constexpr std::uint64_t kNodeBudget = 1'000'000;

// The value inside any tags.
const Value& untagged(const Value& value);

// The value of the first entry whose key is the string `key` (tags looked
// through), with its own tags looked through; null when there is none or
// `mapping` is not a mapping (tags looked through).
const Value* lookup(const Value& mapping, std::string_view key);

// The string of an untagged-or-tagged string value; null for anything else.
const std::string* string_of(const Value* value);

// Calls `each` for every document of a stream in order: with its value, or
// with null for a document that parses but cannot be turned into a value
// (over budget, an alias to a value still open). A syntax error, or nesting
// deeper than the parser allows, ends the stream: the documents before it
// have been handed over.
void for_each_document(std::string_view text, const std::function<void(const ValuePtr&)>& each);

// The one document of `text`; null when the text does not parse, holds no
// document or more than one, or its document cannot be turned into a value.
ValuePtr single_document(std::string_view text);

// The value written back as block YAML, with a final line break.
std::string emit(const Value& value);

}  // namespace corv::yaml
