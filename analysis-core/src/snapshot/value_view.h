// The generic-value back end of the record descriptions: renders a snapshot
// (or any described value) as an nlohmann::json tree for the query command,
// with the same members and omission rules as snapshot.json. Objects keep
// their keys sorted by bytes; integers stay exact unsigned numbers. The only
// failure is a record path that is not valid UTF-8; no partial tree is
// returned then.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "common/error/result.h"
#include "snapshot/member_traits.h"
#include "snapshot/snapshot.h"
#include "snapshot/utf8_path.h"

namespace corv::snapshot {

Result<nlohmann::json> snapshot_to_value(const Snapshot& snapshot);

// A file-system path as a string value (also used by command outputs).
Result<nlohmann::json> path_to_value(const std::filesystem::path& path);

// Any described value, rendered as the snapshot view renders it.
template <class M>
Result<nlohmann::json> to_value(const M& value);

namespace detail {

template <class M>
nlohmann::json member_to_value(std::optional<Error>& failure, const M& value);

// Visits a record's members and inserts each one the rules keep.
struct MemberValueBuilder {
    nlohmann::json& object;
    std::optional<Error>& failure;

    template <class M>
    void operator()(std::string_view name, M& member, Rules rules) {
        if (failure || is_omitted(member, rules)) return;
        object[std::string(name)] = member_to_value(failure, member);
    }
};

template <class R>
nlohmann::json record_to_value(std::optional<Error>& failure, const R& record) {
    nlohmann::json object = nlohmann::json::object();
    MemberValueBuilder members{object, failure};
    // The builder only reads; describe takes the record mutable for the reader.
    describe(members, const_cast<R&>(record));
    return object;
}

template <class M>
nlohmann::json member_to_value(std::optional<Error>& failure, const M& value) {
    if (failure) return nullptr;
    if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, bool> || std::is_same_v<M, double> ||
                  std::is_same_v<M, float> || std::is_same_v<M, std::int64_t>) {
        return value;
    } else if constexpr (std::is_same_v<M, std::uint64_t> || std::is_same_v<M, std::uint32_t>) {
        return static_cast<std::uint64_t>(value);
    } else if constexpr (std::is_same_v<M, std::filesystem::path>) {
        auto text = path_to_utf8_text(value);
        if (!text) {
            failure = text.take_error();
            return nullptr;
        }
        return std::move(*text);
    } else if constexpr (is_optional_v<M>) {
        if (!value) return nullptr;
        return member_to_value(failure, *value);
    } else if constexpr (is_vector_v<M> || is_text_set_v<M>) {
        nlohmann::json array = nlohmann::json::array();
        array.get_ref<nlohmann::json::array_t&>().reserve(value.size());
        for (const auto& element : value) array.push_back(member_to_value(failure, element));
        return array;
    } else if constexpr (is_text_map_v<M>) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, element] : value) object[key] = member_to_value(failure, element);
        return object;
    } else if constexpr (is_tuple_like_v<M>) {
        nlohmann::json array = nlohmann::json::array();
        std::apply([&](const auto&... elements) { (array.push_back(member_to_value(failure, elements)), ...); },
                   value);
        return array;
    } else if constexpr (NamedEnum<M>) {
        return std::string(enum_name(value));
    } else if constexpr (is_variant_v<M>) {
        return std::visit(
            [&](const auto& alternative) -> nlohmann::json {
                using A = std::decay_t<decltype(alternative)>;
                const std::string name(A::variant_name);
                if constexpr (A::shape == VariantShape::unit) {
                    return name;
                } else if constexpr (A::shape == VariantShape::newtype) {
                    return nlohmann::json::object({{name, member_to_value(failure, alternative.value)}});
                } else {
                    return nlohmann::json::object({{name, record_to_value(failure, alternative)}});
                }
            },
            value);
    } else {
        static_assert(SnapshotRecord<M>, "member type without a JSON form");
        return record_to_value(failure, value);
    }
}

}  // namespace detail

template <class M>
Result<nlohmann::json> to_value(const M& value) {
    std::optional<Error> failure;
    nlohmann::json built = detail::member_to_value(failure, value);
    if (failure) return std::move(*failure);
    return built;
}

}  // namespace corv::snapshot
