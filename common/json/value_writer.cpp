// Generic JSON values through the streaming writer.
#include "common/json/value_writer.h"

namespace corv::json {

namespace {

// Walks the value depth first, one recursive call per nested value, and leaves separators and
// indentation to the writer. A template, since json and ordered_json are distinct types.
template <class Value>
void write_any_value(Writer& writer, const Value& value) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
        case Type::object:
            writer.begin_object();
            for (const auto& [name, member] : value.items()) {
                writer.key(name);
                write_any_value(writer, member);
            }
            writer.end_object();
            break;
        case Type::array:
            writer.begin_array();
            for (const auto& element : value) write_any_value(writer, element);
            writer.end_array();
            break;
        case Type::string: writer.string(value.template get_ref<const std::string&>()); break;
        case Type::boolean: writer.boolean(value.template get<bool>()); break;
        // Unsigned and signed integers take separate calls, so 18446744073709551615 is not forced
        // through a signed type.
        case Type::number_unsigned: writer.u64(value.template get<std::uint64_t>()); break;
        case Type::number_integer: writer.i64(value.template get<std::int64_t>()); break;
        // NaN and the infinities come out as null; a float 1 becomes 1.0.
        case Type::number_float: writer.f64(value.template get<double>()); break;
        case Type::binary:
            // Byte strings only come from binary formats; they read as arrays of bytes.
            writer.begin_array();
            for (std::uint8_t byte : value.get_binary()) writer.u64(byte);
            writer.end_array();
            break;
        // A discarded value still writes something, so a key before it gets its value.
        case Type::null:
        case Type::discarded: writer.null(); break;
    }
}

template <class Value>
std::string any_value_to_text(const Value& value, Style style) {
    std::string out;
    Writer writer(out, style);
    // The writer has no spill function, so the whole text gathers in `out` and is complete when
    // this call returns.
    write_any_value(writer, value);
    return out;
}

}  // namespace

// Also works inside an open document, say right after a key.
void write_value(Writer& writer, const nlohmann::json& value) { write_any_value(writer, value); }

std::string value_to_text(const nlohmann::json& value, Style style) { return any_value_to_text(value, style); }

std::string ordered_value_to_text(const nlohmann::ordered_json& value, Style style) {
    return any_value_to_text(value, style);
}

}  // namespace corv::json
