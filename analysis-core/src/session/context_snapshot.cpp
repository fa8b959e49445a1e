/*
 * Gives the context commands a snapshot that is fresh enough, or a TaskPackError saying why there
 * is none. A stored snapshot is loaded, then compared with the git HEAD, and only if the commits
 * agree or cannot be compared are file times and age looked at. A moved commit leads to a full
 * scan, changed files or age to an incremental one. Scans hand nothing back directly: their result
 * is loaded again from disk. The flags can turn a scan into stale data with a warning, or into an
 * error.
 */
#include "session/context_snapshot.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fmt/format.h>
#include <functional>
#include <future>
#include <limits>
#include <set>

#include "discover/ignore_rules.h"
#include "discover/walk.h"
#include "platform/stdio.h"
#include "snapshot/cache_layout.h"
#include "snapshot/git_facts.h"
#include "snapshot/git_state.h"
#include "snapshot/project_root.h"
#include "snapshot/snapshot_store.h"
#include "support/fs_utils.h"

namespace corv::session {

namespace fs = std::filesystem;

namespace {

// In seconds: 24 hours, used when CORV_CACHE_MAX_AGE is unset or cannot be parsed.
constexpr std::uint64_t kDefaultMaxAge = 86400;
constexpr std::size_t kChangedProbeFiles = 100;

std::string first8(std::string_view text) { return std::string(text.substr(0, 8)); }

// Leaves the two commit fields empty; only StaleInCiMode renders them, and it is built in place
// where it arises.
TaskPackError pack_error(TaskPackError::Kind kind, std::string detail) { return {kind, std::move(detail), {}, {}}; }

PackSnapshot<snapshot::Snapshot> reload(const fs::path& root) {
    Result<snapshot::Snapshot> loaded = snapshot::load_snapshot(root);
    if (!loaded) return pack_error(TaskPackError::Kind::PostScanLoadFailed, render_display(loaded.error()));
    return std::move(*loaded);
}

// `failure` names only a failed scan, so that the caller can tell a full scan from an incremental
// one; a failed load afterwards keeps its own kind from reload.
PackSnapshot<snapshot::Snapshot> scan_and_reload(const fs::path& root, const std::vector<fs::path>& roots, bool fresh,
                                                 TaskPackError::Kind failure, const Rescan& rescan) {
    if (Result<void> scanned = context_scan_timing_note(root, roots, fresh, rescan); !scanned) {
        return pack_error(failure, render_display(scanned.error()));
    }
    return reload(root);
}

// Either commit may be abbreviated, so a prefix in either direction counts as the same one:
// recorded "abc1234" matches a HEAD of "abc1234f...". With a commit missing or empty nothing can
// be compared, and the answer is not stale, which leaves the decision to file times and age.
bool stale_by_commit(const std::optional<std::string>& head, const std::optional<std::string>& recorded) {
    if (!head || !recorded || head->empty() || recorded->empty()) return false;
    return !head->starts_with(*recorded) && !recorded->starts_with(*head);
}

bool older_than(const std::string& generated_at, std::uint64_t max_age) {
    const auto stamp = parse_rfc3339(generated_at);
    // An unparsable time never makes a snapshot old; count_changed_since likewise answers 0 for
    // it, so such a snapshot is judged by its commit alone.
    if (!stamp) return false;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto then = std::chrono::seconds(stamp->first) + std::chrono::nanoseconds(stamp->second);
    if (then >= now) return false;
    // The limit is capped at 9223372036 seconds (about 292 years), the most whole seconds that fit
    // in 64-bit nanoseconds. Without the cap, the saturated value cache_max_age can return would
    // overflow here. An age exactly at the limit is not yet older.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now - then) >
           std::chrono::nanoseconds(std::chrono::seconds(std::min<std::uint64_t>(max_age, std::numeric_limits<std::int64_t>::max() / 1'000'000'000)));
}

using ModificationTime = std::pair<std::int64_t, std::uint32_t>;  // seconds, nanoseconds

// The modification times of the first 100 files a scan walk of `root` finds
// (`.corvane` and the cache left out; unreadable ones skipped); none when
// the walk fails.
std::vector<ModificationTime> probe_modification_times(const fs::path& root) {
    const fs::path canonical = fs_utils::canonical_or_given(root);
    analyzer::WalkSettings settings;
    settings.ignore = analyzer::build_ignore_globset(analyzer::load_ignore_patterns(canonical).patterns, canonical);
    // Anything written in these two directories after the generation time could otherwise be
    // counted as a changed file and bring on another rescan.
    analyzer::add_ignore_path(settings.ignore, canonical / ".corvane");
    analyzer::add_ignore_path(settings.ignore, snapshot::project_cache_dir(canonical));
    settings.respect_git_ignore = true;
    // Keeps the probe cheap on large trees, at the price that the count is a lower bound: a change
    // in a file past the limit goes unnoticed until the age or the commit tells.
    settings.max_files = kChangedProbeFiles;
    std::set<fs::path> visited;
    std::vector<fs::path> files;
    if (!analyzer::walk_source_tree(canonical, canonical, settings, 0, snapshot::discover_git_workdir(canonical), visited,
                                    files)) {
        // No times means no changed files, so a failed walk does not force a rescan by itself.
        return {};
    }
    std::vector<ModificationTime> times;
    for (const fs::path& file : files) {
        struct stat info {};
        // A file that vanished between the walk and this call is passed over, not counted as a
        // change.
        if (::stat(file.c_str(), &info) != 0) continue;
        times.emplace_back(info.st_mtim.tv_sec, static_cast<std::uint32_t>(info.st_mtim.tv_nsec));
    }
    return times;
}

std::uint64_t count_changed_since(const std::vector<ModificationTime>& times, const std::string& generated_at) {
    const auto stamp = parse_rfc3339(generated_at);
    if (!stamp) return 0;
    // Pairs compare by seconds first, then nanoseconds: against a stamp of {100, 500}, a time of
    // {100, 501} counts as changed and {100, 500} does not.
    return static_cast<std::uint64_t>(
        std::count_if(times.begin(), times.end(), [&stamp](const ModificationTime& time) { return time > *stamp; }));
}

}  // namespace

std::string render_task_pack_error(const TaskPackError& error) {
    switch (error.kind) {
        case TaskPackError::Kind::NoSnapshotNoScanMode:
            return "no snapshot in " + error.detail + " and --no-scan in effect";
        case TaskPackError::Kind::StaleInCiMode:
            return "snapshot is stale (current git " + error.current + ", snapshot " + error.snapshot +
                   ") and --fail-stale in effect";
        case TaskPackError::Kind::ScanFailed: return "scan failed: " + error.detail;
        case TaskPackError::Kind::IncrementalRescanFailed: return "incremental rescan failed: " + error.detail;
        case TaskPackError::Kind::PostScanLoadFailed: return "snapshot load failed after scan: " + error.detail;
        case TaskPackError::Kind::LatestSnapshotLoadFailed: return "latest snapshot load failed: " + error.detail;
    }
    return error.detail;
}

// Reads a number with an optional unit h, m or s, hours when there is none: "2" gives 7200, "90m"
// gives 5400, "+5s" gives 5. Blank or malformed text, such as "h" or "5 h", falls back to the
// default. "0" is accepted and makes any snapshot generated before now too old.
std::uint64_t cache_max_age() {
    const char* raw = std::getenv("CORV_CACHE_MAX_AGE");
    if (raw == nullptr) return kDefaultMaxAge;
    std::string_view text(raw);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    std::uint64_t multiplier = 3600;
    if (!text.empty()) {
        switch (text.back()) {
            case 'h': multiplier = 3600; text.remove_suffix(1); break;
            case 'm': multiplier = 60; text.remove_suffix(1); break;
            case 's': multiplier = 1; text.remove_suffix(1); break;
            default: break;
        }
    }
    // from_chars takes no leading plus, so one is removed by hand; a minus sign is refused for an
    // unsigned number and ends in the default.
    if (text.starts_with('+')) text.remove_prefix(1);
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return kDefaultMaxAge;
    // Tests by division, as the product itself would wrap around; zero is excluded first because
    // it would be the divisor. A too large age saturates, which in effect means no age limit.
    if (number != 0 && multiplier > std::numeric_limits<std::uint64_t>::max() / number) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return number * multiplier;
}

// Picks the largest unit that divides evenly, so nothing is rounded: 86400 gives "24h", 5400 gives
// "90m", 90 gives "90s", and 0 gives "0h".
std::string format_max_age(std::uint64_t seconds) {
    if (seconds % 3600 == 0) return std::to_string(seconds / 3600) + "h";
    if (seconds % 60 != 0) return std::to_string(seconds) + "s";
    return std::to_string(seconds / 60) + "m";
}

// Answers UTC seconds since the epoch and the nanoseconds within the second, the same shape as
// ModificationTime, so that the two compare directly. Text that departs from the pattern gives
// nothing.
std::optional<std::pair<std::int64_t, std::uint32_t>> parse_rfc3339(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)
    const auto digits = [&text](std::size_t at, std::size_t count) -> std::optional<int> {
        // The length is checked before any character is read, so short text answers nothing; the
        // separator tests below rely on it.
        if (at + count > text.size()) return std::nullopt;
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    const auto hour = digits(11, 2), minute = digits(14, 2), second = digits(17, 2);
    // The digit groups must be tested first: once the seconds at 17 and 18 were read, the text has
    // at least 19 characters and each separator index exists.
    if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' || text[7] != '-' ||
        (text[10] != 'T' && text[10] != 't' && text[10] != ' ') || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    // Second 60 is let through for leap seconds; timegm carries it into the next minute.
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    std::size_t at = 19;
    std::uint32_t nanos = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        std::size_t count = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Digits past the ninth are read but dropped, so the value stays below one billion and
            // fits 32 bits.
            if (count < 9) nanos = nanos * 10 + static_cast<std::uint32_t>(text[at] - '0');
            ++count;
            ++at;
        }
        if (count == 0) return std::nullopt;
        // Scales a short fraction up to nanoseconds: ".25" is read as 25 and multiplied by ten
        // seven times, giving 250000000.
        for (std::size_t i = count; i < 9; ++i) nanos *= 10;
    }
    std::int64_t offset = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const auto off_hour = digits(at + 1, 2), off_minute = digits(at + 4, 2);
        // The colon is looked at only after the minutes behind it were read, which proves that its
        // index exists.
        if (!off_hour || !off_minute || text[at + 3] != ':') return std::nullopt;
        offset = (text[at] == '+' ? 1 : -1) * (*off_hour * 3600 + *off_minute * 60);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;
    std::tm parts{};
    parts.tm_year = *year - 1900;
    parts.tm_mon = *month - 1;
    parts.tm_mday = *day;
    parts.tm_hour = *hour;
    parts.tm_min = *minute;
    parts.tm_sec = *second;
    // timegm takes the fields as UTC, whatever the local time zone. An offset east of UTC is
    // positive and is subtracted: 12:00+02:00 has offset 7200 and becomes 10:00 UTC.
    return std::pair{static_cast<std::int64_t>(::timegm(&parts)) - offset, nanos};
}

std::uint64_t files_changed_since_snapshot(const std::string& generated_at, const fs::path& root) {
    // Spares the walk when the time cannot be parsed, since the count would be 0 anyway.
    if (!parse_rfc3339(generated_at)) return 0;
    return count_changed_since(probe_modification_times(root), generated_at);
}

Result<void> context_scan_timing_note(const fs::path& root, const std::vector<fs::path>& roots, bool fresh,
                                      const Rescan& rescan) {
    const std::vector<fs::path> scanned = roots.empty() ? std::vector<fs::path>{root} : roots;
    Rescan with_full = rescan;
    // Works on a copy, so the caller's Rescan keeps its own settings. The new config function
    // calls the caller's and then overrides full_scan in both directions. It holds `rescan` by
    // reference, which outlives the copy.
    with_full.config = [&rescan, fresh](const std::string& first_root) {
        analyzer::ScanConfig config = rescan.config(first_root);
        config.full_scan = fresh;
        return config;
    };
    with_full.reporting.quiet = true;
    // A steady clock, so that setting the system time during a scan does not distort the duration.
    const auto start = std::chrono::steady_clock::now();
    if (Result<void> done = rescan_roots(scanned, with_full); !done) return done;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    platform::write_stderr(fmt::format("[corv][context] scan completed in {:.2f}s\n", seconds));
    if (elapsed > std::chrono::seconds(30)) {
        platform::write_stderr(
            "[corv][context] scan exceeded 30s; consider `corv scan --watch` during long development sessions\n");
    }
    return success();
}

namespace {

// The staleness check with the count of files changed since a generation time.
PackSnapshot<snapshot::Snapshot> check_staleness(snapshot::Snapshot snapshot, const fs::path& root,
                                                 const std::vector<fs::path>& roots, bool no_scan, bool fail_stale,
                                                 const Rescan& rescan,
                                                 const std::function<std::uint64_t(const std::string&)>& changed_since) {
    const std::optional<std::string> head = snapshot::git_head_commit(root.string());
    const std::optional<std::string>& recorded = snapshot.metadata.git_commit;
    if (stale_by_commit(head, recorded)) {
        // Tested before no_scan, so with both flags set a stale snapshot is an error and not a
        // warning.
        if (fail_stale) return TaskPackError{TaskPackError::Kind::StaleInCiMode, {}, *head, *recorded};
        if (no_scan) {
            platform::write_stderr("[corv][context] snapshot is stale (git HEAD " + first8(*head) + " vs snapshot " +
                                   first8(*recorded) +
                                   "), but --no-scan in effect - using stale data. Surfaces may be inaccurate.\n");
            return snapshot;
        }
        platform::write_stderr("[corv][context] snapshot stale (git HEAD " + first8(*recorded) + " -> " + first8(*head) +
                               "), rescanning... (use --no-scan to keep stale)\n");
        // After a commit change the scan is a full one, unlike the incremental rescan for changed
        // files or age below.
        return scan_and_reload(root, roots, true, TaskPackError::Kind::ScanFailed, rescan);
    }
    // Called at most once, and only when the commits gave no verdict; a caller may pass a function
    // that can answer just once.
    const std::uint64_t changed = changed_since(snapshot.metadata.generated_at);
    const std::uint64_t max_age = cache_max_age();
    if (changed == 0 && !older_than(snapshot.metadata.generated_at, max_age)) return snapshot;
    if (fail_stale) {
        // Either commit may be missing here, since stale_by_commit passes over that case.
        return TaskPackError{TaskPackError::Kind::StaleInCiMode, {}, head.value_or(""), recorded.value_or("")};
    }
    // Worded to follow "has" or "is" in the warning below: "has 3 file(s) changed since last
    // scan", or "is older than 24h".
    const std::string reason = changed > 0 ? std::to_string(changed) + " file(s) changed since last scan"
                                           : "older than " + format_max_age(max_age);
    if (no_scan) {
        platform::write_stderr("[corv][context] snapshot " + std::string(changed > 0 ? "has " : "is ") + reason +
                               ", but --no-scan in effect - using stale data. Surfaces may be inaccurate.\n");
        return snapshot;
    }
    platform::write_stderr("[corv][context] " + std::string(changed > 0 ? "" : "snapshot ") + reason +
                           ", incremental rescan...\n");
    return scan_and_reload(root, roots, false, TaskPackError::Kind::IncrementalRescanFailed, rescan);
}

}  // namespace

PackSnapshot<snapshot::Snapshot> check_context_snapshot_staleness(snapshot::Snapshot snapshot, const fs::path& root,
                                                                  const std::vector<fs::path>& roots, bool no_scan,
                                                                  bool fail_stale, const Rescan& rescan) {
    return check_staleness(std::move(snapshot), root, roots, no_scan, fail_stale, rescan,
                           [&root](const std::string& generated_at) {
                               return files_changed_since_snapshot(generated_at, root);
                           });
}

PackSnapshot<snapshot::Snapshot> obtain_context_snapshot(const fs::path& root, const std::vector<fs::path>& roots,
                                                         const ContextSnapshotFlags& flags, const Rescan& rescan) {
    // Goes before everything else, so no_scan and fail_stale have no effect when a fresh scan is
    // asked for.
    if (flags.fresh) {
        platform::write_stderr("[corv][context] --fresh requested for " + root.string() + ", rescanning...\n");
        return scan_and_reload(root, roots, true, TaskPackError::Kind::ScanFailed, rescan);
    }
    // The files the staleness check looks at are probed while the snapshot
    // loads; the load finds the newest cache snapshot and migrates a legacy one.
    std::future<std::vector<ModificationTime>> probed =
        std::async(std::launch::async, [&root] { return probe_modification_times(root); });
    // Each return below waits for the probe, even if its times are not used: the future from
    // std::async blocks when destroyed. That also keeps the captured `root` valid for the thread.
    Result<snapshot::Snapshot> loaded = snapshot::load_snapshot(root);
    if (loaded) {
        return check_staleness(std::move(*loaded), root, roots, flags.no_scan, flags.fail_stale, rescan,
                               [&probed](const std::string& generated_at) {
                                   // get() may be called only once on this future, which holds
                                   // because check_staleness asks for the count at most once.
                                   return count_changed_since(probed.get(), generated_at);
                               });
    }
    if (rescans_unreadable_snapshot(loaded.error(), flags.no_scan, platform::write_stderr)) {
        return scan_and_reload(root, roots, true, TaskPackError::Kind::ScanFailed, rescan);
    }
    // Only a missing snapshot leads on to a first scan; other load errors are reported, so that a
    // scan does not hide them.
    if (loaded.error().kind != ErrorKind::NotFound) {
        return pack_error(TaskPackError::Kind::LatestSnapshotLoadFailed, render_display(loaded.error()));
    }
    // fail_stale plays no part here: without no_scan, a missing snapshot is scanned for even when
    // that flag is set.
    if (flags.no_scan) return pack_error(TaskPackError::Kind::NoSnapshotNoScanMode, root.string());
    platform::write_stderr("[corv][context] no snapshot found in " + root.string() +
                           ", scanning... (use --no-scan to skip)\n");
    // Does not go through scan_and_reload, which would load from `root`, while this snapshot may
    // be stored elsewhere.
    if (Result<void> scanned = context_scan_timing_note(root, roots, false, rescan); !scanned) {
        return pack_error(TaskPackError::Kind::ScanFailed, render_display(scanned.error()));
    }
    // The first scan saves under the project root it picks for the roots,
    // which may lie above `root` (a directory inside a git work tree).
    return reload(snapshot::pick_project_root(roots.empty() ? std::vector<fs::path>{root} : roots, false));
}

}  // namespace corv::session
