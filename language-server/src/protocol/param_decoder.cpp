/*
 * Walks the JSON text once, guided by a record description, and builds an object with the record's
 * fields while checking types, ranges, duplicates and required members. `decode_params` creates a
 * decoder for one text; `top` reads the outer record, and `read_field` picks a reader by field
 * kind, going back into `read_record` for nested records. The readers share one tokenizer and
 * return false at the first failure, which leaves the error in the tokenizer. Nothing may be read
 * after a failure, and the partly filled output is then dropped.
 */
#include "language-server/src/protocol/param_decoder.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "common/json/tokenizer.h"

namespace corv::lsp::protocol {

namespace {

using Json = nlohmann::json;
using corv::json::NumberKind;

class Decoder {
public:
    explicit Decoder(std::string_view text) : tokens_(text) {}

    bool top(const RecordDescription& record, Json& out) {
        if (!read_record(record, out)) return false;
        // Completes the check of the text after the outer record, so success covers the whole
        // input and not just its first value.
        return tokens_.finish();
    }

    corv::json::ReadError error() const { return tokens_.take_error(); }

private:
    // The error is placed where the tokenizer stands now, so call this before reading any further.
    bool fail(std::string message) { return tokens_.fail_at(tokens_.offset(), std::move(message)); }

    bool read_record(const RecordDescription& record, Json& out) {
        // Objects and arrays are both accepted here, for nested records too: a position may be
        // `{"line":3,"character":0}` or `[3,0]`. Null is refused unless the caller went through
        // `null_or`.
        const int c = tokens_.peek_token();
        if (c == '{') return read_object(record, out);
        if (c == '[') return read_array(record, out);
        return tokens_.invalid_type("struct " + std::string(record.name));
    }

    bool read_object(const RecordDescription& record, Json& out) {
        if (!tokens_.enter_container()) return false;
        out = Json::object();
        // Presence is tracked by field index and not by value, so a member given as null counts as
        // given and a second one is still a duplicate.
        std::vector<bool> seen(record.fields.size(), false);
        bool first = true;
        bool more = true;
        std::string key;
        while (true) {
            if (!tokens_.next_key(first, more)) return false;
            if (!more) break;
            if (!tokens_.read_string(key) || !tokens_.expect_colon()) return false;
            std::size_t index = 0;
            while (index < record.fields.size() && record.fields[index].name != key) ++index;
            if (index == record.fields.size()) {
                // The value of an undeclared member must still be read past, or the next key would
                // be looked for inside it. Repeats of such a member are not noticed.
                if (!tokens_.skip_value()) return false;
                continue;
            }
            if (seen[index]) return fail("duplicate field `" + key + "`");
            seen[index] = true;
            Json value;
            if (!read_field(record.fields[index], value)) return false;
            out[key] = std::move(value);
        }
        tokens_.advance();
        tokens_.leave_container();
        // Runs after the whole object is read, since members may come in any order. The first
        // missing required field in declaration order is the one reported.
        for (std::size_t i = 0; i < record.fields.size(); ++i) {
            if (seen[i]) continue;
            const FieldDescription& field = record.fields[i];
            if (is_required(field)) return fail("missing field `" + std::string(field.name) + "`");
            out[std::string(field.name)] = default_value(field);
        }
        return true;
    }

    // Matches elements to fields by position. For `BodyParams`, `["foo", 20]` gives `symbol` "foo"
    // and `max_lines` 20, with `file` and `project` null. To skip a field in the middle its
    // element must still be there, and null works only for optional kinds.
    bool read_array(const RecordDescription& record, Json& out) {
        if (!tokens_.enter_container()) return false;
        out = Json::object();
        bool first = true;
        bool more = true;
        std::size_t count = 0;
        while (true) {
            if (!tokens_.next_element(first, more)) return false;
            if (!more) break;
            if (count < record.fields.size()) {
                Json value;
                if (!read_field(record.fields[count], value)) return false;
                out[std::string(record.fields[count].name)] = std::move(value);
            } else if (!tokens_.skip_value()) {
                return false;
            }
            ++count;
        }
        tokens_.advance();
        tokens_.leave_container();
        // Surplus elements were skipped but counted, so the message carries the full length. `[1]`
        // for a record without fields reports length 1.
        if (count > record.fields.size()) {
            return fail("invalid length " + std::to_string(count) + ", expected fewer elements in array");
        }
        // Only trailing fields can be absent here. `[]` for `BodyParams` stops at `symbol` with
        // "invalid length 0, expected struct BodyParams with 4 elements".
        for (std::size_t i = count; i < record.fields.size(); ++i) {
            const FieldDescription& field = record.fields[i];
            if (is_required(field)) {
                return fail("invalid length " + std::to_string(count) + ", expected struct " +
                            std::string(record.name) + " with " + std::to_string(record.fields.size()) + " elements");
            }
            out[std::string(field.name)] = default_value(field);
        }
        return true;
    }

    bool read_field(const FieldDescription& field, Json& out) {
        switch (field.kind) {
            case FieldKind::text: return read_text(out);
            case FieldKind::optional_text:
            // A symbol id is decoded as plain text; its inner form is not checked at this point.
            case FieldKind::optional_symbol_id: return null_or(out, [&] { return read_text(out); });
            case FieldKind::optional_text_list: return null_or(out, [&] { return read_text_list(out); });
            case FieldKind::flag: return read_flag(out);
            case FieldKind::optional_flag: return null_or(out, [&] { return read_flag(out); });
            // `count` and `count64` have the same range and differ in the type name of the error,
            // and in that a missing `count` becomes 0 while a missing `count64` is an error.
            case FieldKind::count: return read_count(out, "usize", std::numeric_limits<std::uint64_t>::max());
            case FieldKind::optional_count:
                return null_or(out, [&] { return read_count(out, "usize", std::numeric_limits<std::uint64_t>::max()); });
            case FieldKind::optional_count64:
                return null_or(out, [&] { return read_count(out, "u64", std::numeric_limits<std::uint64_t>::max()); });
            case FieldKind::count32: return read_count(out, "u32", std::numeric_limits<std::uint32_t>::max());
            case FieldKind::count64: return read_count(out, "u64", std::numeric_limits<std::uint64_t>::max());
            case FieldKind::position: return read_record(symbol_position(), out);
            case FieldKind::optional_ast_scope: return null_or(out, [&] { return read_record(ast_query_scope(), out); });
        }
        // Reached only if `kind` holds a value outside the cases above; no error is recorded on
        // this path.
        return false;
    }

    template <class Read>
    bool null_or(Json& out, Read read) {
        // One character of lookahead decides: after an `n` only the full literal `null` is
        // accepted, and anything else goes to the reader of the real type, which reports its own
        // mismatch.
        if (tokens_.peek_token() == 'n') {
            out = nullptr;
            return tokens_.read_literal("null");
        }
        return read();
    }

    bool read_text(Json& out) {
        if (tokens_.peek_token() != '"') return tokens_.invalid_type("a string");
        std::string text;
        if (!tokens_.read_string(text)) return false;
        out = std::move(text);
        return true;
    }

    bool read_flag(Json& out) {
        const int c = tokens_.peek_token();
        if (c == 't' || c == 'f') {
            const bool value = c == 't';
            if (!tokens_.read_literal(value ? "true" : "false")) return false;
            out = value;
            return true;
        }
        return tokens_.invalid_type("a boolean");
    }

    bool read_text_list(Json& out) {
        if (tokens_.peek_token() != '[') return tokens_.invalid_type("a sequence");
        if (!tokens_.enter_container()) return false;
        out = Json::array();
        bool first = true;
        bool more = true;
        while (true) {
            if (!tokens_.next_element(first, more)) return false;
            if (!more) break;
            Json item;
            // List items must be strings: null inside a list is an error even where the list
            // itself may be null.
            if (!read_text(item)) return false;
            out.push_back(std::move(item));
        }
        tokens_.advance();
        tokens_.leave_container();
        return true;
    }

    bool read_count(Json& out, std::string_view expected, std::uint64_t max) {
        const int c = tokens_.peek_token();
        // A minus sign is let through so that -5 is read as a number and refused as an invalid
        // value, not as a wrong type.
        if (c != '-' && !(c >= '0' && c <= '9')) return tokens_.invalid_type(expected);
        corv::json::Number number;
        if (!tokens_.read_number(number)) return false;
        const std::string found = corv::json::describe_number(number);
        if (number.kind == NumberKind::floating) return fail("invalid type: " + found + ", expected " + std::string(expected));
        // The sign is tested before the size, since `unsigned_value` is meaningful for
        // non-negative integers. With the 32-bit maximum, 4294967295 passes and 4294967296 is
        // refused.
        if (number.kind == NumberKind::negative_integer || number.unsigned_value > max) {
            return fail("invalid value: " + found + ", expected " + std::string(expected));
        }
        out = number.unsigned_value;
        return true;
    }

    corv::json::Tokenizer tokens_;
};

}  // namespace

Result<nlohmann::json, json::ReadError> decode_params(const RecordDescription& record, std::string_view params_json) {
    Decoder decoder(params_json);
    Json out;
    // The error must be fetched before the decoder goes out of scope, as the tokenizer holds it.
    if (!decoder.top(record, out)) return decoder.error();
    return out;
}

}  // namespace corv::lsp::protocol
