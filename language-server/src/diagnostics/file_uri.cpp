/*
 * Builds file URIs by walking the components of an absolute path and percent-encoding the bytes of
 * each one separately. A path that may be relative is first joined to the given root and then
 * takes the same route.
 */
#include "language-server/src/diagnostics/file_uri.h"

#include "common/paths/paths.h"

namespace corv::lsp::diagnostics {

namespace {

bool encoded(unsigned char byte) {
    switch (byte) {
        case '"': case '#': case '%': case '/': case '<': case '>': case '?': case '\\': case '`': case '{': case '}':
            return true;
        default:
            // Every byte of a multi-byte UTF-8 character lands here, so "é" (C3 A9) becomes
            // "%C3%A9".
            return byte <= 0x20 || byte >= 0x7F;
    }
}

}  // namespace

std::optional<std::string> file_uri(std::string_view absolute_path) {
    if (!paths::is_absolute(absolute_path)) return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    bool any = false;
    for (const paths::Component& component : paths::components(absolute_path)) {
        if (component.kind == paths::ComponentKind::root_dir || component.kind == paths::ComponentKind::cur_dir) continue;
        any = true;
        uri += '/';
        for (const char c : component.text) {
            const auto byte = static_cast<unsigned char>(c);
            if (!encoded(byte)) {
                uri += c;
                continue;
            }
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        }
    }
    if (!any) uri += '/';
    return uri;
}

std::optional<std::string> path_to_file_uri(std::string_view path, const std::optional<std::filesystem::path>& root) {
    if (paths::is_absolute(path)) return file_uri(path);
    if (!root) return std::nullopt;
    return file_uri(paths::join(paths::from_native(*root), path));
}

}  // namespace corv::lsp::diagnostics
