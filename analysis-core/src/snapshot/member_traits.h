// What the back ends of the record descriptions need to know about a member
// type (see describe.h): which family it belongs to, and whether the writer
// leaves a member out under its rules. Shared so that every back end applies
// the same omission rules.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "snapshot/describe.h"

namespace corv::snapshot {

template <class T>
inline constexpr bool is_optional_v = false;
template <class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;

template <class T>
inline constexpr bool is_vector_v = false;
template <class T>
inline constexpr bool is_vector_v<std::vector<T>> = true;

template <class T>
inline constexpr bool is_text_map_v = false;
template <class T>
inline constexpr bool is_text_map_v<std::map<std::string, T>> = true;

template <class T>
inline constexpr bool is_text_set_v = std::is_same_v<T, std::set<std::string>>;

// std::pair and std::tuple: written as fixed-size arrays.
template <class T>
inline constexpr bool is_tuple_like_v = false;
template <class A, class B>
inline constexpr bool is_tuple_like_v<std::pair<A, B>> = true;
template <class... Ts>
inline constexpr bool is_tuple_like_v<std::tuple<Ts...>> = true;

template <class T>
inline constexpr bool is_variant_v = false;
template <class... Ts>
inline constexpr bool is_variant_v<std::variant<Ts...>> = true;

// A record: a type with a `record_name` and a describe found by lookup.
template <class T>
concept SnapshotRecord = requires { T::record_name; };

// An enumeration without data that has its name table.
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(T e) { enum_names(e); };

template <NamedEnum E>
constexpr std::string_view enum_name(E value) {
    return enum_names(value)[static_cast<std::size_t>(value)];
}

// The name of the alternative a tagged enumeration holds.
template <class... Ts>
std::string_view variant_name_of(const std::variant<Ts...>& value) {
    return std::visit([](const auto& alternative) { return std::decay_t<decltype(alternative)>::variant_name; },
                      value);
}

// Whether the writer leaves the member out under `rules`.
template <class M>
bool is_omitted(const M& member, Rules rules) {
    switch (rules.emit) {
        case Emit::always:
            return false;
        case Emit::omit_when_empty:
            if constexpr (requires { member.empty(); }) return member.empty();
            else return false;
        case Emit::omit_when_absent:
            if constexpr (is_optional_v<M>) return !member.has_value();
            else return false;
        case Emit::omit_when_false:
            if constexpr (std::is_same_v<M, bool>) return !member;
            else return false;
        case Emit::never:
            return true;
    }
    return false;
}

}  // namespace corv::snapshot
