// The checks every request to "/mcp" and "/context_pack" passes before
// anything else is read: the Host header must name this machine by a
// loopback name (any port), an Origin header must be a loopback origin, and
// a browser's cross-site request is refused (a no-cors GET carries no
// Origin, so the Origin check alone does not protect the route); on "/mcp"
// a protocol version header must name a version the server speaks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corv::mcp {

struct Refusal {
    unsigned status = 0;
    std::string body;
};

// `host`: the Host header, else the authority of an absolute request target.
std::optional<Refusal> check_host(std::optional<std::string_view> host);
std::optional<Refusal> check_origin(std::optional<std::string_view> origin);
std::optional<Refusal> check_fetch_site(std::optional<std::string_view> fetch_site);
// A MCP-Protocol-Version header naming a version this server does not speak.
std::optional<Refusal> check_protocol_version(std::optional<std::string_view> version);

// Whether a host name (brackets removed, lower-cased) is a loopback name.
bool is_loopback_host(std::string_view host);

}  // namespace corv::mcp
