// The context-pack cursor: a signed token that carries where a pagination
// through the context atlas stands, so that no server keeps paging state.
// A token is "v1.<payload hex>.<signature hex>": the payload is the compact
// JSON of a PackCursorState, the signature its HMAC-SHA-256 under a key that
// exists only in this process (a restart or the other server program makes
// earlier tokens fail to verify). Verification says whether this process
// signed the token; whether the payload still fits the request is for the
// caller's three checks below, in the caller's order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "artifacts/context_pack_error.h"
#include "common/hash/sha256.h"
#include "common/json/tokenizer.h"
#include "findings/report_rules.h"

namespace corv::analyzer {

struct PackCursorState {
    static constexpr std::string_view record_name = "CursorState";
    std::string project;      // the canonical project root as text
    std::string fingerprint;  // the atlas fingerprint at issue time
    std::vector<std::string> cards;
    std::uint64_t section = 0;  // the section the token asks for
    std::int64_t expires_at = 0;  // seconds since the Unix epoch
    bool operator==(const PackCursorState&) const = default;
};

template <class V>
void describe(V& v, PackCursorState& r) {
    using reports::rules::required;
    v("project", r.project, required);
    v("fingerprint", r.fingerprint, required);
    v("cards", r.cards, required);
    v("section", r.section, required);
    v("expires_at", r.expires_at, required);
}

// How long an issued token stays valid.
inline constexpr std::int64_t kPackCursorLifetimeSecs = 3600;

// The process's 32-byte key, made on first use (concurrent first uses see
// one key). Never log, store or send it. A failing random source throws:
// without a key no token can be issued or verified.
const hash::Sha256Digest& cursor_signing_key();

// The 64 lower-case hex digits of the payload text's HMAC under the key.
std::string sign_cursor_payload(std::string_view payload);

PackResult<std::string> encode_pack_cursor(const PackCursorState& state);

// Format, signature, payload hex, payload record, in this order; every
// failure is a bad request.
PackResult<PackCursorState> verify_pack_cursor(std::string_view token);

// The bytes of a payload text: pairs of hex digits (either case) that must
// form UTF-8 text.
PackResult<std::string> decode_cursor_payload(std::string_view payload);

// "invalid cursor payload: " and the reader's message with its position.
PackError invalid_cursor_payload_error(const json::ReadError& error);

// The current UTC time in whole seconds since the Unix epoch.
std::int64_t unix_now_secs();

// The checks of a verified payload, each failing as gone. The language
// server applies them as project, expiry, atlas, expiry (the clock read
// again); the MCP route as project, atlas, expiry.
PackResult<void> check_cursor_project(const PackCursorState& state, std::string_view root_text);
PackResult<void> check_cursor_atlas(const PackCursorState& state, std::string_view fingerprint);
// A token whose `expires_at` is the current second is still valid.
PackResult<void> check_cursor_expiry(const PackCursorState& state, std::int64_t now);

}  // namespace corv::analyzer
