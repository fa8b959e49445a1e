/*
 * Describes cache buckets for display, parses the age and size limits of a cleanup, chooses the
 * buckets to remove and removes them. A summary comes from one walk that adds up file sizes and
 * decodes each snapshot.json header; path, label and meta text are then derived from those
 * headers. Selection is a pure calculation over the given entries and returns indexes into them,
 * so it touches no files. Removal is a separate step that first takes the bucket's lock.
 */
#include "artifacts/cache_commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <set>
#include <system_error>

#include "common/text/unicode.h"
#include "artifacts/artifact_walk.h"
#include "snapshot/cache_layout.h"
#include "snapshot/reader/metadata_reader.h"
#include "support/file_text.h"

namespace corv::cache_commands {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Saturation keeps a huge sum from wrapping to a small one that would seem to fit under a size
// cap.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) { return a > kMax - b ? kMax : a + b; }

// latest_copy marks a snapshot that lies directly in the bucket's `latest` directory; summaries
// prefer the others.
struct Scan {
    snapshot::SnapshotMetadata metadata;
    fs::file_time_type modified{};
    bool latest_copy = false;
};

std::string trimmed(std::string_view text) { return std::string(text::trim(text)); }
std::string trimmed(const std::string& text) { return trimmed(std::string_view(text)); }

std::string trimmed(const std::optional<std::string>& text) {
    return text ? trimmed(std::string_view(*text)) : std::string();
}

// Text order in which a present (non-empty) value beats a missing one.
int compare_present(const std::string& a, const std::string& b) {
    // Missing sorts lowest: "" against "x" gives -1, and two empty texts are equal.
    if (a.empty() != b.empty()) return a.empty() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// Compares file time first, then generated_at, scan id and first root, going on only while the
// values tie. Complete equality gives false, so neither of two equal scans is newer than the
// other.
bool newer_scan(const Scan& a, const Scan& b) {
    if (a.modified != b.modified) return a.modified > b.modified;
    if (int order = compare_present(a.metadata.generated_at, b.metadata.generated_at); order != 0) return order > 0;
    if (int order = compare_present(trimmed(a.metadata.git_scan_id), trimmed(b.metadata.git_scan_id)); order != 0) {
        return order > 0;
    }
    const std::string first_a = a.metadata.roots.empty() ? std::string() : a.metadata.roots.front();
    const std::string first_b = b.metadata.roots.empty() ? std::string() : b.metadata.roots.front();
    return compare_present(first_a, first_b) > 0;
}

// The deepest text under the path-depth order (most components, longest,
// greatest), among the non-empty ones.
std::string deepest(const std::vector<std::string>& texts) {
    std::string best;
    for (const std::string& text : texts) {
        if (text.empty()) continue;
        // Replaced only by a strictly deeper text, and the result stays empty when no text has
        // content.
        if (best.empty() || snapshot::compare_path_depth(text, best) > 0) best = text;
    }
    return best;
}

std::string utc_rfc3339(fs::file_time_type time) {
    const auto system_time = std::chrono::file_clock::to_sys(time);
    // to_time_t accepts only the system clock's own duration, and the file clock's may differ,
    // hence the cast.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(system_time));
    std::tm parts{};
    if (gmtime_r(&seconds, &parts) == nullptr) return "unknown";
    char text[64];
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) == 0) return "unknown";
    return text;
}

// The header of one snapshot.json of the bucket; nothing when the file
// cannot be read or decoded.
std::optional<Scan> read_scan(const fs::directory_entry& entry, const fs::path& bucket) {
    Scan scan;
    std::error_code error;
    scan.modified = entry.last_write_time(error);
    // An unreadable time does not discard the scan; it gets the file clock's zero value instead.
    if (error) scan.modified = fs::file_time_type{};
    Result<std::string> bytes = analyzer::read_file_bytes(entry.path());
    if (!bytes) return std::nullopt;
    Result<snapshot::SnapshotMetadata> metadata = snapshot::read_metadata_envelope(*bytes);
    if (!metadata) return std::nullopt;
    scan.metadata = std::move(*metadata);
    const fs::path parent = entry.path().parent_path();
    // Both levels are compared: `<bucket>/latest/snapshot.json` is a copy, while
    // `<bucket>/x/latest/snapshot.json` is an ordinary scan.
    scan.latest_copy = parent.filename() == "latest" && parent.parent_path() == bucket;
    return scan;
}

// Sums the regular files below `bucket` (links not followed, each file once)
// and reads every snapshot.json among them. A directory that cannot be listed, or whose
// listing breaks off, and an entry that cannot be examined are skipped; the
// walk goes on with the rest.
std::vector<Scan> read_scans(const fs::path& bucket, std::uint64_t& size_bytes) {
    std::vector<Scan> scans;
    artifact_walk::FileSizeTally sizes;
    std::vector<fs::path> pending = {bucket};
    while (!pending.empty()) {
        const fs::path directory = std::move(pending.back());
        pending.pop_back();
        std::error_code error;
        // The increment with an error code reports a broken listing through `error`, which ends
        // this directory's loop without throwing. The code is tested before the iterator is used.
        for (fs::directory_iterator listing(directory, error); !error && listing != fs::directory_iterator();
             listing.increment(error)) {
            const fs::directory_entry& entry = *listing;
            std::error_code entry_error;
            const fs::file_type type = entry.symlink_status(entry_error).type();
            if (entry_error) continue;
            if (type == fs::file_type::directory) {
                pending.push_back(entry.path());
                continue;
            }
            if (type != fs::file_type::regular) continue;
            // Added before the name check, so that the size covers every regular file and not just
            // the snapshots.
            sizes.add(entry.path());
            if (entry.path().filename() != "snapshot.json") continue;
            if (std::optional<Scan> scan = read_scan(entry, bucket)) scans.push_back(std::move(*scan));
        }
    }
    size_bytes = sizes.total();
    return scans;
}

// Tries the deepest owner/repo text, then the deepest repository name, then the last component of
// the path, and finally the bucket name. A path of "/srv/tool" without git facts gives
// "local/tool".
std::string org_repo_label(std::string_view name, const std::vector<Scan>& scans, const std::string& path) {
    std::vector<std::string> owner_repos;
    std::vector<std::string> repos;
    for (const Scan& scan : scans) {
        owner_repos.push_back(trimmed(scan.metadata.git_owner_repo));
        repos.push_back(trimmed(scan.metadata.git_repo));
    }
    if (std::string owner_repo = deepest(owner_repos); !owner_repo.empty()) return owner_repo;
    if (std::string repo = deepest(repos); !repo.empty()) return "unknown/" + repo;
    if (path != "(unknown path)") {
        const std::string last = trimmed(fs::path(path).filename().string());
        if (!last.empty() && last != "." && last != ".." && last != "/") return "local/" + last;
    }
    return "unknown/" + std::string(name);
}

std::string meta_text(const std::vector<Scan>& scans) {
    std::set<std::string> roots;
    std::set<std::string> branches;
    std::set<std::string> schemas;
    // `scans` must not be empty, because its first element is taken unconditionally.
    const Scan* latest = &scans.front();
    for (const Scan& scan : scans) {
        for (const std::string& root : scan.metadata.roots) {
            if (std::string root_text = trimmed(root); !root_text.empty()) roots.insert(root_text);
        }
        if (std::string branch = trimmed(scan.metadata.git_branch); !branch.empty()) branches.insert(branch);
        if (std::string schema = trimmed(scan.metadata.schema_version); !schema.empty()) schemas.insert(schema);
        if (newer_scan(scan, *latest)) latest = &scan;
    }
    std::vector<std::string> parts;
    parts.push_back(fmt::format("scans {}", scans.size()));
    // A single root or branch is not worth a count, so these parts appear from two upwards.
    if (roots.size() >= 2) parts.push_back(fmt::format("roots {}", roots.size()));
    if (branches.size() >= 2) parts.push_back(fmt::format("branches {}", branches.size()));
    const std::string generated = trimmed(latest->metadata.generated_at);
    parts.push_back("latest " + (generated.empty() ? utc_rfc3339(latest->modified) : generated));
    const std::string branch = trimmed(latest->metadata.git_branch);
    const std::string commit = trimmed(latest->metadata.git_commit);
    if (!branch.empty() || !commit.empty()) {
        // When only one of the two is present, joining them without "@" yields just that one.
        parts.push_back("ref " + (!branch.empty() && !commit.empty() ? branch + "@" + commit : branch + commit));
    }
    if (schemas.empty()) {
        parts.push_back("schema unknown");
    } else if (schemas.size() == 1) {
        parts.push_back("schema " + *schemas.begin());
    } else {
        const std::string latest_schema = trimmed(latest->metadata.schema_version);
        // The latest schema is subtracted only if it is in the set. With schemas 1 and 2 and
        // latest 2 the text is "schema 2 (+1 more)"; if the latest scan names none, it is "schema
        // unknown (+2 more)".
        const std::size_t others = schemas.size() - (schemas.contains(latest_schema) ? 1 : 0);
        parts.push_back(fmt::format("schema {} (+{} more)", latest_schema.empty() ? "unknown" : latest_schema, others));
    }
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? "; " : "") + parts[i];
    return text;
}

// An unsigned decimal count, optionally after one "+".
std::optional<std::uint64_t> parse_count(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number above the 64-bit range is reported as an error and refused, not clamped.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

CacheBucketSummary summarize_cache_bucket(std::string_view name, const fs::path& bucket) {
    CacheBucketSummary summary;
    std::vector<Scan> scans = read_scans(bucket, summary.size_bytes);
    std::vector<Scan> used;
    // Copies under `latest` are left out so that a scan and its copy do not count as two; the line
    // after the loop falls back to them when nothing else exists.
    for (const Scan& scan : scans) {
        if (!scan.latest_copy) used.push_back(scan);
    }
    if (used.empty()) used = scans;
    if (used.empty()) {
        summary.path = "(unknown path)";
        summary.org_repo = "unknown/" + std::string(name);
        summary.meta = "scans 0; latest unknown; schema unknown";
        return summary;
    }
    std::string path;
    // Runs over all scans, copies included, and keeps the shallowest root: "/srv/tool" wins over
    // "/srv/tool/sub". The label goes the other way and takes the deepest text.
    for (const Scan& scan : scans) {
        for (const std::string& root : scan.metadata.roots) {
            const std::string candidate = trimmed(root);
            if (candidate.empty()) continue;
            if (path.empty() || snapshot::compare_path_depth(candidate, path) < 0) path = candidate;
        }
    }
    summary.path = path.empty() ? "(unknown path)" : path;
    summary.org_repo = org_repo_label(name, used, summary.path);
    summary.meta = meta_text(used);
    return summary;
}

// Steps are multiples of 1024 and end at MB: 1536 gives "1.5KB" and three times 2^30 gives
// "3072.0MB". parse_size_cap uses powers of 1000, so a cap of "1gb" corresponds to "953.7MB" here.
std::string format_byte_size(std::uint64_t bytes) {
    if (bytes < 1024) return fmt::format("{}B", bytes);
    if (bytes < 1024 * 1024) return fmt::format("{:.1f}KB", static_cast<double>(bytes) / 1024.0);
    return fmt::format("{:.1f}MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
}

// Turns days into seconds: "30d" and "30" both give 2592000. White space before the "d" is
// refused, since parse_count accepts digits only.
std::optional<std::uint64_t> parse_age_limit(std::string_view text) {
    std::string value = text::to_lower(text::trim(text));
    if (value.ends_with('d')) value.pop_back();
    const std::optional<std::uint64_t> days = parse_count(value);
    if (!days) return std::nullopt;
    constexpr std::uint64_t day = 86'400;
    // Dividing first detects the overflow before the multiplication could wrap; such an age
    // becomes the largest value.
    return *days > kMax / day ? kMax : *days * day;
}

std::optional<std::uint64_t> parse_size_cap(std::string_view text) {
    std::string value = text::to_lower(text::trim(text));
    double multiplier = 1;
    struct Unit {
        std::string_view suffix;
        double factor;
    };
    // Order matters because the first match wins: were "b" tried before "gb", "5gb" would leave
    // "5g", which is no number.
    constexpr Unit units[] = {{"gb", 1e9}, {"mb", 1e6}, {"kb", 1e3}, {"g", 1e9}, {"m", 1e6}, {"k", 1e3}, {"b", 1}};
    for (const Unit& unit : units) {
        if (value.ends_with(unit.suffix)) {
            value.resize(value.size() - unit.suffix.size());
            multiplier = unit.factor;
            break;
        }
    }
    // "1 GB" reads as "1 gb"; the number itself holds no white space.
    std::string_view number = text::trim(value);
    // from_chars accepts a minus but no plus, so one plus is removed by hand; negative results are
    // refused further down.
    if (number.starts_with('+')) number.remove_prefix(1);
    double parsed = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), parsed, std::chars_format::general);
    // The end check refuses leftovers such as "5x". Fractions and exponents pass: "1.5k" gives
    // 1500.
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    const double bytes = std::round(parsed * multiplier);
    // from_chars also understands "inf" and "nan", which are turned away here.
    if (!std::isfinite(bytes) || bytes < 0) return std::nullopt;
    constexpr double two_pow_64 = 18446744073709551616.0;
    if (bytes > two_pow_64) return std::nullopt;
    // The largest 64-bit value has no exact double and parses as 2^64, which does not fit the
    // integer type, so it is mapped instead of cast.
    if (bytes >= two_pow_64) return kMax;
    return static_cast<std::uint64_t>(bytes);
}

// Returns the buckets chosen by age in index order, followed by those over the size cap from
// newest to oldest. Without any criterion every bucket is chosen.
std::vector<std::size_t> select_buckets_to_clean(const std::vector<BucketEntry>& buckets, const CleanCriteria& criteria,
                                                 fs::file_time_type now) {
    std::vector<std::size_t> selected;
    std::vector<bool> taken(buckets.size(), false);
    const bool select_all = !criteria.age_limit_seconds && !criteria.size_cap_bytes;
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        bool select = select_all;
        if (criteria.age_limit_seconds) {
            // A bucket with an unknown or future time keeps age 0, so the age rule selects it only
            // when the limit is 0.
            std::uint64_t age = 0;
            if (buckets[i].modified && *buckets[i].modified < now) {
                age = static_cast<std::uint64_t>(
                    std::chrono::duration_cast<std::chrono::seconds>(now - *buckets[i].modified).count());
            }
            select = age >= *criteria.age_limit_seconds;
        }
        if (select) {
            selected.push_back(i);
            taken[i] = true;
        }
    }
    if (!criteria.size_cap_bytes) return selected;

    std::vector<std::size_t> by_age;
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        // Buckets already chosen by age are going away and must not use up the cap.
        if (!taken[i]) by_age.push_back(i);
    }
    // An unknown time ranks as the oldest, so such buckets get whatever room is left last.
    const auto time_of = [&](std::size_t i) { return buckets[i].modified.value_or(fs::file_time_type::min()); };
    std::stable_sort(by_age.begin(), by_age.end(),
                     [&](std::size_t a, std::size_t b) { return time_of(a) > time_of(b); });
    std::uint64_t kept = 0;
    for (std::size_t i : by_age) {
        const std::uint64_t with = saturating_add(kept, buckets[i].size_bytes);
        // A bucket that does not fit is selected without ending the search, so a smaller, older
        // one may still stay. With a cap of 100 and sizes 60, 50 and 30 from newest to oldest, 60
        // is kept, 50 would make 110 and is selected, and 30 makes 90 and is kept.
        if (with > *criteria.size_cap_bytes) {
            selected.push_back(i);
        } else {
            kept = with;
        }
    }
    return selected;
}

Result<void> remove_bucket_unless_in_use(const std::filesystem::path& bucket) {
    // The lock is named after the bucket's directory and stays in scope until the removal has
    // returned. An error while locking is passed on as it is, whereas a lock that was not obtained
    // becomes WouldBlock with nothing deleted.
    auto lock = snapshot::try_lock_bucket(bucket.filename().string());
    if (!lock) return lock.take_error();
    if (!*lock) return Error::custom(ErrorKind::WouldBlock, "in use");
    return artifact_walk::remove_directory_tree(bucket);
}

}  // namespace corv::cache_commands
