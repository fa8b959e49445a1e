/*
 * Derives the value fingerprint, display path and file times that go into env records. Each
 * function stands alone and reports a failure through its result, as the whole path or an empty
 * field.
 */
#include "findings/env_truth/env_source_facts.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include <fmt/format.h>

#include "common/hash/sha256.h"
#include "common/paths/paths.h"

namespace corv::analyzer::findings {

std::string env_value_hash(std::string_view value) { return hash::sha256_hex(value).substr(0, 12); }

std::string relative_source_path(const std::filesystem::path& path, const std::filesystem::path& root) {
    const std::string whole = paths::from_native(path);
    const std::optional<std::string_view> below = paths::strip_prefix(whole, paths::from_native(root));
    if (!below) return whole;
    std::string relative(*below);
    std::ranges::replace(relative, '\\', '/');
    return relative;
}

FileMtimeInfo file_mtime_info(const std::filesystem::path& path) {
    struct stat info {};
    // stat follows links, so the time is that of the target. On failure both fields stay unset.
    if (::stat(path.c_str(), &info) != 0) return {};
    const std::time_t mtime = info.st_mtim.tv_sec;
    FileMtimeInfo result;
    std::tm utc{};
    // The year must fit the four-digit format. The age below is worked out separately, so it can
    // be present when this text is empty.
    if (mtime >= 0 && ::gmtime_r(&mtime, &utc) != nullptr && utc.tm_year + 1900 <= 9999) {
        result.mtime = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                                   utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    }
    const std::time_t now = std::time(nullptr);
    if (mtime <= now) {
        // The guard above keeps the difference from going negative before the unsigned cast.
        // Division rounds down: 86,399 seconds is 0 days, 86,400 is 1.
        const auto days = static_cast<std::uint64_t>(now - mtime) / 86'400;
        result.age_days = static_cast<std::uint32_t>(std::min<std::uint64_t>(days, UINT32_MAX));
    }
    return result;
}

}  // namespace corv::analyzer::findings
