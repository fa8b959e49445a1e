// A described value copied as it would come back from its compact JSON text
// through the strict reader, without the text: members the writer leaves out
// or the reader skips keep the values of a fresh record's default member
// initialisers, lists and maps are filled the way the reader fills them, and
// floats take the value their written text reads back as. Whatever would make
// the writer or the reader fail (a text or path that is not UTF-8, a missing
// required member, a number out of its width, a non-finite float, nesting past
// the reader's limit, a record whose keys the reader could mistake) makes the
// copy give up instead, and the caller takes the round trip, which then
// fails with its own message. So a copy that succeeds holds exactly what the
// reader would have read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/json/tokenizer.h"
#include "common/text/utf8.h"
#include "snapshot/describe.h"
#include "snapshot/member_traits.h"

namespace corv::reports::read_back {

using snapshot::Absent;
using snapshot::Rules;
using snapshot::Width;

// The value `from` reads back as, through the writer's text and the reader.
bool copy_f64(double from, double& to);
bool copy_f32(float from, float& to);
bool copy_path(const std::filesystem::path& from, std::filesystem::path& to);

// Whether the reader finds every written key under the member that wrote it:
// no key is shared by two members (written keys, and the names read members
// are also read under), none is a tagged alternative's "type", and the record
// has no more members than the reader's table allows.
struct KeyCheck {
    std::vector<std::pair<std::string_view, int>> keys;  // key, member index
    int index = 0;
    int read_members = 0;
    template <class M>
    void operator()(std::string_view name, M&, Rules rules) {
        // The key a member is written under, which the reader also takes it under.
        keys.emplace_back(snapshot::written_key(name, rules), index);
        if (rules.absent != Absent::not_read) {
            keys.emplace_back(name, index);
            ++read_members;
        }
        ++index;
    }
    bool unique(bool tagged) const;
};

template <class R>
bool keys_read_back_as_written() {
    static const bool safe = [] {
        R sample{};
        KeyCheck check;
        describe(check, sample);
        if constexpr (requires { R::shape; }) return check.unique(R::shape == snapshot::VariantShape::tagged);
        else return check.unique(false);
    }();
    return safe;
}

// `depth` counts the JSON containers open around the value.
template <class M>
bool copy_value(const M& from, M& to, int depth, Width width);

inline constexpr auto copy_now = [](std::string_view, auto&& copy) { return copy(); };

// Whether a container opened inside `depth` others stays within the reader's limit.
inline bool room_for_container(int depth) { return depth + 1 <= json::max_nesting_depth; }

// Copies each member the way the record's object is written and read back;
// `each` gets the member's name and its copy (a callable answering whether it
// succeeded), and runs it now, as `copy_now` does, or keeps it to run later
// and answers true.
template <class R, class Each>
bool copy_members(const R& from, R& to, int depth, Each&& each) {
    if (!keys_read_back_as_written<R>() || !room_for_container(depth)) return false;
    bool ok = true;
    const auto* const from_base = reinterpret_cast<const char*>(&from);
    auto* const to_base = reinterpret_cast<char*>(&to);
    const auto member = [&](std::string_view name, auto& to_member, Rules rules) {
        using M = std::remove_reference_t<decltype(to_member)>;
        if (!ok) return;
        const auto offset = reinterpret_cast<char*>(&to_member) - to_base;
        const M& from_member = *reinterpret_cast<const M*>(from_base + offset);
        if (snapshot::is_omitted(from_member, rules)) {
            ok = rules.absent != Absent::required;
            return;
        }
        if (rules.absent == Absent::not_read) {
            // Skipped by the reader, but its text must still read as JSON.
            ok = each(name, [&from_member, depth, width = rules.width] {
                M scratch{};
                return copy_value(from_member, scratch, depth + 1, width);
            });
            return;
        }
        ok = each(name, [&from_member, &to_member, depth, width = rules.width] {
            return copy_value(from_member, to_member, depth + 1, width);
        });
    };
    describe(member, to);
    return ok;
}

template <class V, std::size_t I>
bool copy_alternative(const V& from, V& to, int depth) {
    using A = std::variant_alternative_t<I, V>;
    const A& alternative = std::get<I>(from);
    A& made = to.template emplace<I>();
    if constexpr (A::shape == snapshot::VariantShape::unit) {
        return true;  // a bare word
    } else if constexpr (A::shape == snapshot::VariantShape::tagged) {
        return copy_members(alternative, made, depth, copy_now);
    } else if constexpr (A::shape == snapshot::VariantShape::newtype) {
        return room_for_container(depth) && copy_value(alternative.value, made.value, depth + 1, Width::usize);
    } else {
        return room_for_container(depth) && copy_members(alternative, made, depth + 1, copy_now);
    }
}

template <class V, std::size_t... I>
bool copy_variant(const V& from, V& to, int depth, std::index_sequence<I...>) {
    static constexpr bool (*copies[])(const V&, V&, int) = {&copy_alternative<V, I>...};
    return copies[from.index()](from, to, depth);
}

template <class M>
bool copy_value(const M& from, M& to, int depth, Width width) {
    if constexpr (std::is_same_v<M, std::string>) {
        if (!text::is_valid_utf8(from)) return false;
        to = from;
        return true;
    } else if constexpr (std::is_same_v<M, std::uint64_t>) {
        if ((width == Width::u32 && from > std::numeric_limits<std::uint32_t>::max()) ||
            (width == Width::u8 && from > std::numeric_limits<std::uint8_t>::max())) {
            return false;
        }
        to = from;
        return true;
    } else if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, std::uint32_t> ||
                         std::is_same_v<M, std::uint8_t> || std::is_same_v<M, std::int64_t>) {
        to = from;
        return true;
    } else if constexpr (std::is_same_v<M, double>) {
        return copy_f64(from, to);
    } else if constexpr (std::is_same_v<M, float>) {
        return copy_f32(from, to);
    } else if constexpr (std::is_same_v<M, std::filesystem::path>) {
        return copy_path(from, to);
    } else if constexpr (snapshot::is_optional_v<M>) {
        if (!from) {
            to.reset();  // written as null, or left out and then not given
            return true;
        }
        return copy_value(*from, to.emplace(), depth, width);
    } else if constexpr (snapshot::is_vector_v<M>) {
        if (!room_for_container(depth)) return false;
        to.reserve(to.size() + from.size());
        for (const auto& element : from) {
            if (!copy_value(element, to.emplace_back(), depth + 1, width)) return false;
        }
        return true;
    } else if constexpr (snapshot::is_text_set_v<M>) {
        if (!room_for_container(depth)) return false;
        for (const std::string& element : from) {
            if (!text::is_valid_utf8(element)) return false;
            to.insert(element);
        }
        return true;
    } else if constexpr (snapshot::is_text_map_v<M>) {
        if (!room_for_container(depth)) return false;
        for (const auto& [key, element] : from) {
            if (!text::is_valid_utf8(key)) return false;
            auto [slot, inserted] = to.try_emplace(key);
            if (!inserted) slot->second = typename M::mapped_type{};  // the reader keeps a repeated key's later value
            if (!copy_value(element, slot->second, depth + 1, width)) return false;
        }
        return true;
    } else if constexpr (snapshot::is_tuple_like_v<M>) {
        if (!room_for_container(depth)) return false;
        return std::apply(
            [&](const auto&... elements) {
                return std::apply(
                    [&](auto&... slots) { return (copy_value(elements, slots, depth + 1, Width::usize) && ...); },
                    to);
            },
            from);
    } else if constexpr (snapshot::NamedEnum<M>) {
        if (static_cast<std::size_t>(from) >= enum_names(from).size()) return false;
        to = from;
        return true;
    } else if constexpr (snapshot::is_variant_v<M>) {
        return copy_variant(from, to, depth, std::make_index_sequence<std::variant_size_v<M>>{});
    } else {
        static_assert(snapshot::SnapshotRecord<M>, "member type without a JSON form");
        return copy_members(from, to, depth, copy_now);
    }
}

}  // namespace corv::reports::read_back
