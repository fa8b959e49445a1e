/*
 * Issues and checks pagination tokens without storing them. Encoding writes the state as compact
 * JSON, hex-encodes it and signs that hex text; verification checks the signature over the same
 * text before decoding and reading it back into a state. Both directions share one key held in a
 * function-local static, made on the first call that signs or verifies. The project, atlas and
 * expiry checks are separate from verification and need a state that has already passed it.
 */
#include "artifacts/context_pack_cursor.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <span>
#include <stdexcept>

#include "common/error/result.h"
#include "common/hash/hex.h"
#include "common/hash/hmac.h"
#include "common/json/writer.h"
#include "common/text/utf8.h"
#include "platform/random_bytes.h"
#include "snapshot/json_writer.h"
#include "snapshot/reader/record_reader.h"

namespace corv::analyzer {

namespace {

constexpr std::string_view kTokenVersion = "v1";

PackError bad_request(std::string message) { return PackError{PackErrorKind::bad_request, std::move(message)}; }
PackError gone(std::string message) { return PackError{PackErrorKind::gone, std::move(message)}; }

// Appends `value` as `size` bytes, least significant first (zeros past its
// own width).
void append_little_endian(std::string& out, std::uint64_t value, std::size_t size) {
    // With size 4, the value 0x1234 gives the bytes 34 12 00 00. Shifting one byte at a time keeps
    // sizes above 8 well defined, since the value has simply become zero by then.
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(static_cast<char>(static_cast<unsigned char>(value & 0xff)));
        value >>= 8;
    }
}

// A random version-4 UUID (RFC 4122 variant) in its standard byte order.
std::array<std::byte, 16> random_uuid_v4() {
    std::array<std::byte, 16> uuid{};
    if (Result<void> filled = platform::fill_random_bytes(uuid); !filled) {
        throw std::runtime_error("cursor signing key: the random source failed: " + render_display(filled.error()));
    }
    // The masks keep the random low bits and set the fixed ones: the high nibble of byte 6 becomes
    // 4, and the top two bits of byte 8 become 10. A random 0xff turns into 0x4f and 0xbf.
    uuid[6] = (uuid[6] & std::byte{0x0f}) | std::byte{0x40};
    uuid[8] = (uuid[8] & std::byte{0x3f}) | std::byte{0x80};
    return uuid;
}

// Hashes 16 random bytes, 4 bytes of process id and 16 bytes of time into the key. The random
// bytes are what makes it unpredictable; the rest only adds to them.
hash::Sha256Digest make_signing_key() {
    std::string material;
    for (std::byte b : random_uuid_v4()) material.push_back(static_cast<char>(b));
    append_little_endian(material, static_cast<std::uint32_t>(::getpid()), 4);
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    // A clock set before 1970 adds nothing to the material, because a negative count would not
    // convert to a meaningful unsigned value.
    if (since_epoch.count() >= 0) {
        // A 128-bit count whose upper half stays zero for centuries.
        const auto nanos = static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count());
        append_little_endian(material, nanos, 16);
    }
    return hash::sha256(material);
}

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

const hash::Sha256Digest& cursor_signing_key() {
    static std::once_flag once;
    static hash::Sha256Digest key{};
    // If making the key throws, call_once leaves the flag unset, so the next call tries again
    // instead of returning the all-zero initial value.
    std::call_once(once, [] { key = make_signing_key(); });
    return key;
}

std::string sign_cursor_payload(std::string_view payload) {
    return hash::encode_hex(hash::digest_bytes(hash::hmac_sha256(hash::digest_bytes(cursor_signing_key()), payload)));
}

PackResult<std::string> encode_pack_cursor(const PackCursorState& state) {
    std::string json_text;
    json::Writer writer(json_text, json::Style::compact);
    if (Result<void> written = snapshot::write_json(state, writer); !written) {
        return PackError{PackErrorKind::internal, "failed to encode cursor: " + render_display(written.error())};
    }
    const std::string payload = hash::encode_hex(json_text);
    std::string token(kTokenVersion);
    token += '.';
    token += payload;
    token += '.';
    // The signature covers the hex text, not the JSON bytes, so changing even the case of one
    // payload digit makes the token fail.
    token += sign_cursor_payload(payload);
    return token;
}

PackResult<std::string> decode_cursor_payload(std::string_view payload) {
    if (payload.size() % 2 != 0) return bad_request("cursor payload is not valid hex");
    std::string bytes;
    bytes.reserve(payload.size() / 2);
    for (std::size_t at = 0; at < payload.size(); at += 2) {
        const std::string_view pair = payload.substr(at, 2);
        const bool ascii = static_cast<unsigned char>(pair[0]) < 0x80 && static_cast<unsigned char>(pair[1]) < 0x80;
        // This looks at the token's own characters, two at a time, and only selects the message: a
        // pair that is one valid two-byte character passes here and then fails as hex.
        if (!ascii && !text::is_valid_utf8(pair)) return bad_request("cursor payload is not valid UTF-8");
        const int high = hex_digit_value(pair[0]);
        const int low = hex_digit_value(pair[1]);
        if (high < 0 || low < 0) return bad_request("cursor payload is not valid hex");
        // The pair "7b" gives 7 * 16 + 11 = 123, the byte for an opening brace.
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

PackError invalid_cursor_payload_error(const json::ReadError& error) {
    return bad_request("invalid cursor payload: " + json::render_read_error(error));
}

PackResult<PackCursorState> verify_pack_cursor(std::string_view token) {
    const std::size_t first_dot = token.find('.');
    // Without the npos test, first_dot + 1 would wrap to 0 and search from the start again.
    const std::size_t second_dot = first_dot == std::string_view::npos ? first_dot : token.find('.', first_dot + 1);
    if (second_dot == std::string_view::npos || token.find('.', second_dot + 1) != std::string_view::npos ||
        token.substr(0, first_dot) != kTokenVersion) {
        return bad_request("invalid cursor format");
    }
    // In "v1.7b7d.<signature>" the dots are at 2 and 7, so the payload starts at 3 and is 7 - 2 -
    // 1 = 4 characters long.
    const std::string_view payload = token.substr(first_dot + 1, second_dot - first_dot - 1);
    const std::string_view signature = token.substr(second_dot + 1);
    const std::string expected = sign_cursor_payload(payload);
    // The signature is compared as text with lower-case hex, so upper-case digits are refused here
    // although the payload decoder accepts them.
    if (signature.size() != expected.size() || !hash::constant_time_equal(signature, expected)) {
        return bad_request("cursor signature is invalid");
    }
    PackResult<std::string> bytes = decode_cursor_payload(payload);
    if (!bytes) return bytes.take_error();
    PackCursorState state;
    json::ReadError error;
    if (!snapshot::reading::read_document(*bytes, state, error)) return invalid_cursor_payload_error(error);
    return state;
}

std::int64_t unix_now_secs() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

PackResult<void> check_cursor_project(const PackCursorState& state, std::string_view root_text) {
    if (state.project != root_text) return gone("cursor project no longer matches request project");
    return {};
}

PackResult<void> check_cursor_atlas(const PackCursorState& state, std::string_view fingerprint) {
    // A changed fingerprint means the section number may no longer point at the same card, so the
    // reader has to start over.
    if (state.fingerprint != fingerprint) return gone("vevazar adara changed; restart pagination without a cursor");
    return {};
}

PackResult<void> check_cursor_expiry(const PackCursorState& state, std::int64_t now) {
    // A token issued at second 1000 expires at 4600: it passes at 4600 and is refused from 4601.
    if (state.expires_at < now) return gone("context pack cursor expired; restart pagination");
    return {};
}

}  // namespace corv::analyzer
