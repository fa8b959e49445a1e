// The parameter records of the custom requests, each described once as a
// table of fields (name, kind, default, doc text). The strict decoder
// (param_decoder.h) and the JSON Schemas of the capability advertisement
// (param_schema.h) both read these tables; nothing else lists the fields.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

namespace corv::lsp::protocol {

enum class FieldKind {
    text,
    optional_text,
    optional_text_list,
    flag,
    optional_flag,
    count,             // u64 with default 0, schema format "uint"
    optional_count,    // schema format "uint"
    optional_count64,  // schema format "uint64"
    count32,           // required, schema format "uint32"
    count64,           // required, schema format "uint64"
    position,          // a required SymbolPosition
    optional_symbol_id,
    optional_ast_scope,
};

struct FieldDescription {
    std::string_view name;
    FieldKind kind;
    // The schema's `description`; none for the fields that carry no doc text.
    std::optional<std::string_view> doc{};
    // A text field's default ("single" for FindParams' `mode`); a text
    // field without one is required.
    std::optional<std::string_view> text_default{};
    // False for the one optional field whose schema states no `default`.
    bool schema_default = true;
};

struct RecordDescription {
    std::string_view name;
    std::string_view doc;
    std::span<const FieldDescription> fields;
};

// A field is required when it has neither a default nor a null meaning "not given".
bool is_required(const FieldDescription& field);

// What a field holds when a request leaves it out: its text default, false,
// 0, or null. Meaningless for a required field.
nlohmann::json default_value(const FieldDescription& field);

const RecordDescription& context_atlas_params();
const RecordDescription& context_pack_params();
const RecordDescription& follow_params();
const RecordDescription& body_params();
const RecordDescription& symbol_context_params();
const RecordDescription& slice_params();
const RecordDescription& impact_params();
const RecordDescription& find_params();
const RecordDescription& health_params();
const RecordDescription& workspaces_params();
const RecordDescription& diff_params();
const RecordDescription& semantic_params();
const RecordDescription& sorrel_params();
// Decoded like the others but advertised without a schema.
const RecordDescription& ast_query_params();

// The nested records.
const RecordDescription& symbol_position();
const RecordDescription& ast_query_scope();
// The description text of the `SymbolPosition` and `SymbolIdV1` definitions.
std::string_view symbol_position_doc();
std::string_view symbol_id_v1_doc();

}  // namespace corv::lsp::protocol
