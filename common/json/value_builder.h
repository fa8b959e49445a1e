// Builds a generic JSON value (nlohmann::json) from the same calls the
// streaming writer takes, so that one function written against that call
// sequence can give either text or a value. Object members end up in the
// value's own order (byte-sorted keys), whatever order they were given in;
// a repeated key keeps the last value.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corv::json {

class ValueBuilder {
public:
    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // The next value given is this member's value.
    void key(std::string_view name);

    void string(std::string_view text);
    void u64(std::uint64_t value);
    void i64(std::int64_t value);
    void f64(double value);
    void boolean(bool value);
    void null();

    // The finished value (null when nothing was given); the builder is empty afterwards.
    nlohmann::json take();

private:
    nlohmann::json& place(nlohmann::json value);

    nlohmann::json root_;
    std::vector<nlohmann::json*> open_;  // the containers still open, innermost last
    std::optional<std::string> key_;
};

}  // namespace corv::json
