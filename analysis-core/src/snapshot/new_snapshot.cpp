/*
 * Builds a snapshot whose header alone is filled in, leaving the rest at its defaults. Git facts
 * are collected first and copied in next to the format constants, the roots as given and the
 * current time, which is split into seconds and nanoseconds before it is rendered.
 */
#include "snapshot/new_snapshot.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "snapshot/git_facts.h"
#include "snapshot/utc_time.h"

namespace corv::snapshot {

namespace {

// The first root is passed on unchecked; an unreadable working directory gives an empty path
// instead of an exception.
std::filesystem::path git_facts_directory(const std::vector<std::string>& roots) {
    if (!roots.empty()) return roots.front();
    std::error_code error;
    auto current = std::filesystem::current_path(error);
    if (error) return {};
    return current;
}

}  // namespace

std::string format_generated_at(std::int64_t seconds_since_epoch, std::uint32_t nanoseconds) {
    const UtcTime time = utc_time_from_seconds(seconds_since_epoch);
    // These bounds keep the text at a fixed width: a larger year or fraction would overflow its
    // zero-padded field. Five nanoseconds render as ".000000005".
    if (time.year < 0 || time.year > 9999 || nanoseconds > 999'999'999) return "unknown";
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:09}Z", time.year, time.month, time.day, time.hour,
                       time.minute, time.second, nanoseconds);
}

std::string format_generated_at(std::chrono::system_clock::time_point time) {
    const EpochTime epoch = epoch_time(time);
    return format_generated_at(epoch.seconds, epoch.nanoseconds);
}

Snapshot new_snapshot_metadata(const std::vector<std::string>& roots) {
    const GitInfo git = collect_git_info(git_facts_directory(roots));
    Snapshot snapshot;
    SnapshotMetadata& header = snapshot.metadata;
    header.schema_version = std::string(schema_version_current);
    header.analysis_revision = analysis_revision_current;
    header.generated_at = format_generated_at(std::chrono::system_clock::now());
    header.roots = roots;
    header.git_repo = git.repo;
    header.git_owner_repo = git.owner_repo;
    header.git_branch = git.branch;
    header.git_commit = git.commit;
    header.git_scan_id = git.scan_id;
    return snapshot;
}

}  // namespace corv::snapshot
