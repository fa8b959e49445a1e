// The generic-value back end of the record descriptions: renders a snapshot
// (or any described value) as a JSON value tree for the query command, with
// the same members and omission rules as snapshot.json. Objects keep their
// keys sorted by bytes; integers stay exact unsigned numbers. The only
// failure is a record path that is not valid UTF-8; no partial tree is
// returned then.
//
// The tree is built through a value sink, so that the jq engine can receive
// the view in its own value type without an nlohmann::json tree in between.
// A sink supplies:
//   using Value = ...;                       // owns its value, movable
//   Value null(); Value boolean(bool);
//   Value number(std::uint64_t); Value number(std::int64_t); Value number(double);
//   Value text(std::string_view);
//   Value array(std::size_t size);           // then exactly `size` appends
//   void append(Value& array, Value element);
//   Value object(std::span<ValueMember<Value>> members);  // keys ascending, unique
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <numeric>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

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

// One member of an object handed to a sink. `named` marks record member and
// variant names, which recur all over the tree (map keys are data).
template <class Value>
struct ValueMember {
    std::string_view key;
    bool named = false;
    Value value;
};

// Renders described values through `Sink`, applying the view's rules once
// for every sink.
template <class Sink>
class ValueBuilder {
public:
    using Value = typename Sink::Value;

    explicit ValueBuilder(Sink& sink) : sink_(sink) {}

    template <class M>
    Result<Value> build(const M& value) {
        failure_.reset();
        Value built = member(value);
        if (failure_) return std::move(*failure_);
        return built;
    }

    // Only the member of `record` written under `key`: the object that
    // `build(record)` would give, less every other member (so empty when that
    // member is left out or there is none).
    template <class R>
    Result<Value> build_member(const R& record, std::string_view key) {
        failure_.reset();
        const std::size_t first = pending_.size();
        auto visit = [&](std::string_view member_name, auto& field, Rules rules) {
            if (failure_ || written_key(member_name, rules) != key || is_omitted(field, rules)) return;
            Value built = member(field);
            pending_.push_back(Member{key, true, std::move(built)});
        };
        // The builder only reads; describe takes the record mutable for the reader.
        describe(visit, const_cast<R&>(record));
        Value object = object_from(first);
        if (failure_) return std::move(*failure_);
        return object;
    }

    // Whether `build(record)` writes a member under `key` (nothing is built).
    template <class R>
    static bool writes_member(const R& record, std::string_view key) {
        bool written = false;
        auto visit = [&](std::string_view member_name, auto& field, Rules rules) {
            written = written || (written_key(member_name, rules) == key && !is_omitted(field, rules));
        };
        describe(visit, const_cast<R&>(record));
        return written;
    }

    // The keys `build` may write for a record of type R, in visit order.
    template <class R>
    static std::span<const std::string_view> member_keys() {
        return key_order<R>().names;
    }

private:
    using Member = ValueMember<Value>;
    using Pending = std::vector<Member>;

    // A record type's member names in visit order and the visit indexes in
    // ascending key order, worked out once from its description.
    struct KeyOrder {
        std::vector<std::string_view> names;
        std::vector<std::size_t> by_key;
    };

    template <class R>
    static const KeyOrder& key_order() {
        static const KeyOrder order = [] {
            KeyOrder made;
            R probe{};
            auto collect = [&](std::string_view name, auto&, Rules rules) {
                made.names.push_back(written_key(name, rules));
            };
            describe(collect, probe);
            made.by_key.resize(made.names.size());
            std::iota(made.by_key.begin(), made.by_key.end(), std::size_t{0});
            std::sort(made.by_key.begin(), made.by_key.end(),
                      [&](std::size_t a, std::size_t b) { return made.names[a] < made.names[b]; });
            return made;
        }();
        return order;
    }

    // The members from `first` on, sorted by key, as one object.
    Value object_from(std::size_t first) {
        const auto begin = pending_.begin() + static_cast<typename Pending::difference_type>(first);
        std::sort(begin, pending_.end(), [](const Member& a, const Member& b) { return a.key < b.key; });
        Value object = sink_.object(std::span<Member>(begin, pending_.end()));
        pending_.erase(begin, pending_.end());
        return object;
    }

    // A record's members go to one slot each, by visit index, above the
    // members of the records that contain it (so building allocates no list
    // per object); the slots are then read in key order. A description that
    // strays from its usual visit order falls back to sorting.
    template <class R>
    Value record(const R& value) {
        const KeyOrder& order = key_order<R>();
        const std::size_t first = pending_.size();
        pending_.resize(first + order.names.size());
        std::size_t index = 0;
        bool in_order = true;
        auto visit = [&](std::string_view member_name, auto& field, Rules rules) {
            const std::string_view name = written_key(member_name, rules);
            const std::size_t at = index++;
            if (failure_ || is_omitted(field, rules)) return;
            Value built = member(field);
            if (in_order && at < order.names.size() && order.names[at] == name) {
                pending_[first + at] = Member{name, true, std::move(built)};
            } else {
                in_order = false;
                pending_.push_back(Member{name, true, std::move(built)});
            }
        };
        // The builder only reads; describe takes the record mutable for the reader.
        describe(visit, const_cast<R&>(value));

        // Slots left empty (members left out) have no key.
        const auto slot = [&](std::size_t at) -> Member& { return pending_[first + at]; };
        const std::size_t slots = order.names.size();
        if (!in_order) {
            const auto begin = pending_.begin() + static_cast<typename Pending::difference_type>(first);
            pending_.erase(std::remove_if(begin, begin + static_cast<typename Pending::difference_type>(slots),
                                          [](const Member& m) { return m.key.data() == nullptr; }),
                           begin + static_cast<typename Pending::difference_type>(slots));
            return object_from(first);
        }
        for (const std::size_t at : order.by_key) {
            if (slot(at).key.data() != nullptr) ordered_.push_back(std::move(slot(at)));
        }
        pending_.resize(first);
        Value object = sink_.object(std::span<Member>(ordered_));
        ordered_.clear();
        return object;
    }

    Value single_member(std::string_view name, Value value) {
        const std::size_t first = pending_.size();
        pending_.push_back({name, true, std::move(value)});
        return object_from(first);
    }

    template <class M>
    Value member(const M& value) {
        if (failure_) return sink_.null();
        if constexpr (std::is_same_v<M, std::string>) {
            return sink_.text(value);
        } else if constexpr (std::is_same_v<M, bool>) {
            return sink_.boolean(value);
        } else if constexpr (std::is_same_v<M, std::uint64_t> || std::is_same_v<M, std::uint32_t> ||
                             std::is_same_v<M, std::uint8_t>) {
            return sink_.number(static_cast<std::uint64_t>(value));
        } else if constexpr (std::is_same_v<M, std::int64_t>) {
            return sink_.number(value);
        } else if constexpr (std::is_same_v<M, double> || std::is_same_v<M, float>) {
            return sink_.number(static_cast<double>(value));
        } else if constexpr (std::is_same_v<M, std::filesystem::path>) {
            auto text = path_to_utf8_text(value);
            if (!text) {
                failure_ = text.take_error();
                return sink_.null();
            }
            return sink_.text(*text);
        } else if constexpr (is_optional_v<M>) {
            if (!value) return sink_.null();
            return member(*value);
        } else if constexpr (is_vector_v<M> || is_text_set_v<M>) {
            Value array = sink_.array(value.size());
            for (const auto& element : value) sink_.append(array, member(element));
            return array;
        } else if constexpr (is_text_map_v<M>) {
            // std::map iterates its keys in byte order already.
            const std::size_t first = pending_.size();
            for (const auto& [key, element] : value) {
                Value built = member(element);
                pending_.push_back({key, false, std::move(built)});
            }
            return object_from(first);
        } else if constexpr (is_tuple_like_v<M>) {
            Value array = sink_.array(std::tuple_size_v<M>);
            std::apply([&](const auto&... elements) { (sink_.append(array, member(elements)), ...); }, value);
            return array;
        } else if constexpr (NamedEnum<M>) {
            return sink_.text(enum_name(value));
        } else if constexpr (is_variant_v<M>) {
            return std::visit(
                [&](const auto& alternative) -> Value {
                    using A = std::decay_t<decltype(alternative)>;
                    if constexpr (A::shape == VariantShape::unit) {
                        return sink_.text(A::variant_name);
                    } else if constexpr (A::shape == VariantShape::newtype) {
                        return single_member(A::variant_name, member(alternative.value));
                    } else if constexpr (A::shape == VariantShape::tagged) {
                        static_assert(A::shape != VariantShape::tagged, "tagged variants have no value view yet");
                        return sink_.null();
                    } else {
                        return single_member(A::variant_name, record(alternative));
                    }
                },
                value);
        } else {
            static_assert(SnapshotRecord<M>, "member type without a JSON form");
            return record(value);
        }
    }

    Sink& sink_;
    std::optional<Error> failure_;
    Pending pending_;
    // One record's members in key order, just before they become an object.
    Pending ordered_;
};

// The sink of snapshot_to_value and to_value.
struct NlohmannValueSink {
    using Value = nlohmann::json;

    Value null() { return nullptr; }
    Value boolean(bool flag) { return flag; }
    Value number(std::uint64_t number) { return number; }
    Value number(std::int64_t number) { return number; }
    Value number(double number) { return number; }
    Value text(std::string_view text) { return Value(std::string(text)); }
    Value array(std::size_t size) {
        Value array = Value::array();
        array.get_ref<Value::array_t&>().reserve(size);
        return array;
    }
    void append(Value& array, Value element) { array.get_ref<Value::array_t&>().push_back(std::move(element)); }
    Value object(std::span<ValueMember<Value>> members) {
        Value object = Value::object();
        auto& entries = object.get_ref<Value::object_t&>();
        for (ValueMember<Value>& member : members) {
            entries.insert_or_assign(entries.end(), std::string(member.key), std::move(member.value));
        }
        return object;
    }
};

template <class M>
Result<nlohmann::json> to_value(const M& value) {
    NlohmannValueSink sink;
    return ValueBuilder<NlohmannValueSink>(sink).build(value);
}

}  // namespace corv::snapshot
