/*
 * Asks the bounds check for a reason to refuse a TOML text and reports a refusal on standard
 * error, the first time for each shown path.
 */
#include "support/toml_admission.h"

#include <mutex>
#include <set>
#include <string>

#include "common/toml/toml_bounds.h"
#include "platform/stdio.h"

namespace corv::fs_utils {

namespace {

// A file several readers refuse is named once per run.
bool first_refusal_of(std::string_view shown_path) {
    static std::mutex guard;
    static std::set<std::string, std::less<>> refused;
    // The set is shared by the whole process, so looking up and inserting must be one locked step
    // for two threads not to both count as first.
    const std::lock_guard hold(guard);
    return refused.emplace(shown_path).second;
}

}  // namespace

bool admit_toml_text(std::string_view text, std::string_view shown_path) {
    const std::optional<std::string> reason = toml_bounds::refusal(text);
    if (!reason) return true;
    if (first_refusal_of(shown_path)) platform::write_stderr(toml_bounds::not_read_warning(shown_path, *reason));
    return false;
}

}  // namespace corv::fs_utils
