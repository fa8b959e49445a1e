// Whether a file that steers what a scan records changed after the previous
// snapshot was made: the project configuration and the ignore files of the
// first root. Records reused by size and time would not see such a change,
// so the scan then starts fresh.
#pragma once

#include <filesystem>
#include <string_view>

namespace corv::analyzer {

// `generated_at` as the snapshot header holds it; a time that cannot be
// compared counts as changed.
bool scan_settings_changed_since(const std::filesystem::path& first_root, std::string_view generated_at);

}  // namespace corv::analyzer
