// The schema back end of the parameter descriptions: the draft 2020-12 JSON
// Schema of a record as the decoder reads it (a field with a default is
// optional). Built as a generic JSON value, so every object lists its
// members in byte order; `required` keeps field order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "mcp-server/src/catalogue/params.h"
#include "mcp-server/src/entry/default_project.h"

namespace corv::mcp {

inline constexpr std::string_view schema_dialect = "https://json-schema.org/draft/2020-12/schema";

namespace schema_building {

nlohmann::json property_of(const std::string& value);
nlohmann::json property_of(const std::optional<std::string>& value);
nlohmann::json property_of(const std::vector<std::string>& value);
nlohmann::json property_of(std::uint64_t value);
nlohmann::json property_of(bool value);
nlohmann::json property_of(const std::optional<double>& value);
nlohmann::json property_of(ContextFormat value);

// The definitions a property kind refers to: only the output format has one.
template <class M>
void collect_definitions(const M&, nlohmann::json&) {}
void collect_definitions(const ContextFormat&, nlohmann::json& definitions);

struct SchemaVisitor {
    nlohmann::json properties = nlohmann::json::object();
    nlohmann::json required;  // null until the first required field
    nlohmann::json definitions = nlohmann::json::object();

    template <class M>
    void operator()(std::string_view name, M& member, const Field& field) {
        nlohmann::json property = property_of(member);
        property["description"] = std::string(field.description);
        if (field.required) {
            property.erase("default");
            required.push_back(std::string(name));
        }
        collect_definitions(member, definitions);
        properties[std::string(name)] = std::move(property);
    }
};

template <class R>
void add_root_description(nlohmann::json& schema) {
    if constexpr (requires { R::description; }) schema["description"] = std::string(R::description);
}

}  // namespace schema_building

template <class R>
nlohmann::json input_schema() {
    R sample{};
    sample.project = default_project();
    schema_building::SchemaVisitor visitor;
    describe(visitor, sample);
    nlohmann::json schema = nlohmann::json::object();
    schema["type"] = "object";
    schema["properties"] = std::move(visitor.properties);
    if (!visitor.required.is_null()) schema["required"] = std::move(visitor.required);
    schema_building::add_root_description<R>(schema);
    schema["title"] = std::string(R::title);
    schema["$schema"] = std::string(schema_dialect);
    if (!visitor.definitions.empty()) schema["$defs"] = std::move(visitor.definitions);
    return schema;
}

}  // namespace corv::mcp
