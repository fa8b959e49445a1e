/*
 * Decides from header values whether a request may proceed; each check returns nothing to let it
 * pass or a Refusal with the status and body to answer. The Host and Origin checks share one path:
 * trim, split the authority down to a bare lower-cased host, then compare that with a fixed list
 * of loopback names. Nothing is resolved or decoded, so other spellings of a loopback address are
 * refused. The functions keep no state and can run in any order.
 */
#include "mcp-server/src/transport/request_guard.h"

#include <array>

#include "common/text/unicode.h"
#include "mcp-server/src/catalogue/server_identity.h"

namespace corv::mcp {
namespace {

// Entries must be lower-case and without brackets, because they are compared exactly with what
// authority_host returns.
constexpr std::array<std::string_view, 3> allowed_hosts{"localhost", "127.0.0.1", "::1"};

bool is_unreserved_or_sub_delim(char c) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return alnum || std::string_view("-._~!$&'()*+,;=").find(c) != std::string_view::npos;
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// reg-name, IPv4 address or user information: unreserved, sub-delims and
// percent escapes (plus ':' where `colon_ok`).
bool is_plain_part(std::string_view text, bool colon_ok) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both hex digits must lie inside the text: in "a%4" the '%' is at 1 and 1 + 2 reaches
            // the size 3, so it fails, while "a%41" passes. Escapes are checked but not decoded.
            if (i + 2 >= text.size()) return false;
            if (!is_hex(text[i + 1]) || !is_hex(text[i + 2])) return false;
            i += 2;
        } else if (!(is_unreserved_or_sub_delim(c) || (colon_ok && c == ':'))) {
            return false;
        }
    }
    return true;
}

// Tests the characters only, not the grouping; the colon is required so that plain hex or a dotted
// address in brackets is rejected.
bool is_ipv6_literal(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (!(is_hex(c) || c == ':' || c == '.')) return false;
    }
    return text.find(':') != std::string_view::npos;
}

// The host part of a URI authority, lower-cased and without brackets;
// nothing when the text is no authority.
std::optional<std::string> authority_host(std::string_view authority) {
    // User information ends at the last '@'; it must be well formed but is then dropped, so it
    // never takes part in the host comparison.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        if (!is_plain_part(authority.substr(0, at), true)) return std::nullopt;
        authority.remove_prefix(at + 1);
    }
    std::string_view host;
    std::string_view rest;
    // Brackets must be handled first, since an IPv6 host contains colons itself: "[::1]:8080"
    // gives host "::1" and rest ":8080".
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
        if (!is_ipv6_literal(host)) return std::nullopt;
        rest = authority.substr(close + 1);
    } else {
        // Without brackets the first colon starts the port: "LocalHost:80" gives "LocalHost" and
        // ":80", and the result is "localhost".
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
        if (host.empty() || !is_plain_part(host, false)) return std::nullopt;
    }
    if (!rest.empty()) {
        // After the host only a colon and digits may follow. The port's value is not looked at,
        // and a colon with no digits passes.
        if (rest.front() != ':') return std::nullopt;
        for (const char c : rest.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
        }
    }
    return text::ascii_lower(host);
}

}  // namespace

bool is_loopback_host(std::string_view host) {
    for (const auto allowed : allowed_hosts) {
        if (host == allowed) return true;
    }
    return false;
}

std::optional<Refusal> check_host(std::optional<std::string_view> host) {
    if (!host) return Refusal{400, "Bad Request: missing Host header"};
    for (const char c : *host) {
        const auto byte = static_cast<unsigned char>(c);
        // A tab passes this test because trimming comes later; one left inside the name still
        // fails as an invalid host.
        if (byte != '\t' && (byte < 0x20 || byte > 0x7E)) return Refusal{400, "Bad Request: Invalid Host header encoding"};
    }
    const auto name = authority_host(text::trim(*host));
    if (!name) return Refusal{400, "Bad Request: Invalid Host header"};
    // Malformed values have already been answered with 400; 403 is for a well-formed host that is
    // not on the list.
    if (!is_loopback_host(*name)) return Refusal{403, "Forbidden: Host header is not allowed"};
    return std::nullopt;
}

std::optional<Refusal> check_origin(std::optional<std::string_view> origin) {
    // A request without an Origin passes here, unlike one without a Host.
    if (!origin) return std::nullopt;
    const Refusal refused{403, "Forbidden: Origin header is not allowed"};
    std::string_view rest = text::trim(*origin);
    if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else {
        // Any other scheme ends here, as does the opaque origin "null".
        return refused;
    }
    // An origin is only scheme, host and port. User information must be refused before
    // authority_host, which would accept and strip it; a slash means a path, even a lone trailing
    // one.
    if (rest.find('@') != std::string_view::npos || rest.find('/') != std::string_view::npos) return refused;
    const auto name = authority_host(rest);
    if (!name || !is_loopback_host(*name)) return refused;
    return std::nullopt;
}

std::optional<Refusal> check_fetch_site(std::optional<std::string_view> fetch_site) {
    if (fetch_site && text::ascii_lower(text::trim(*fetch_site)) == "cross-site") {
        return Refusal{403, "Forbidden: cross-site request is not allowed"};
    }
    return std::nullopt;
}

std::optional<Refusal> check_protocol_version(std::optional<std::string_view> version) {
    if (!version) return std::nullopt;
    const std::string_view named = text::trim(*version);
    std::string spoken;
    for (const std::string_view known : spoken_protocol_versions) {
        if (named == known) return std::nullopt;
        // The list for the refusal text is built while searching, so it is complete only when no
        // version matched.
        spoken += (spoken.empty() ? "" : ", ") + std::string(known);
    }
    return Refusal{400, "Bad Request: Unsupported protocol version (supported versions: " + spoken + ")"};
}

}  // namespace corv::mcp
