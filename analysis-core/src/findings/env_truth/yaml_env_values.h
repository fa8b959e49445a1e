// The value state of a YAML value that declares a variable, as the compose,
// Helm and workflow readers share it: null is empty, a boolean or number is
// hashed over its text, a sequence, mapping or tagged value is "complex";
// each reader says what a string means.
#pragma once

#include <string>

#include "common/yaml/value.h"
#include "findings/env_truth/env_records.h"

namespace corv::analyzer::findings {

template <class StringState>
EnvValueState yaml_value_state(const yaml::Value& value, StringState string_state) {
    switch (value.kind) {
        case yaml::Value::Kind::Null: return {};
        case yaml::Value::Kind::Boolean: return string_state(std::string(value.boolean ? "true" : "false"));
        case yaml::Value::Kind::Number:
        case yaml::Value::Kind::String: return string_state(value.text);
        case yaml::Value::Kind::Sequence:
        case yaml::Value::Kind::Mapping:
        case yaml::Value::Kind::Tagged: break;
    }
    return {EnvValueState::Kind::EnvFrom, "complex"};
}

}  // namespace corv::analyzer::findings
