// The duplicate-export (twin) rules the scan's derived blocks use. Not built
// yet: the bodies are empty and say what fills them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corv::analyzer {

bool is_common_verb_name(std::string_view name);
// The directory in front of "src" or "src-tauri": the owning package.
std::optional<std::string> package_dir_before_src(std::string_view path);
// Whether the files span more than one language word by extension.
bool language_of_path(const std::vector<std::string>& paths);

struct TwinReason {
    std::string text;
    std::uint8_t class_byte = 0;
};
TwinReason explain_twin_reason(std::string_view name, const std::vector<std::string>& files,
                               const std::vector<std::string>& packages);

}  // namespace corv::analyzer
