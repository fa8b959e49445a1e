#include "snapshot/cache_layout.h"

#include <cstdlib>
#include <system_error>

#include "common/hash/hex.h"
#include "common/hash/sha256.h"
#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "snapshot/git_facts.h"
#include "support/fs_utils.h"

namespace corv::snapshot {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kProjectKeyLength = 16;
constexpr std::string_view kLegacyDirName = ".corvane";

// CORV_CACHE_DIR as the cache base reads it: valid UTF-8, trimmed, not blank.
std::optional<std::string> cache_dir_override() {
    const char* value = std::getenv("CORV_CACHE_DIR");
    if (value == nullptr || !text::is_valid_utf8(value)) return std::nullopt;
    const std::string_view trimmed = text::trim(value);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

fs::path canonical_or_given(const fs::path& root) {
    std::error_code error;
    fs::path canonical = fs::canonical(root, error);
    return error ? root : canonical;
}

bool is_plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::optional<std::string> current_scan_id(const fs::path& root) { return collect_git_info(root).scan_id; }

}  // namespace

std::string project_key(const fs::path& root) {
    const std::string text = paths::from_native(canonical_or_given(root));
    return hash::encode_hex(hash::digest_bytes(hash::sha256(text))).substr(0, kProjectKeyLength);
}

fs::path project_cache_dir(const fs::path& root) {
    if (auto override = cache_dir_override(); override && !paths::is_absolute(*override)) {
        return canonical_or_given(root) / *override;
    }
    return fs_utils::cache_base_dir() / "projects" / project_key(root);
}

fs::path snapshot_dir(const fs::path& root, const std::optional<std::string>& scan_id) {
    fs::path bucket = project_cache_dir(root);
    if (scan_id && is_plain_name(*scan_id)) bucket /= *scan_id;
    return bucket;
}

fs::path snapshot_path(const fs::path& root) { return snapshot_dir(root, current_scan_id(root)) / snapshot_file_name; }

std::vector<fs::path> cached_snapshot_path(const fs::path& root) {
    const fs::path bucket = project_cache_dir(root);
    std::vector<fs::path> candidates;
    if (auto scan_id = current_scan_id(root); scan_id && is_plain_name(*scan_id)) {
        candidates.push_back(bucket / *scan_id / snapshot_file_name);
    }
    candidates.push_back(bucket / snapshot_file_name);
    return candidates;
}

std::vector<fs::path> legacy_snapshot_path(const fs::path& root) {
    const fs::path legacy_dir = root / kLegacyDirName;
    std::vector<fs::path> candidates;
    if (auto scan_id = current_scan_id(root); scan_id && is_plain_name(*scan_id)) {
        candidates.push_back(legacy_dir / *scan_id / snapshot_file_name);
    }
    candidates.push_back(legacy_dir / snapshot_file_name);
    return candidates;
}

fs::path project_lock_path(const fs::path& root) {
    const std::string bucket = project_cache_dir(root).native();
    std::string lock_name;
    const auto components = paths::components(bucket);
    if (!components.empty() && components.back().kind == paths::ComponentKind::normal &&
        text::is_valid_utf8(components.back().text)) {
        lock_name = std::string(components.back().text);
    } else {
        lock_name = project_key(root);
    }
    return fs_utils::cache_base_dir() / "locks" / (lock_name + ".lock");
}

Result<ProjectCacheLock> lock_project_cache(const fs::path& root) {
    const fs::path lock_path = project_lock_path(root);
    if (auto made = fs_utils::create_private_dirs(lock_path.parent_path()); !made) return made.take_error();
    auto fd = platform::open_lock_file(lock_path.native());
    if (!fd) return fd.take_error();
    auto lock = platform::FileLock::acquire(fd->get(), platform::LockMode::Exclusive);
    if (!lock) return lock.take_error();
    return ProjectCacheLock(std::move(fd).value(), std::move(lock).value());
}

void unlock_project_cache(ProjectCacheLock lock) {
    // Dropping the handle releases the lock, then closes its file.
    (void)lock;
}

}  // namespace corv::snapshot
