/*
 * Turns a record's field table into a JSON Schema object. request_params_schema walks the fields
 * once; kind_schema builds each property and, for kinds with a named type, also writes that type
 * into the definitions object shared across the walk. Description, required and default are then
 * laid over the property from the field's own entries, so a new field needs no change here unless
 * its kind is new.
 */
#include "language-server/src/protocol/param_schema.h"

#include <stdexcept>
#include <string>

namespace corv::lsp::protocol {

namespace {

using nlohmann::json;

// A nullable count keeps the minimum: in JSON Schema `minimum` constrains numbers only, so null
// still passes.
json count_schema(const char* format, bool nullable) {
    return {{"type", nullable ? json::array({"integer", "null"}) : json("integer")},
            {"format", format},
            {"minimum", 0}};
}

json position_definition() {
    const RecordDescription& record = symbol_position();
    json properties = json::object();
    json required = json::array();
    for (const FieldDescription& field : record.fields) {
        json property = count_schema("uint32", false);
        // The doc is dereferenced unchecked, so every field in the position table must carry one.
        // The field's kind is not consulted either: all come out as required uint32.
        property["description"] = std::string(*field.doc);
        properties[std::string(field.name)] = std::move(property);
        required.push_back(std::string(field.name));
    }
    return {{"type", "object"},
            {"description", std::string(record.doc)},
            {"properties", std::move(properties)},
            {"required", std::move(required)}};
}

json symbol_id_definition() { return {{"type", "string"}, {"description", std::string(symbol_id_v1_doc())}}; }

// The schema of one field's kind; named types land in `definitions`.
json kind_schema(FieldKind kind, json& definitions) {
    switch (kind) {
        case FieldKind::text: return {{"type", "string"}};
        case FieldKind::optional_text: return {{"type", json::array({"string", "null"})}};
        case FieldKind::optional_text_list:
            return {{"type", json::array({"array", "null"})}, {"items", {{"type", "string"}}}};
        case FieldKind::flag: return {{"type", "boolean"}};
        case FieldKind::optional_flag: return {{"type", json::array({"boolean", "null"})}};
        case FieldKind::count: return count_schema("uint", false);
        case FieldKind::optional_count: return count_schema("uint", true);
        case FieldKind::optional_count64: return count_schema("uint64", true);
        case FieldKind::count32: return count_schema("uint32", false);
        case FieldKind::count64: return count_schema("uint64", false);
        case FieldKind::position:
            // Keyed by type name, so a second position field in one record rewrites the same entry
            // instead of adding another.
            definitions["SymbolPosition"] = position_definition();
            return {{"$ref", "#/$defs/SymbolPosition"}};
        case FieldKind::optional_symbol_id:
            definitions["SymbolIdV1"] = symbol_id_definition();
            return {{"anyOf", json::array({{{"$ref", "#/$defs/SymbolIdV1"}}, {{"type", "null"}}})}};
        case FieldKind::optional_ast_scope: break;
    }
    // Reached by optional_ast_scope, so a record holding such a field cannot be passed to
    // request_params_schema.
    throw std::logic_error("no schema is published for this field kind");
}

}  // namespace

nlohmann::json request_params_schema(const RecordDescription& record) {
    json schema = {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
                   {"title", std::string(record.name)},
                   {"description", std::string(record.doc)},
                   {"type", "object"}};
    json definitions = json::object();
    json required = json::array();
    for (const FieldDescription& field : record.fields) {
        json property = kind_schema(field.kind, definitions);
        if (field.doc) property["description"] = std::string(*field.doc);
        // Required fields never show a default. FindParams' `mode` has the text default "single",
        // so it stays out of `required` and gets "default": "single"; an optional field with
        // schema_default false gets neither.
        if (is_required(field)) {
            required.push_back(std::string(field.name));
        } else if (field.schema_default) {
            property["default"] = default_value(field);
        }
        schema["properties"][std::string(field.name)] = std::move(property);
    }
    if (!required.empty()) schema["required"] = std::move(required);
    if (!definitions.empty()) schema["$defs"] = std::move(definitions);
    return schema;
}

}  // namespace corv::lsp::protocol
