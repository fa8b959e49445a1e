// The open server's request loop: one connection at a time from loopback
// peers only, answered and closed. Files of the report go out as they are on
// disk at each request; "<base>/open?f=<path>&l=<line>" opens a file of one
// of the roots in the editor. The open route needs the run's token and a GET;
// every request needs a Host naming this server, so no web page can reach
// it through a rebound name.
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
struct Answer {
    std::string_view status_line;
    std::string_view content_type;
    std::string body;
    bool include_body = true;
};
Answer answer_request(const OpenServerConfig& config, const RequestHead& request);

}  // namespace corv::open_server
