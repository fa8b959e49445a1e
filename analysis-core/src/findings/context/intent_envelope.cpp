/*
 * Turns JSON text into intent records by trying two shapes in turn: a bare list first, then an
 * envelope that also carries a status. Each record type is described by a member table, and
 * read_record walks that table for both the object and the array form. The small readers start at
 * a value and return false on failure, which callers pass straight up, so the first error ends an
 * attempt. A failed attempt's partial results are dropped, and the errors are logged once both
 * shapes have failed.
 */
#include "findings/context/intent_envelope.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/json/tokenizer.h"
#include "common/text/unicode.h"
#include "findings/context/sorrel_debug.h"

namespace corv::analyzer::findings {
namespace {

using json::Tokenizer;

// One member of a record form: its name, whether an object must name it and
// an array must reach it, and how its value is read into the record.
template <class Record>
struct Member {
    std::string_view name;
    bool required;
    bool (*read)(Tokenizer&, Record&);
};

// Call this only after next_key or next_element has reported no more entries; it undoes the
// caller's enter_container.
void close_container(Tokenizer& tokens) {
    tokens.advance();
    tokens.leave_container();
}

bool read_text(Tokenizer& tokens, std::string& out) {
    if (tokens.peek_token() != '"') return tokens.invalid_type("a string");
    return tokens.read_string(out);
}

bool read_optional_text(Tokenizer& tokens, std::optional<std::string>& out) {
    if (tokens.peek_token() == 'n') {
        out.reset();
        return tokens.read_literal("null");
    }
    out.emplace();
    return read_text(tokens, *out);
}

bool read_bool(Tokenizer& tokens, bool& out) {
    const int next = tokens.peek_token();
    if (next != 't' && next != 'f') return tokens.invalid_type("a boolean");
    out = next == 't';
    return tokens.read_literal(out ? "true" : "false");
}

bool read_count(Tokenizer& tokens, std::uint64_t& out) {
    const int next = tokens.peek_token();
    // A leading minus is let through so that -3 fails below as a described number, not here as a
    // value that is no number at all.
    if (next != '-' && (next < '0' || next > '9')) return tokens.invalid_type("u64");
    const std::size_t start = tokens.offset();
    json::Number number;
    if (!tokens.read_number(number)) return false;
    if (number.kind != json::NumberKind::unsigned_integer) {
        const std::string_view wording =
            number.kind == json::NumberKind::floating ? "invalid type: " : "invalid value: ";
        return tokens.fail_at(start, std::string(wording) + json::describe_number(number) + ", expected u64");
    }
    out = number.unsigned_value;
    return true;
}

// A wire word of an enumeration: a string, or an object whose single member
// names it and holds null. Words the system does not know read as unknown.
template <class Enum, std::size_t N>
bool read_wire_word(Tokenizer& tokens, Enum& out, const std::array<std::string_view, N>& words) {
    std::string word;
    const int next = tokens.peek_token();
    if (next == '"') {
        if (!tokens.read_string(word)) return false;
    } else if (next == '{') {
        // `{"hybrid": null}` reads the same as `"hybrid"`. An empty object or a second member
        // fails, so exactly one word reaches the lookup.
        if (!tokens.enter_container()) return false;
        bool first = true;
        bool more = false;
        if (!tokens.next_key(first, more)) return false;
        if (!more) return tokens.invalid_type("string or map");
        if (!tokens.read_string(word) || !tokens.expect_colon() || !tokens.read_literal("null")) return false;
        if (!tokens.next_key(first, more)) return false;
        if (more) return tokens.fail_at_next(json::SyntaxError::trailing_characters);
        close_container(tokens);
    } else {
        return tokens.invalid_type("string or map");
    }
    // The position in the word list becomes the enum value, so the list order must follow the
    // enumerators' values: "hybrid" at index 4 gives value 4. An unmatched word is accepted and
    // does not fail the record.
    out = Enum::Unknown;
    for (std::size_t index = 0; index < N; ++index) {
        if (words[index] == word) out = static_cast<Enum>(index);
    }
    return true;
}

constexpr std::array<std::string_view, 5> backend_wire_words{"canonical_corpus", "filesystem_fuzzy", "steer_metadata",
                                                             "content_semantic", "hybrid"};
constexpr std::array<std::string_view, 5> index_kind_wire_words{"none", "metadata_steer", "canonical_chunks",
                                                                "content_chunks", "onion_content"};

// A record in object form (members by name, unknown ones skipped, a repeated
// one refused) or array form (values in member order).
template <class Record>
bool read_record(Tokenizer& tokens, Record& record, std::span<const Member<Record>> members,
                 std::string_view record_name) {
    const int next = tokens.peek_token();
    if (next == '{') {
        if (!tokens.enter_container()) return false;
        // One bit per member, set once its key is met, which limits a table to 32 members. For an
        // intent record, "kind" has index 2 and sets the bit worth 4.
        std::uint32_t seen = 0;
        bool first = true;
        for (;;) {
            bool more = false;
            if (!tokens.next_key(first, more)) return false;
            if (!more) break;
            std::string key;
            if (!tokens.read_string(key)) return false;
            std::size_t index = 0;
            while (index < members.size() && members[index].name != key) ++index;
            if (index == members.size()) {
                if (!tokens.expect_colon() || !tokens.skip_value()) return false;
                continue;
            }
            // A second "kind" finds its bit set and fails before its value is read. Only known
            // names are tracked, so an unknown key may repeat.
            if (seen >> index & 1U) return tokens.fail_at(tokens.offset(), "duplicate field `" + key + "`");
            seen |= 1U << index;
            if (!tokens.expect_colon() || !members[index].read(tokens, record)) return false;
        }
        close_container(tokens);
        for (std::size_t index = 0; index < members.size(); ++index) {
            if (members[index].required && !(seen >> index & 1U)) {
                return tokens.fail_at(tokens.offset(), "missing field `" + std::string(members[index].name) + "`");
            }
        }
        return true;
    }
    if (next == '[') {
        if (!tokens.enter_container()) return false;
        bool first = true;
        for (std::size_t index = 0; index < members.size(); ++index) {
            bool more = false;
            if (!tokens.next_element(first, more)) return false;
            if (!more) {
                // A record with a required member takes all of its values;
                // the others give defaults to the missing trailing ones.
                close_container(tokens);
                // The loop index equals the number of values read: three values for an intent
                // record give "invalid length 3, expected struct IntentWire with 9 elements". One
                // required member is enough to refuse, even when just the optional last value is
                // missing. A status has none, so `[true]` sets its first member and leaves the
                // others as they were.
                for (const Member<Record>& member : members) {
                    if (member.required) {
                        return tokens.fail_at(tokens.offset(), "invalid length " + std::to_string(index) +
                                                                   ", expected struct " + std::string(record_name) +
                                                                   " with " + std::to_string(members.size()) +
                                                                   " elements");
                    }
                }
                return true;
            }
            if (!members[index].read(tokens, record)) return false;
        }
        // Every member has its value by now, so the array must close here; a surplus value fails.
        // end_array deals with the bracket itself, leaving just the nesting to undo.
        if (!tokens.end_array()) return false;
        tokens.leave_container();
        return true;
    }
    return tokens.invalid_type("struct " + std::string(record_name));
}

// The row order is also the order of values in the array form, so moving or inserting a row
// changes what such input means. A missing timestamp is fine in an object, but an array must hold
// null in its place. oracle_status has no row because parse_intent_envelope fills it.
const std::array<Member<IntentRecord>, 9> intent_members{{
    {"project", true, [](Tokenizer& t, IntentRecord& r) { return read_text(t, r.project); }},
    {"agent", true, [](Tokenizer& t, IntentRecord& r) { return read_text(t, r.agent); }},
    {"kind", true, [](Tokenizer& t, IntentRecord& r) { return read_text(t, r.kind); }},
    {"summary", true, [](Tokenizer& t, IntentRecord& r) { return read_text(t, r.summary); }},
    {"timestamp", false, [](Tokenizer& t, IntentRecord& r) { return read_optional_text(t, r.timestamp); }},
    {"date", true, [](Tokenizer& t, IntentRecord& r) { return read_text(t, r.date); }},
    {"session_id", true, [](Tokenizer& t, IntentRecord& r) { return read_text(t, r.session_id); }},
    {"source_chunk", true, [](Tokenizer& t, IntentRecord& r) { return read_text(t, r.source_chunk); }},
    {"frame_kind", false, [](Tokenizer& t, IntentRecord& r) { return read_optional_text(t, r.frame_kind); }},
}};

// No row is required, so `{}` is a valid status that keeps the struct's defaults. Only
// fallback_reason takes null; for the other members null is a type error.
const std::array<Member<OracleStatus>, 11> status_members{{
    {"stale_or_unknown", false, [](Tokenizer& t, OracleStatus& s) { return read_bool(t, s.stale_or_unknown); }},
    {"source_layer", false, [](Tokenizer& t, OracleStatus& s) { return read_text(t, s.source_layer); }},
    {"backend", false, [](Tokenizer& t, OracleStatus& s) { return read_wire_word(t, s.backend, backend_wire_words); }},
    {"index_kind", false,
     [](Tokenizer& t, OracleStatus& s) { return read_wire_word(t, s.index_kind, index_kind_wire_words); }},
    {"fallback_reason", false, [](Tokenizer& t, OracleStatus& s) { return read_optional_text(t, s.fallback_reason); }},
    {"derived_view", false, [](Tokenizer& t, OracleStatus& s) { return read_text(t, s.derived_view); }},
    {"indexed_count", false, [](Tokenizer& t, OracleStatus& s) { return read_count(t, s.indexed_count); }},
    {"scanned_count", false, [](Tokenizer& t, OracleStatus& s) { return read_count(t, s.scanned_count); }},
    {"candidate_count", false, [](Tokenizer& t, OracleStatus& s) { return read_count(t, s.candidate_count); }},
    {"source_paths_verified", false,
     [](Tokenizer& t, OracleStatus& s) { return read_bool(t, s.source_paths_verified); }},
    {"corvane_scope_safe", false, [](Tokenizer& t, OracleStatus& s) { return read_bool(t, s.corvane_scope_safe); }},
}};

bool read_intent_list(Tokenizer& tokens, std::vector<IntentRecord>& out) {
    if (tokens.peek_token() != '[') return tokens.invalid_type("a sequence");
    if (!tokens.enter_container()) return false;
    bool first = true;
    for (;;) {
        bool more = false;
        if (!tokens.next_element(first, more)) return false;
        if (!more) break;
        IntentRecord record;
        if (!read_record<IntentRecord>(tokens, record, intent_members, "IntentWire")) return false;
        out.push_back(std::move(record));
    }
    close_container(tokens);
    return true;
}

struct Envelope {
    std::optional<OracleStatus> oracle_status{};
    std::vector<IntentRecord> items{};
};

// Keeps "no status" apart from a default one: null leaves the optional empty, while `{}` fills it
// with defaults.
bool read_optional_status(Tokenizer& tokens, std::optional<OracleStatus>& out) {
    if (tokens.peek_token() == 'n') {
        out.reset();
        return tokens.read_literal("null");
    }
    out.emplace();
    return read_record<OracleStatus>(tokens, *out, status_members, "OracleStatus");
}

const std::array<Member<Envelope>, 2> envelope_members{{
    {"oracle_status", false, [](Tokenizer& t, Envelope& e) { return read_optional_status(t, e.oracle_status); }},
    {"items", false, [](Tokenizer& t, Envelope& e) { return read_intent_list(t, e.items); }},
}};

}  // namespace

// An empty result stands for blank input, an empty list or a failed parse alike, so callers cannot
// tell these apart by the return value.
std::vector<IntentRecord> parse_intent_envelope(std::string_view text) {
    const std::string_view trimmed = corv::text::trim(text);
    if (trimmed.empty()) return {};

    Tokenizer list_tokens(trimmed);
    std::vector<IntentRecord> bare;
    if (read_intent_list(list_tokens, bare) && list_tokens.finish()) return bare;

    // The second attempt needs a fresh tokenizer at the start of the text, while list_tokens keeps
    // its error for the log line below. Input such as `[null, []]` fails as a list but passes
    // here, as an envelope in array form.
    Tokenizer envelope_tokens(trimmed);
    Envelope envelope;
    if (read_record<Envelope>(envelope_tokens, envelope, envelope_members, "IntentEnvelope") &&
        envelope_tokens.finish()) {
        // Done after the whole envelope is read, because its keys may come in either order and
        // items may precede oracle_status. Each record gets its own copy.
        for (IntentRecord& record : envelope.items) record.oracle_status = envelope.oracle_status;
        // items is a member, not a local variable, so a plain return would copy the vector.
        return std::move(envelope.items);
    }
    sorrel_debug_log("intents JSON parse error: array=" + json::render_read_error(list_tokens.take_error()) +
                     "; envelope=" + json::render_read_error(envelope_tokens.take_error()));
    return {};
}

}  // namespace corv::analyzer::findings
