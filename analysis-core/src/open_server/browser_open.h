// Opening a written report in the browser with the desktop opener, unless
// CORV_OPEN_BROWSER says no ("0", "false" or "no" in any ASCII case). Never
// fails: each problem is one line on stderr.
#pragma once

#include <filesystem>

namespace corv::open_server {

void open_report_in_browser(const std::filesystem::path& path);

}  // namespace corv::open_server
