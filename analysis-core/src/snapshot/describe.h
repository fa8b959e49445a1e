// One description per snapshot record. Every record type T has
//
//     template <class V> void describe(V& v, T& r);
//
// (found by argument-dependent lookup, in the record's namespace) that lists
// its members in writer order, each once, with the rules both directions need:
//
//     template <class V> void describe(V& v, GraphEdge& r) {
//         v("from", r.from, Rules{.absent = Absent::required});
//         v("to", r.to, Rules{.absent = Absent::required});
//         v("label", r.label, Rules{.absent = Absent::required});
//     }
//
// and a name used by reader messages ("struct GraphEdge"):
//
//     struct GraphEdge {
//         static constexpr std::string_view record_name = "GraphEdge";
//         std::string from; ...
//     };
//
// Back ends are visitors with `template <class M> void operator()(
// std::string_view name, M& member, Rules rules)`: the pretty writer of
// snapshot.json, the generic value builder (nlohmann::json, for jq), the strict
// reader, and a member counter. Never write a record's member list anywhere
// else.
//
// Member types the back ends understand:
//   std::string, bool, std::uint64_t, std::uint32_t, std::uint8_t, std::int64_t, double,
//   float; std::optional<M>; std::vector<M>; std::map<std::string, M> (a
//   hash map of the format, kept sorted so output is deterministic);
//   std::set<std::string> (a hash set of texts, likewise);
//   std::pair<std::string, std::string> (a two-element array);
//   std::pair<std::string, std::uint64_t> and
//   std::tuple<std::string, std::uint64_t, std::string> (a located pair and a
//   located triple: [path, line] and [path, line, kind] arrays; the line's
//   width word is "usize"; reader expectation "a tuple of size 2" / "3");
//   std::filesystem::path (written as its text, which must be valid UTF-8;
//   reader expectation "path string"); records;
//   enumerations without data (enum class E plus `enum_names(E)`, see below);
//   tagged enumerations (std::variant of alternatives, see below).
//
// Enumerations without data: next to `enum class E`, in the same namespace,
//     constexpr const std::array<std::string_view, N>& enum_names(E);
// returning the words in variant order (the order of E's enumerators, which
// is also the order reader messages list them).
//
// Tagged enumerations: `using K = std::variant<A, B, ...>` where each
// alternative struct has `static constexpr std::string_view variant_name` and
// `static constexpr VariantShape shape`:
//   unit    - no data: written as the bare word "A";
//   newtype - one member named `value`: written {"A": value};
//   record  - a record with its own describe: written {"A": {members}}; its
//             record_name is "variant E::A", so that reader messages say
//             "struct variant E::A".
//   tagged  - a record with its own describe, written as one object whose
//             first member "type" names the variant, followed by the
//             record's members: {"type": "A", members}. The reader finds
//             "type" anywhere in the object. Every alternative of such an
//             enumeration is tagged; record_name is "variant E::A" as above.
// A member of a tagged enumeration that a reader defaults takes the value of
// the record's default member initialiser.
#pragma once

#include <cstdint>
#include <string_view>

namespace corv::snapshot {

// When the writer writes a member.
enum class Emit {
    always,            // always written; an absent optional is written as null
    omit_when_empty,   // left out when the list, map, set or text is empty
    omit_when_absent,  // left out when the optional is absent
    omit_when_false,   // a flag left out when false (so only ever written as true)
    never,             // never written: a member only readers fill
};

// What the reader does when a member is missing (object form) or an array
// form ends before it.
enum class Absent {
    required,       // "missing field `x`" / "invalid length n, expected struct X with N elements"
    default_value,  // empty text/list/map/set, 0, false, absent, or the record's stated default
    none,           // optional: absent from an object gives none; in the array form the element must be present (may be null)
    none_trailing,  // optional: as `none`, and an array may also end before it
    not_read,       // written for other readers only: this reader skips its key like an unknown one
                    // and leaves the member at its default (it has no place in the array form either)
};

// The width word an unsigned member uses in reader messages.
enum class Width { usize, u64, u32, u8 };

struct Rules {
    Emit emit = Emit::always;
    Absent absent = Absent::default_value;
    Width width = Width::usize;
    // The key the writer uses when it differs from the member's name; the
    // reader takes the member under either key, and a second one of them is a
    // duplicate of the member's name.
    std::string_view written_key = {};
};

// The key a member is written under.
constexpr std::string_view written_key(std::string_view name, const Rules& rules) {
    return rules.written_key.empty() ? name : rules.written_key;
}

enum class VariantShape { unit, newtype, record, tagged };

// The member of a tagged variant's object that names the variant.
inline constexpr std::string_view variant_tag_key = "type";

}  // namespace corv::snapshot
