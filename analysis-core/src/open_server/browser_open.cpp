/*
 * Hands the canonical path of a written report to the platform's default opener, after a series of
 * checks that each end the attempt with one line on stderr. The environment is looked at before
 * the disk, so a disabled run never resolves the path. Messages up to that point show the path as
 * given, later ones the resolved path.
 */
#include "open_server/browser_open.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "platform/open_file.h"
#include "platform/stdio.h"

namespace corv::open_server {

namespace fs = std::filesystem;

namespace {

bool opening_disabled() {
    const char* value = std::getenv("CORV_OPEN_BROWSER");
    // An unset, empty or non-UTF-8 value leaves opening on.
    if (value == nullptr || !text::is_valid_utf8(value)) return false;
    const std::string lowered = text::ascii_lower(value);
    return lowered == "0" || lowered == "false" || lowered == "no";
}

bool has_control_character(std::string_view text) {
    for (char c : text) {
        // Plain char may be signed; without the cast a UTF-8 byte such as 0xC3 would be negative
        // and count as a control character.
        if (static_cast<unsigned char>(c) < 32) return true;
    }
    return false;
}

}  // namespace

void open_report_in_browser(const fs::path& path) {
    const std::string shown = paths::from_native(path);
    if (opening_disabled()) {
        platform::write_stderr("[corvane] Skipping browser auto-open (CORV_OPEN_BROWSER=0): " + shown + "\n");
        return;
    }
    std::error_code error;
    const fs::path canonical = fs::canonical(path, error);
    if (error) {
        platform::write_stderr("[corvane][warn] Could not resolve report path for auto-open: " + shown + "\n");
        return;
    }
    const std::string canonical_text = text::from_utf8_lossy(canonical.native());
    if (has_control_character(canonical_text)) {
        platform::write_stderr("[corvane][warn] Skipping auto-open for suspicious path: " + canonical_text + "\n");
        return;
    }
    if (!platform::open_with_default_application(canonical_text)) {
        platform::write_stderr("[corvane][warn] Could not open report automatically: " + canonical_text + "\n");
    }
}

}  // namespace corv::open_server
