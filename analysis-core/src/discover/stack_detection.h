// Stack detection before a classic scan: probes marker files and directories
// at a root (and, for a few markers, one level below it) to suggest the
// extensions worth analysing, the directories worth skipping, library mode,
// Python source roots and the Tauri preset. Reads only; never fails.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corv::analyzer {

struct DetectedStack {
    std::set<std::string> extensions;      // without the dot
    std::vector<std::string> ignore_dirs;  // in the order the rules add them (repeats possible)
    bool library_mode = false;
    std::vector<std::string> python_roots;  // root-relative
    std::optional<std::string> preset;      // "tauri" when the root has src-tauri
    std::string labels;                     // "A + B", or empty
    std::string summary;                    // "Detected: A + B", or empty
};

DetectedStack detect_project_stack(const std::filesystem::path& root);

// Whether an immediate subdirectory of `dir` holds a "package.json".
bool any_subdir_has_package_json(const std::filesystem::path& dir);
// Whether `dir` holds astro.config.js, .ts or .mjs.
bool has_astro_config(const std::filesystem::path& dir);
// Whether `dir` directly holds a .css, .scss or .less file (any case).
bool dir_has_stylesheet(const std::filesystem::path& dir);

}  // namespace corv::analyzer
