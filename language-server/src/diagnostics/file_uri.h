// File URIs of the paths diagnostics and code actions link to. The encoded
// byte set is this server's own (controls, space, '"', '#', '%', '/', '<',
// '>', '?', '\', '`', '{', '}', DEL and every byte above 0x7F), unlike the
// general percent encoder's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corv::lsp::diagnostics {

// "file://" and each normal segment after a "/", percent-encoded; "file:///"
// for a path without segments; none for a relative path.
std::optional<std::string> file_uri(std::string_view absolute_path);

// The URI of an absolute `path`, else of `root` joined with it; none without
// a root or when the joined path is not absolute either.
std::optional<std::string> path_to_file_uri(std::string_view path, const std::optional<std::filesystem::path>& root);

}  // namespace corv::lsp::diagnostics
