// The non-template half of the record reader: record forms, scalars and
// enumeration names; see record_reader.h.
#include "snapshot/reader/record_reader.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace corv::snapshot::reading {

namespace {

using json::SyntaxError;
using json::Tokenizer;

// Marks "no such member"; it cannot clash with a real index, as tables are held to 64 members.
constexpr std::size_t npos = static_cast<std::size_t>(-1);

std::string_view width_word(Width width) {
    switch (width) {
        case Width::usize: return "usize";
        case Width::u64: return "u64";
        case Width::u32: return "u32";
        case Width::u8: return "u8";
    }
    return "usize";
}

// Reports at the tokenizer's present offset, so what has been consumed before the call decides the
// position in the message.
bool fail_here(Tokenizer& tokens, std::string message) { return tokens.fail_at(tokens.offset(), std::move(message)); }

bool is_number_start(int c) { return c == '-' || (c >= '0' && c <= '9'); }

// A number where an integer of `expected` is wanted; the caller checks range.
bool read_integer(Context& cx, json::Number& number, std::string_view expected) {
    Tokenizer& tokens = cx.tokens;
    if (!is_number_start(tokens.peek_token())) return tokens.invalid_type(expected);
    if (!tokens.read_number(number)) return false;
    // The kind assigned by the tokenizer decides, not the numeric value: a number classed as
    // floating is refused even if it has no fractional part.
    if (number.kind == json::NumberKind::floating) {
        return fail_here(tokens, "invalid type: " + json::describe_number(number) + ", expected " + std::string(expected));
    }
    return true;
}

bool invalid_value(Tokenizer& tokens, const json::Number& number, std::string_view expected) {
    return fail_here(tokens, "invalid value: " + json::describe_number(number) + ", expected " + std::string(expected));
}

// The string at the current byte as one of `names`.
bool read_variant_string(Tokenizer& tokens, const VariantNames& names, std::size_t& index) {
    std::string_view name;
    if (!tokens.read_string_view(name)) return false;
    // Left equal to `names.names.size()` when nothing matches, so `index` is a usable variant
    // index only when this returns true.
    index = 0;
    while (index < names.names.size() && names.names[index] != name) ++index;
    if (index == names.names.size()) {
        return fail_here(tokens, "unknown variant `" + std::string(name) + "`, expected " + names.expected);
    }
    return true;
}

// Reads members in whatever order they come, recording each in a bit set that serves both the
// duplicate check and the final check for missing ones. `base` is the start of the record that the
// table's offsets apply to.
bool read_object_form(Context& cx, const RecordTable& table, char* base) {
    Tokenizer& tokens = cx.tokens;
    if (!tokens.enter_container()) return false;
    std::uint64_t seen = 0;
    std::size_t hint = 0;
    bool first = true;
    for (;;) {
        bool more = false;
        if (!tokens.next_key(first, more)) return false;
        if (!more) break;
        // Members mostly come in description order: try the next one's name
        // before decoding the key.
        std::size_t index = npos;
        // On a mismatch the key is still there to be read in full below; that path also handles a
        // second key or a name out of order.
        if (hint < table.members.size() && tokens.consume_plain_string(table.members[hint].name)) {
            index = hint;
        } else {
            std::string_view key;
            if (!tokens.read_string_view(key)) return false;
            index = table.find(key, hint);
        }
        if (index == npos) {
            // The value of an unknown member still has to be well formed, and `hint` stays put, so
            // an extra member does not disturb the guess for the next one.
            if (!tokens.expect_colon() || !tokens.skip_value()) return false;
            continue;
        }
        const MemberEntry& member = table.members[index];
        const std::uint64_t bit = std::uint64_t{1} << index;
        // The bit belongs to the member, not the spelling, so a member given once under its name
        // and once under its written key is a duplicate too.
        if (seen & bit) return fail_here(tokens, "duplicate field `" + std::string(member.name) + "`");
        seen |= bit;
        // May equal the member count after the last member; both users of the hint check it
        // against the size first.
        hint = index + 1;
        if (!tokens.expect_colon() || !member.read(cx, base + member.offset, member.rules.width)) return false;
    }
    // Closing first puts a "missing field" error just past the closing brace.
    close_container(cx);
    // Only the first missing member in description order is reported. Members outside the mask
    // keep what the record already held.
    if ((seen & table.required_mask) != table.required_mask) {
        for (std::size_t index = 0; index < table.members.size(); ++index) {
            if ((table.required_mask >> index & 1) && !(seen >> index & 1)) {
                return fail_here(tokens, "missing field `" + std::string(table.members[index].name) + "`");
            }
        }
    }
    return true;
}

// Values are matched to members by position alone, so the table's order is part of the format and
// unknown or extra elements have no place.
bool read_array_form(Context& cx, const RecordTable& table, char* base) {
    Tokenizer& tokens = cx.tokens;
    if (!tokens.enter_container()) return false;
    bool first = true;
    for (std::size_t index = 0; index < table.members.size(); ++index) {
        bool more = false;
        if (!tokens.next_element(first, more)) return false;
        if (!more) {
            // The array ended before this member: it and every later member
            // must be able to go without a value.
            close_container(cx);
            // The length reported is the index of the first member that needs a value, not the
            // number of elements read: with two values given, member 2 optional and member 3
            // required, the message says "invalid length 3".
            for (std::size_t rest = index; rest < table.members.size(); ++rest) {
                const Absent absent = table.members[rest].rules.absent;
                // Stricter than the object form, which checks only `Absent::required`; here
                // `Absent::none` fails as well.
                if (absent == Absent::required || absent == Absent::none) {
                    return fail_here(tokens, "invalid length " + std::to_string(rest) + ", expected " +
                                                 table.expected_length);
                }
            }
            return true;
        }
        const MemberEntry& member = table.members[index];
        if (!member.read(cx, base + member.offset, member.rules.width)) return false;
    }
    // All members have been read, so anything other than the end of the array is an error.
    if (!tokens.end_array()) return false;
    tokens.leave_container();
    return true;
}

}  // namespace

// The hint makes in-order input cheap; otherwise the first matching member wins, by either of its
// names.
std::size_t RecordTable::find(std::string_view name, std::size_t hint) const {
    const auto same = [&](std::string_view candidate) {
        return candidate.size() == name.size() && std::memcmp(candidate.data(), name.data(), name.size()) == 0;
    };
    const auto matches = [&](std::size_t index) {
        const MemberEntry& member = members[index];
        // An empty `written_key` means there is no second key; without this test an empty key in
        // the text would match such members.
        return same(member.name) || (!member.rules.written_key.empty() && same(member.rules.written_key));
    };
    if (hint < members.size() && matches(hint)) return hint;
    for (std::size_t index = 0; index < members.size(); ++index) {
        if (matches(index)) return index;
    }
    return npos;
}

// Must run after the last member is added, since the count, the messages and the mask are all
// taken from `members`. With members 0 and 2 required, the mask is binary 101.
void finish_table(RecordTable& table, std::string_view record_name) {
    // `seen` and `required_mask` hold one bit per member in 64 bits, and a shift by 64 or more
    // would be undefined.
    if (table.members.size() > 64) throw std::logic_error("record with more than 64 members: " + std::string(record_name));
    table.expected = "struct " + std::string(record_name);
    const std::size_t count = table.members.size();
    table.expected_length = table.expected + " with " + std::to_string(count) + (count == 1 ? " element" : " elements");
    table.required_mask = 0;
    for (std::size_t index = 0; index < count; ++index) {
        if (table.members[index].rules.absent == Absent::required) table.required_mask |= std::uint64_t{1} << index;
    }
}

// `record` must point to an object of the type the table was built from, because the readers write
// through raw offsets. With `object_only`, an array gets the same wrong-kind error as a scalar.
bool read_record(Context& cx, const RecordTable& table, void* record) {
    const int c = cx.tokens.peek_token();
    if (c == '{') return read_object_form(cx, table, static_cast<char*>(record));
    if (c == '[' && cx.forms == RecordForms::object_or_array) {
        return read_array_form(cx, table, static_cast<char*>(record));
    }
    return cx.tokens.invalid_type(table.expected);
}

bool read_text(Context& cx, std::string& out, std::string_view expected) {
    if (cx.tokens.peek_token() != '"') return cx.tokens.invalid_type(expected);
    return cx.tokens.read_string(out);
}

bool read_path(Context& cx, std::filesystem::path& out) {
    std::string text;
    if (!read_text(cx, text, "path string")) return false;
    // `out` is assigned only after the whole string has been read, so a failure leaves it
    // unchanged.
    out = std::filesystem::path(std::move(text));
    return true;
}

bool read_bool(Context& cx, bool& out) {
    switch (cx.tokens.peek_token()) {
        // `out` is set before the rest of the literal is checked, so it counts only when the call
        // succeeds.
        case 't': out = true; return cx.tokens.read_literal("true");
        case 'f': out = false; return cx.tokens.read_literal("false");
        default: return cx.tokens.invalid_type("a boolean");
    }
}

// Widths `u64` and `usize` accept the full 64-bit range; the narrower two are checked here. For
// `u8`, 255 passes and 256 is an invalid value. `out` is written only on success.
bool read_unsigned(Context& cx, std::uint64_t& out, Width width) {
    const std::string_view expected = width_word(width);
    json::Number number;
    if (!read_integer(cx, number, expected)) return false;
    if (number.kind == json::NumberKind::negative_integer) return invalid_value(cx.tokens, number, expected);
    if ((width == Width::u32 && number.unsigned_value > std::numeric_limits<std::uint32_t>::max()) ||
        (width == Width::u8 && number.unsigned_value > std::numeric_limits<std::uint8_t>::max())) {
        return invalid_value(cx.tokens, number, expected);
    }
    out = number.unsigned_value;
    return true;
}

bool read_u32(Context& cx, std::uint32_t& out) {
    std::uint64_t wide = 0;
    if (!read_unsigned(cx, wide, Width::u32)) return false;
    // The range check for `Width::u32` has already been made, so the cast loses nothing.
    out = static_cast<std::uint32_t>(wide);
    return true;
}

bool read_u8(Context& cx, std::uint8_t& out) {
    std::uint64_t wide = 0;
    if (!read_unsigned(cx, wide, Width::u8)) return false;
    out = static_cast<std::uint8_t>(wide);
    return true;
}

bool read_signed(Context& cx, std::int64_t& out) {
    json::Number number;
    if (!read_integer(cx, number, "i64")) return false;
    if (number.kind == json::NumberKind::negative_integer) {
        out = number.negative_value;
        return true;
    }
    // Non-negative numbers arrive unsigned and may exceed the signed range: 9223372036854775807 is
    // accepted, one more is refused.
    if (number.unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return invalid_value(cx.tokens, number, "i64");
    }
    out = static_cast<std::int64_t>(number.unsigned_value);
    return true;
}

// Integers are accepted where a float is wanted, so 3 reads as 3.0; those too large for a double's
// 53-bit precision are rounded by the cast.
bool read_float(Context& cx, double& out, std::string_view expected) {
    if (!is_number_start(cx.tokens.peek_token())) return cx.tokens.invalid_type(expected);
    json::Number number;
    if (!cx.tokens.read_number(number)) return false;
    switch (number.kind) {
        case json::NumberKind::unsigned_integer: out = static_cast<double>(number.unsigned_value); break;
        case json::NumberKind::negative_integer: out = static_cast<double>(number.negative_value); break;
        case json::NumberKind::floating: out = number.float_value; break;
    }
    return true;
}

bool read_null_or_value(Context& cx, bool& is_null) {
    // The first byte alone decides, so a misspelt null fails as a literal instead of being passed
    // on to the value's reader.
    is_null = cx.tokens.peek_token() == 'n';
    return !is_null || cx.tokens.read_literal("null");
}

bool open_array(Context& cx, std::string_view expected) {
    if (cx.tokens.peek_token() != '[') return cx.tokens.invalid_type(expected);
    return cx.tokens.enter_container();
}

bool open_map(Context& cx) {
    if (cx.tokens.peek_token() != '{') return cx.tokens.invalid_type("a map");
    return cx.tokens.enter_container();
}

// Advances without looking at the byte, so the caller must already know that the closing bracket
// or brace is next.
void close_container(Context& cx) {
    cx.tokens.advance();
    cx.tokens.leave_container();
}

bool tuple_too_short(Context& cx, std::size_t count, std::size_t size) {
    // The array is closed before the error is raised, as in the record array form. For `[1]` read
    // as a pair the message is "invalid length 1, expected a tuple of size 2".
    close_container(cx);
    return fail_here(cx.tokens, "invalid length " + std::to_string(count) + ", expected a tuple of size " +
                                    std::to_string(size));
}

// `names` is declared before `expected` and so is filled by the time the body builds the text from
// it.
VariantNames::VariantNames(std::vector<std::string_view> variant_names) : names(std::move(variant_names)) {
    const auto quoted = [](std::string_view name) { return "`" + std::string(name) + "`"; };
    if (names.size() == 1) {
        expected = quoted(names[0]);
    } else if (names.size() == 2) {
        expected = quoted(names[0]) + " or " + quoted(names[1]);
    } else {
        expected = "one of ";
        for (std::size_t index = 0; index < names.size(); ++index) {
            if (index > 0) expected += ", ";
            expected += quoted(names[index]);
        }
    }
}

// On success in object form the tokenizer stands just after the colon, with the container still
// open. On success with a bare string nothing is left to close.
bool read_variant_name(Context& cx, const VariantNames& names, std::size_t& index, bool& in_object) {
    Tokenizer& tokens = cx.tokens;
    int c = tokens.peek_token();
    in_object = c == '{';
    if (in_object) {
        if (!tokens.enter_container()) return false;
        c = tokens.peek_token();
        if (c != '"') return tokens.invalid_type("variant identifier");
    } else if (c != '"') {
        return tokens.fail_at_next(c == Tokenizer::end_of_input ? SyntaxError::eof_while_parsing_value
                                                                 : SyntaxError::expected_value);
    }
    return read_variant_string(tokens, names, index) && (!in_object || tokens.expect_colon());
}

bool read_unit_data(Context& cx) {
    if (cx.tokens.peek_token() != 'n') return cx.tokens.invalid_type("unit");
    return cx.tokens.read_literal("null");
}

// Chooses the wording only and always fails; shapes other than `record` are worded as newtype
// variants.
bool variant_needs_data(Context& cx, VariantShape shape) {
    return fail_here(cx.tokens, std::string("invalid type: unit variant, expected ") +
                                    (shape == VariantShape::record ? "struct variant" : "newtype variant"));
}

// The object may hold one member only: a comma after the variant's data lands in the error below,
// as does any byte other than the closing brace.
bool close_variant_object(Context& cx) {
    const int c = cx.tokens.peek_token();
    if (c == '}') {
        close_container(cx);
        return true;
    }
    return cx.tokens.fail(c == Tokenizer::end_of_input ? SyntaxError::eof_while_parsing_object
                                                        : SyntaxError::expected_value);
}

// Two passes are needed because the tag may come after the members whose types it decides. This
// pass finds the tag, then puts the tokenizer back at the opening brace.
bool find_variant_tag(Context& cx, const VariantNames& names, std::string_view expected, std::size_t& index) {
    Tokenizer& tokens = cx.tokens;
    if (tokens.peek_token() != '{') return tokens.invalid_type(expected);
    // Taken before the container is entered, so that the second read can enter it again from the
    // brace.
    const std::size_t start = tokens.offset();
    if (!tokens.enter_container()) return false;
    bool found = false;
    bool first = true;
    for (;;) {
        bool more = false;
        if (!tokens.next_key(first, more)) return false;
        if (!more) break;
        if (!tokens.consume_plain_string(variant_tag_key)) {
            std::string_view key;
            if (!tokens.read_string_view(key)) return false;
            // Compares the decoded key, so a tag the quick comparison above did not accept is
            // still recognised here.
            if (key != variant_tag_key) {
                if (!tokens.expect_colon() || !tokens.skip_value()) return false;
                continue;
            }
        }
        // The scan goes on after the tag is found, so a second tag is refused wherever it stands
        // in the object.
        if (found) return fail_here(tokens, "duplicate field `" + std::string(variant_tag_key) + "`");
        found = true;
        if (!tokens.expect_colon()) return false;
        if (tokens.peek_token() != '"') return tokens.invalid_type("variant identifier");
        if (!read_variant_string(tokens, names, index)) return false;
    }
    // Pairs with `enter_container` above; the rewind moves the position back for a read that will
    // enter and leave the object once more.
    close_container(cx);
    if (!found) return fail_here(tokens, "missing field `" + std::string(variant_tag_key) + "`");
    tokens.rewind(start);
    return true;
}

}  // namespace corv::snapshot::reading
