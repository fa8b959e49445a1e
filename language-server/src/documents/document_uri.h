// Document URIs as the per-document stores key them, and the file facts a
// URI gives: its decoded local path, its path text and its declaration-id
// file key.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corv::lsp::documents {

// Scheme and host lower-cased, escapes with upper-case hex digits, escapes
// of unreserved characters decoded: two spellings of one URI give one key.
std::string normalize_document_uri(std::string_view uri);

// The percent-decoded local path of a "file" URI with an empty or
// "localhost" authority; none for other URIs and for escapes that do not
// decode to UTF-8.
std::optional<std::string> uri_file_path(std::string_view uri);

// The URI's path part (between the authority and any query or fragment),
// percent-decoded when it decodes, else as written.
std::string uri_path_text(std::string_view uri);

// The file part of a declaration id: the path relative to the root (by whole
// components, "\" turned into "/"); the file name alone outside the root or
// without one; for a URI that is no file path, its path without leading "/".
std::string declaration_file_key(std::string_view uri, const std::optional<std::filesystem::path>& root);

// The URI of `path` joined to `root` (an absolute path replaces the root),
// normalised as the store keys are.
std::string file_uri_for_path(const std::filesystem::path& root, std::string_view path);

}  // namespace corv::lsp::documents
