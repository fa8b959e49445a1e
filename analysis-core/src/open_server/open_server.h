// Starting the report's open server: a loopback listener (the given port, or
// 5075 and then any free port), a fresh random token that the base URL
// carries ("http://127.0.0.1:<port>/<token>"), and the request loop on a
// thread of its own that lives until the process ends. The report command
// and the watch loop both start it here; the first base URL of the process
// is published for the report's open-in-editor links.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "open_server/editor_settings.h"

namespace corv::open_server {

struct OpenServerHandle {
    std::string base_url;  // "http://127.0.0.1:<port>/<token>", no trailing "/"
    std::uint16_t port = 0;
};

// `roots` are absolute canonical directories: open requests reach files
// inside them only. `report` names the served page; its directory holds the
// viewer scripts. Nothing when no address could be bound; nothing printed.
std::optional<OpenServerHandle> start_open_server(std::vector<std::filesystem::path> roots, EditorSettings editor,
                                                  std::optional<std::filesystem::path> report,
                                                  std::optional<std::uint16_t> port);

// The base URL of the first server started in this process, if any.
std::optional<std::string> published_open_base();

}  // namespace corv::open_server
