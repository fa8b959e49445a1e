// The text of a file-system path held in a record. Records keep such paths
// as bytes; every JSON rendering needs them as UTF-8 text and fails on any
// other path, with the one message all renderings share.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/error/result.h"

namespace corv::snapshot {

inline constexpr std::string_view invalid_utf8_path_message = "path contains invalid UTF-8 characters";

// The path's text, or an invalid-data error with `invalid_utf8_path_message`.
Result<std::string> path_to_utf8_text(const std::filesystem::path& path);

}  // namespace corv::snapshot
