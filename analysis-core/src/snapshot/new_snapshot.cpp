#include "snapshot/new_snapshot.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "snapshot/git_facts.h"

namespace corv::snapshot {

namespace {

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// Proleptic Gregorian date of a day count since 1970-01-01 (any sign).
CivilDate civil_from_days(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto day_of_era = static_cast<std::uint64_t>(days - era * 146097);
    const std::uint64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::uint64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::uint64_t shifted_month = (5 * day_of_year + 2) / 153;
    const auto day = static_cast<unsigned>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

std::filesystem::path git_facts_directory(const std::vector<std::string>& roots) {
    if (!roots.empty()) return roots.front();
    std::error_code error;
    auto current = std::filesystem::current_path(error);
    if (error) return {};
    return current;
}

}  // namespace

std::string format_generated_at(std::int64_t seconds_since_epoch, std::uint32_t nanoseconds) {
    constexpr std::int64_t seconds_per_day = 86400;
    std::int64_t days = seconds_since_epoch / seconds_per_day;
    std::int64_t second_of_day = seconds_since_epoch % seconds_per_day;
    if (second_of_day < 0) {
        second_of_day += seconds_per_day;
        --days;
    }
    const CivilDate date = civil_from_days(days);
    if (date.year < 0 || date.year > 9999 || nanoseconds > 999'999'999) return "unknown";
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:09}Z", date.year, date.month, date.day,
                       second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60, nanoseconds);
}

std::string format_generated_at(std::chrono::system_clock::time_point time) {
    const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    std::int64_t seconds = since_epoch / 1'000'000'000;
    std::int64_t nanoseconds = since_epoch % 1'000'000'000;
    if (nanoseconds < 0) {
        nanoseconds += 1'000'000'000;
        --seconds;
    }
    return format_generated_at(seconds, static_cast<std::uint32_t>(nanoseconds));
}

Snapshot new_snapshot_metadata(const std::vector<std::string>& roots) {
    const GitInfo git = collect_git_info(git_facts_directory(roots));
    Snapshot snapshot;
    SnapshotMetadata& header = snapshot.metadata;
    header.schema_version = std::string(schema_version_current);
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
