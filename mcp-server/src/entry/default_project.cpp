/*
 * Keeps the default project in one process-wide value that is written under a once-flag but read
 * without a lock, so pinning must finish before other threads read it.
 */
#include "mcp-server/src/entry/default_project.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "common/text/utf8.h"

namespace corv::mcp {
namespace {

std::once_flag pinned;
std::optional<std::string> default_root;

}  // namespace

void pin_default_root(const std::string& root_text) {
    std::call_once(pinned, [&] {
        std::error_code error;
        const auto canonical = root_text.empty() ? std::filesystem::path() : std::filesystem::canonical(root_text, error);
        // A path that does not resolve sets `error`, and the text is then kept as typed.
        default_root = error || canonical.empty() ? root_text : canonical.string();
    });
}

std::optional<std::string> pinned_default_root() { return default_root; }

std::string default_project() {
    if (default_root) return *default_root;
    std::error_code error;
    const auto current = std::filesystem::current_path(error);
    if (error) return ".";
    return text::from_utf8_lossy(current.string());
}

}  // namespace corv::mcp
