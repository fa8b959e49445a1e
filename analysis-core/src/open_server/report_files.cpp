/*
 * Answers a request path with a viewer script from memory or with the report page from disk.
 * serve_report_file looks for a script name first, then resolves the path below the report's
 * directory and lets through only a regular file there with the report's own name.
 * content_type_for labels both kinds by extension.
 */
#include "open_server/report_files.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "common/paths/paths.h"
#include "open_server/percent_codec.h"
#include "open_server/responses.h"
#include "reports/viewer_scripts.h"

namespace corv::open_server {

namespace fs = std::filesystem;

namespace {

FileAnswer text_answer(std::string_view status_line, std::string_view body) {
    return FileAnswer{status_line, kTextPlain, std::string(body)};
}

fs::path served_directory(const fs::path& report_path) {
    fs::path dir = report_path.parent_path();
    // A bare "report.html" has an empty parent, which stands for the current directory.
    if (dir.empty() || report_path.relative_path().empty()) dir = ".";
    std::error_code error;
    fs::path canonical = fs::canonical(dir, error);
    return error ? dir : canonical;
}

// The viewer script of that name, in the program's own bytes: whatever lies
// beside the page under its name is never served.
const reports::ViewerScript* viewer_script_named(std::string_view name) {
    for (const reports::ViewerScript& script : reports::viewer_scripts()) {
        if (name == script.file_name) return &script;
    }
    return nullptr;
}

}  // namespace

std::string_view content_type_for(const fs::path& path) {
    const std::string name = paths::from_native(path);
    const std::optional<std::string_view> extension = paths::extension(name);
    // An absent extension equals neither name and falls through to the last type.
    if (extension == "html") return "text/html; charset=utf-8";
    if (extension == "js") return "application/javascript; charset=utf-8";
    return "application/octet-stream";
}

FileAnswer serve_report_file(const std::optional<fs::path>& report_path, std::string_view request_path) {
    if (!report_path) return text_answer(kNotFound, "not found");
    while (request_path.starts_with('/')) request_path.remove_prefix(1);
    // Compared before decoding, so a script name written with escapes does not match and goes on
    // to the disk lookup.
    if (const reports::ViewerScript* script = viewer_script_named(request_path)) {
        return FileAnswer{kOk, content_type_for(script->file_name), std::string(script->text)};
    }
    const fs::path dir = served_directory(*report_path);
    fs::path file;
    if (request_path.empty()) {
        file = *report_path;
    } else {
        const std::optional<std::string> decoded = percent_decode(request_path);
        // An undecodable path is tried as plain text, so a bad escape ends in an ordinary lookup.
        file = dir / paths::to_native(decoded ? *decoded : std::string(request_path));
    }
    std::error_code error;
    const fs::path canonical = fs::canonical(file, error);
    if (error) return text_answer(kNotFound, "not found");
    // Needs both sides resolved: "../x" is joined to dir, and only its canonical form shows that
    // it leaves it.
    if (!paths::starts_with(paths::from_native(canonical), paths::from_native(dir))) {
        return text_answer(kForbidden, "forbidden");
    }
    // Other files beside the page are not found, and neither is a page whose link resolves to
    // another name.
    if (!fs::is_regular_file(canonical, error) || canonical.parent_path() != dir ||
        canonical.filename() != report_path->filename()) {
        return text_answer(kNotFound, "not found");
    }
    std::ifstream in(canonical, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return text_answer(kNotFound, "not found");
    return FileAnswer{kOk, content_type_for(canonical), std::move(bytes)};
}

}  // namespace corv::open_server
