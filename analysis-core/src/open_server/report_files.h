// The files the open server serves: the report page and the graph-viewer
// scripts, nothing else of the report's directory (the snapshot, findings
// and fence files live there too). The scripts are the program's own bytes,
// whatever lies beside the page. The page's request path is settled on the
// file system (links, "..", encoded "/") before it is checked against the
// directory, component by component.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corv::open_server {

struct FileAnswer {
    std::string_view status_line;
    std::string_view content_type;
    std::string body;
};

// `request_path` is the request target's path with its query removed.
FileAnswer serve_report_file(const std::optional<std::filesystem::path>& report_path, std::string_view request_path);

// "text/html; charset=utf-8" for "html", "application/javascript;
// charset=utf-8" for "js" (exact case), else "application/octet-stream".
std::string_view content_type_for(const std::filesystem::path& path);

}  // namespace corv::open_server
