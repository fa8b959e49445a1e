/*
 * Turns a paging position into an opaque token and back, refusing a token that does not fit the
 * request at hand. Encoding writes the state as compact JSON and then as base64url; decoding
 * undoes this through the same strict decoder as request parameters, then compares the identity
 * and lastly the key. Failures come back as `CursorError` values, and the first failed check gives
 * the message.
 */
#include "language-server/src/protocol/page_cursor.h"

#include <array>

#include <nlohmann/json.hpp>

#include "common/hash/base64.h"
#include "language-server/src/protocol/param_decoder.h"
#include "language-server/src/protocol/param_records.h"

namespace corv::lsp::protocol {

namespace {

const RecordDescription& cursor_state_record() {
    // These kinds are all required, so a token that lacks a member or holds null for it fails as
    // invalid JSON instead of yielding an empty state.
    static constexpr std::array fields{
        FieldDescription{"s", FieldKind::text},
        FieldDescription{"o", FieldKind::count64},
        FieldDescription{"k", FieldKind::text},
    };
    static const RecordDescription description{"CursorState", "", fields};
    return description;
}

std::string json_string(std::string_view text) {
    // `replace` writes U+FFFD for invalid UTF-8, where the library's default handler would throw.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The base64 and JSON steps, shared by both key checks.
Result<CursorState, CursorError> read_token(std::string_view token, std::string_view identity) {
    Result<std::string> bytes = hash::base64url_decode(token);
    if (!bytes) return CursorError{"cursor token is not valid base64: " + bytes.error().message};
    auto decoded = decode_params(cursor_state_record(), *bytes);
    if (!decoded) return CursorError{"cursor token is not valid json: " + json::render_read_error(decoded.error())};
    // The typed reads rely on the decoder having already checked presence, type and range.
    CursorState state{(*decoded)["s"].get<std::string>(), (*decoded)["o"].get<std::uint64_t>(),
                      (*decoded)["k"].get<std::string>()};
    if (state.s != identity) {
        return CursorError{"snapshot drifted: cursor was issued for " + state.s + ", current snapshot is " +
                           std::string(identity) + " — retry from offset 0"};
    }
    return state;
}

}  // namespace

std::uint64_t bounded_page_size(std::uint64_t requested) { return std::clamp<std::uint64_t>(requested, 1, kMaxPageSize); }

std::string encode_cursor_token(const CursorState& state) {
    // The member names must match `cursor_state_record`. State "a", 50, "deps" gives
    // `{"s":"a","o":50,"k":"deps"}` before base64url.
    const std::string text =
        "{\"s\":" + json_string(state.s) + ",\"o\":" + std::to_string(state.o) + ",\"k\":" + json_string(state.k) + "}";
    return hash::base64url_encode(text);
}

Result<CursorState, CursorError> decode_page_cursor(std::string_view token, std::string_view identity,
                                                    std::string_view expected_key) {
    // The one-element span points at the parameter, which outlives the inner call.
    return decode_page_cursor(token, identity, std::span<const std::string_view>(&expected_key, 1));
}

Result<CursorState, CursorError> decode_page_cursor(std::string_view token, std::string_view identity,
                                                    std::span<const std::string_view> keys) {
    auto state = read_token(token, identity);
    // The failure test comes first because the key can be read only from a present state.
    if (!state || std::find(keys.begin(), keys.end(), state->k) != keys.end()) return state;
    std::string joined;
    for (std::string_view key : keys) {
        if (!joined.empty()) joined += '|';
        joined += key;
    }
    return CursorError{"cursor kind mismatch: token was issued by `" + state->k + "` but used with `" + joined + "`"};
}

}  // namespace corv::lsp::protocol
