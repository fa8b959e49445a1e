// Finding the layout declarations under a root: the walk (byte order of
// names, links not followed, the skip list applied below the root), the
// choice of style and script files, the line scans and the option filters.
// It reads files itself; it does not render (see renderer.h).
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "findings/layoutmap/layout_item.h"

namespace corv::findings::layoutmap {

// The findings under `root` in discovery order, filtered by the options. A
// root that does not exist or is no directory is an error; below it,
// unreadable folders and files and non-UTF-8 files are skipped silently.
Result<std::vector<LayoutItem>> run_layoutmap(const std::filesystem::path& root, const LayoutmapOptions& options);

// Whether an exclude pattern drops `relative_path`: substring tests, not
// globs ("**/legacy/**" drops every path containing "legacy").
bool is_excluded(std::string_view relative_path, std::string_view pattern);

// The findings of one style sheet or one script file with styled markers
// (a script without any is not scanned); `file` is copied into each.
std::vector<LayoutItem> scan_style_text(std::string_view text, std::string_view file, const LayoutmapOptions& options);
std::vector<LayoutItem> scan_script_text(std::string_view text, std::string_view file,
                                         const LayoutmapOptions& options);

}  // namespace corv::findings::layoutmap
