/*
 * Reads one JSON value into a record member, the member's type choosing the overload; KeyVisitor
 * calls these readers for each key it matches. A reader that returns false has left its error in
 * the tokenizer or in message. failure_message prefers message, so write to it only when the read
 * is going to fail.
 */
#include "mcp-server/src/catalogue/param_decoder.h"

#include "mcp-server/src/catalogue/string_or_num.h"

namespace corv::mcp::decoding {

std::string failure_message(const json::Tokenizer& tokens, const std::string& message) {
    if (!message.empty()) return message;
    return tokens.take_error().message;
}

bool ValueReader::read(std::string& out) {
    if (tokens.peek_token() != '"') return tokens.invalid_type("a string");
    return tokens.read_string(out);
}

bool ValueReader::read(std::optional<std::string>& out) {
    if (tokens.peek_token() == 'n') {
        out.reset();
        return tokens.read_literal("null");
    }
    // The string must exist before the plain overload can fill it.
    out.emplace();
    return read(*out);
}

bool ValueReader::read(std::vector<std::string>& out) {
    if (tokens.peek_token() != '[') return tokens.invalid_type("a sequence");
    if (!tokens.enter_container()) return false;
    // Drops the default, so a given list replaces it and [] yields an empty list. Elements go
    // through the plain string overload, which refuses null.
    out.clear();
    bool first = true;
    bool more = true;
    while (true) {
        if (!tokens.next_element(first, more)) return false;
        if (!more) break;
        if (!read(out.emplace_back())) return false;
    }
    // Steps past the closing bracket before leaving the container that enter_container opened.
    tokens.advance();
    tokens.leave_container();
    return true;
}

bool ValueReader::read(std::uint64_t& out) {
    const int c = tokens.peek_token();
    // Both 5 and "5" are accepted as input, and parse_string_or_num judges them. Any other value
    // is skipped whole and passed on as OtherJsonValue, so that the same function words the error.
    StringOrNumInput input = OtherJsonValue{};
    if (c == '"') {
        std::string text;
        if (!tokens.read_string(text)) return false;
        input = std::move(text);
    } else if (c == '-' || (c >= '0' && c <= '9')) {
        json::Number number;
        if (!tokens.read_number(number)) return false;
        input = number;
    } else if (!tokens.skip_value()) {
        return false;
    }
    auto parsed = parse_string_or_num(input);
    if (auto* failure = std::get_if<std::string>(&parsed)) {
        message = std::move(*failure);
        return false;
    }
    out = std::get<std::uint64_t>(parsed);
    return true;
}

bool ValueReader::read(bool& out) {
    const int c = tokens.peek_token();
    if (c == 't' && tokens.read_literal("true")) {
        out = true;
        return true;
    }
    if (c == 'f' && tokens.read_literal("false")) {
        out = false;
        return true;
    }
    // A broken literal such as "tru" has already failed in the tokenizer, and that error must not
    // be replaced by a type error.
    if (tokens.failed()) return false;
    return tokens.invalid_type("a boolean");
}

bool ValueReader::read(std::optional<double>& out) {
    const int c = tokens.peek_token();
    if (c == 'n') {
        out.reset();
        return tokens.read_literal("null");
    }
    if (c != '-' && !(c >= '0' && c <= '9')) return tokens.invalid_type("f64");
    json::Number number;
    if (!tokens.read_number(number)) return false;
    // Integers are accepted too: 3 becomes 3.0 and -2 becomes -2.0. Beyond 2^53 the conversion may
    // round.
    switch (number.kind) {
        case json::NumberKind::unsigned_integer: out = static_cast<double>(number.unsigned_value); break;
        case json::NumberKind::negative_integer: out = static_cast<double>(number.negative_value); break;
        case json::NumberKind::floating: out = number.float_value; break;
    }
    return true;
}

bool ValueReader::read(ContextFormat& out) {
    if (tokens.peek_token() != '"') return tokens.invalid_type("enum ContextFormat");
    std::string word;
    if (!tokens.read_string(word)) return false;
    // The index of the name is cast to the enum, so context_format_names must keep the order of
    // the enumerators. The match is exact: "JSON" is refused.
    for (std::size_t i = 0; i < context_format_names.size(); ++i) {
        if (word == context_format_names[i]) {
            out = static_cast<ContextFormat>(i);
            return true;
        }
    }
    // The accepted words are spelled out here, so a new format has to be added to this text as
    // well.
    message = "unknown variant `" + word + "`, expected `json` or `markdown`";
    return false;
}

}  // namespace corv::mcp::decoding
