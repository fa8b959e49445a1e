// Values in the jq engine's own form (libjq `jv`) and their conversions: the
// snapshot view built straight into engine values through the records'
// descriptions, generic JSON values in, and outputs written out as JSON
// text. Internal to the jq query engine (jq_query.cpp).
#pragma once

extern "C" {
#include <jv.h>
}

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/error/result.h"
#include "common/json/writer.h"
#include "query/jq_input_scope.h"
#include "query/jq_query.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

// Owns one reference to a jv; libjq functions that take a jv consume it.
class JvValue {
public:
    JvValue() = default;
    explicit JvValue(jv value) : value_(value), held_(true) {}
    ~JvValue() {
        if (held_) jv_free(value_);
    }
    JvValue(JvValue&& other) noexcept : value_(other.value_), held_(std::exchange(other.held_, false)) {}
    JvValue& operator=(JvValue&& other) noexcept {
        if (this != &other) {
            if (held_) jv_free(value_);
            value_ = other.value_;
            held_ = std::exchange(other.held_, false);
        }
        return *this;
    }
    JvValue(const JvValue&) = delete;
    JvValue& operator=(const JvValue&) = delete;

    // A new reference for a consuming call.
    jv copy() const { return jv_copy(value_); }
    // Borrowed, for the libjq calls that do not consume.
    jv get() const { return value_; }
    // Hands the reference over; this becomes null.
    jv release() {
        if (!held_) return jv_null();
        held_ = false;
        return value_;
    }

private:
    jv value_ = jv_null();
    // Moved-from values skip the library call on destruction: conversions
    // make millions of them.
    bool held_ = false;
};

// The input of one run. A conversion problem that only a run reports (a text
// too long for the engine) waits here until the filter has compiled, so that
// compile problems are still reported first.
struct JqInput::Held {
    JvValue value;
    std::optional<Error> deferred;
};

Error query_error(std::string message);

// The snapshot view (same rules as snapshot_to_value) as an engine value, or
// with a `scope` the view's object less every other member, its elements
// less every other member when the scope names one; where the scope reads
// only a length, the counted values (the file records, or the document's
// members) are nulls. Fails only as snapshot_to_value does on what it builds.
Result<JqInput::Held> snapshot_to_jv(snapshot::Snapshot snapshot, const std::optional<InputScope>& scope);

// A generic JSON value as an engine value; too deep a value or a text too long
// for the engine is a run error.
Result<JvValue> json_to_jv(const nlohmann::json& value);

// An engine value written as JSON: object members in byte order of their
// keys, whole numbers within the 64-bit ranges as integers. Too deep a value
// is a run error; nothing is then to be taken from `writer`'s text.
Result<void> write_jv(json::Writer& writer, jv borrowed);

// The bytes of a string value.
std::string jv_text(jv borrowed);

}  // namespace corv::analyzer
