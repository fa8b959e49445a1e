/*
 * Builds the schema of one parameter, with the member's C++ type choosing the overload and its
 * current value usually becoming the default. SchemaVisitor adds the description and removes the
 * default of a required field.
 */
#include "mcp-server/src/catalogue/input_schema.h"

namespace corv::mcp::schema_building {

nlohmann::json property_of(const std::string& value) { return {{"type", "string"}, {"default", value}}; }

// The value is ignored and the default is null, which holds only while such members start out
// empty.
nlohmann::json property_of(const std::optional<std::string>&) {
    return {{"type", {"string", "null"}}, {"default", nullptr}};
}

nlohmann::json property_of(const std::vector<std::string>& value) {
    // The doubled braces make "items" an object; a single pair would give the array ["type",
    // "string"].
    return {{"type", "array"}, {"items", {{"type", "string"}}}, {"default", value}};
}

nlohmann::json property_of(std::uint64_t value) {
    return {{"type", "integer"}, {"format", "uint"}, {"minimum", 0}, {"default", value}};
}

nlohmann::json property_of(bool value) { return {{"type", "boolean"}, {"default", value}}; }

nlohmann::json property_of(const std::optional<double>&) {
    return {{"type", {"number", "null"}}, {"format", "double"}, {"default", nullptr}};
}

// The reference resolves only if collect_definitions files the enum under the same name.
nlohmann::json property_of(ContextFormat value) {
    return {{"$ref", "#/$defs/ContextFormat"},
            {"default", std::string(context_format_names[static_cast<std::size_t>(value)])}};
}

void collect_definitions(const ContextFormat&, nlohmann::json& definitions) {
    nlohmann::json names = nlohmann::json::array();
    for (const auto name : context_format_names) names.push_back(std::string(name));
    definitions["ContextFormat"] = {{"type", "string"}, {"enum", std::move(names)}};
}

}  // namespace corv::mcp::schema_building
