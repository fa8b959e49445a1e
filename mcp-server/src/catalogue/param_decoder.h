// The decoder back end of the parameter descriptions: the `arguments` of a
// tool call, read from their original text with the strict tokenizer, so that
// a member given twice is seen (a generic JSON value would keep the last one
// silently). Members are matched by exact name or alias; unknown members are
// skipped; a missing member keeps its default (`project`: the default
// project at this moment). Messages carry no position: "missing field
// `file`", "duplicate field `kinds`", "invalid number: five", "invalid type:
// integer `5`, expected a string".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/json/tokenizer.h"
#include "mcp-server/src/catalogue/params.h"
#include "mcp-server/src/entry/default_project.h"

namespace corv::mcp {

namespace decoding {

// Readers of one member value at the tokenizer's current byte; false with the
// error left in the tokenizer, or in `message` for errors the tokenizer does
// not word.
struct ValueReader {
    json::Tokenizer& tokens;
    std::string& message;

    bool read(std::string& out);
    bool read(std::optional<std::string>& out);
    bool read(std::vector<std::string>& out);
    bool read(std::uint64_t& out);
    bool read(bool& out);
    bool read(std::optional<double>& out);
    bool read(ContextFormat& out);
};

// The member a key names, by name or alias.
inline bool names_field(std::string_view key, std::string_view name, const Field& field) {
    if (key == name) return true;
    for (const auto alias : field.aliases) {
        if (!alias.empty() && key == alias) return true;
    }
    return false;
}

// Reads the value of the member `key` names; counts the members seen.
struct KeyVisitor {
    std::string_view key;
    ValueReader reader;
    std::vector<bool>& seen;
    std::size_t index = 0;
    bool matched = false;
    bool ok = true;

    template <class M>
    void operator()(std::string_view name, M& member, const Field& field) {
        const std::size_t here = index++;
        if (matched || !names_field(key, name, field)) return;
        matched = true;
        if (seen[here]) {
            reader.message = "duplicate field `" + std::string(name) + "`";
            ok = false;
            return;
        }
        seen[here] = true;
        ok = reader.read(member);
    }
};

struct FieldCounter {
    std::size_t count = 0;
    template <class M>
    void operator()(std::string_view, M&, const Field&) { ++count; }
};

struct MissingFinder {
    const std::vector<bool>& seen;
    std::size_t index = 0;
    std::optional<std::string> missing;
    template <class M>
    void operator()(std::string_view name, M&, const Field& field) {
        const std::size_t here = index++;
        if (!missing && field.required && !seen[here]) missing = "missing field `" + std::string(name) + "`";
    }
};

// The tokenizer's message without its position, or the reader's own.
std::string failure_message(const json::Tokenizer& tokens, const std::string& message);

}  // namespace decoding

// The record, or the decoder's message. `arguments` is the text of the call's
// `arguments` value; absent (or null) decodes as an empty object.
template <class R>
std::variant<R, std::string> decode_params(std::optional<std::string_view> arguments) {
    R record{};
    record.project = default_project();
    decoding::FieldCounter counter;
    describe(counter, record);
    std::vector<bool> seen(counter.count, false);
    std::string message;

    if (arguments) {
        json::Tokenizer tokens(*arguments);
        const int first = tokens.peek_token();
        if (first == 'n') {
            if (!tokens.read_literal("null")) return decoding::failure_message(tokens, message);
        } else if (first != '{') {
            tokens.invalid_type("struct " + std::string(R::title));
            return decoding::failure_message(tokens, message);
        } else {
            if (!tokens.enter_container()) return decoding::failure_message(tokens, message);
            bool first_key = true;
            bool more = true;
            std::string key;
            while (true) {
                if (!tokens.next_key(first_key, more)) return decoding::failure_message(tokens, message);
                if (!more) break;
                if (!tokens.read_string(key) || !tokens.expect_colon()) {
                    return decoding::failure_message(tokens, message);
                }
                tokens.peek_token();
                decoding::KeyVisitor visitor{key, decoding::ValueReader{tokens, message}, seen};
                describe(visitor, record);
                if (!visitor.matched && !tokens.skip_value()) return decoding::failure_message(tokens, message);
                if (!visitor.ok) return decoding::failure_message(tokens, message);
            }
            tokens.advance();
            tokens.leave_container();
        }
    }
    decoding::MissingFinder finder{seen, 0, std::nullopt};
    describe(finder, record);
    if (finder.missing) return *finder.missing;
    return record;
}

}  // namespace corv::mcp
