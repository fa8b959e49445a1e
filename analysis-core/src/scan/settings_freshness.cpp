#include "scan/settings_freshness.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "snapshot/new_snapshot.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSettingsFiles[] = {".corvane/config.toml", ".corvignore", ".corvaneignore", ".gitignore"};

bool later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

bool scan_settings_changed_since(const fs::path& first_root, std::string_view generated_at) {
    for (std::string_view name : kSettingsFiles) {
        struct stat info {};
        if (::stat((first_root / name).c_str(), &info) != 0) continue;
        // The change time too: an edit that keeps an old modification time
        // (a copy that preserves it, a checkout) still changes it.
        const timespec changed = later(info.st_ctim, info.st_mtim) ? info.st_ctim : info.st_mtim;
        const std::string stamp =
            snapshot::format_generated_at(changed.tv_sec, static_cast<std::uint32_t>(changed.tv_nsec));
        // Both texts have one fixed layout, so their byte order is time order.
        if (stamp == "unknown" || generated_at.size() != stamp.size() || stamp > generated_at) return true;
    }
    return false;
}

}  // namespace corv::analyzer
