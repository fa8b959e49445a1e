// The open server's request loop: connections from loopback peers only, each
// answered on a thread of its own and closed, at most 32 at once, so a slow
// or silent client holds nobody else. Every route lies below the run's token
// ("<base>/..."), anything else is not found: the report page ("<base>/" or
// "<base>/<page name>", as it is on disk at each request), the viewer scripts
// (the program's own bytes) and "<base>/open?f=<path>&l=<line>", which opens
// a file of one of the roots in the editor (GET only). Every request needs
// one Host, naming this server, so no web page can reach it through a
// rebound name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "open_server/editor_settings.h"
#include "open_server/http_exchange.h"

namespace corv::open_server {

struct OpenServerConfig {
    std::vector<std::filesystem::path> roots;  // absolute, canonical
    EditorSettings editor;
    std::optional<std::filesystem::path> report_path;  // its directory is served
    std::string token;                                 // the base URL's last segment
    std::uint16_t port = 0;                            // the bound port, for the Host check
    int listener = -1;                                 // owned: bound and listening
};

// Never returns; the thread that runs it lives until the process ends.
[[noreturn]] void serve_open_requests(OpenServerConfig config);

// One answer for one request head; what the loop writes back.
Answer answer_request(const OpenServerConfig& config, const RequestHead& request);

}  // namespace corv::open_server
