// The facts every env-truth reader stamps on a site: the value's hash, the
// file's path as reports show it, and the file's modification time and age.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corv::analyzer::findings {

// The first 6 bytes of SHA-256 of the value, as 12 lower-case hex digits:
// enough to compare values across machines, too little to recover them.
std::string env_value_hash(std::string_view value);

// `path` relative to `root` with "/" separators; a path outside the root is
// kept whole.
std::string relative_source_path(const std::filesystem::path& path, const std::filesystem::path& root);

struct FileMtimeInfo {
    std::string mtime;  // "YYYY-MM-DDTHH:MM:SSZ", empty when unknown or out of range
    std::optional<std::uint32_t> age_days;  // absent when unknown or in the future
};
FileMtimeInfo file_mtime_info(const std::filesystem::path& path);

}  // namespace corv::analyzer::findings
