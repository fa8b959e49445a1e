/*
 * Lists and cleans the per-project cache buckets, which are the directories under "projects" in
 * the cache base directory. Listing measures each bucket and prints a table or JSON. Cleaning
 * handles either the bucket of one named project or those chosen by age and size criteria, and
 * removes nothing unless forced. Removal goes through a call that can report a bucket as in use,
 * which is told apart from a real failure. Byte totals stop at the maximum instead of wrapping.
 */
#include "cli/commands/cache.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "artifacts/artifact_walk.h"
#include "artifacts/cache_commands.h"
#include "common/json/value_writer.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "snapshot/cache_layout.h"
#include "support/fs_utils.h"

namespace corv::cli {

namespace fs = std::filesystem;
using cache_commands::format_byte_size;

namespace {

// Sizes labelled MB in the table are divided by this, so 1572864 bytes are shown as 1.50.
constexpr double kMebibyte = 1024.0 * 1024.0;

std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) {
    // Testing a against max - b avoids the overflowing addition itself. On an 8-bit scale, 200 and
    // 100 give 255, because 200 is more than 255 - 100.
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

bool path_exists(const fs::path& path) {
    std::error_code error;
    // The status follows links, so a link to nothing counts as absent. The error code overload
    // keeps an unreadable path from throwing.
    return fs::exists(fs::status(path, error));
}

// failure is set only when the directory cannot be opened, and entries is then empty. An empty
// list without a failure means there are no buckets.
struct Buckets {
    std::vector<fs::directory_entry> entries;  // directories (links to one count), in listing order
    std::optional<Error> failure;
};

Buckets list_buckets(const fs::path& projects) {
    Buckets buckets;
    std::error_code error;
    fs::directory_iterator listing(projects, error);
    if (error) {
        buckets.failure = Error::from_errno(error.value());
        return buckets;
    }
    // A listing that breaks off part-way keeps the buckets found so far.
    for (; !error && listing != fs::directory_iterator(); listing.increment(error)) {
        std::error_code type_error;
        // Plain files and entries whose type cannot be read are left out, and the walk goes on
        // with the next entry.
        if (listing->is_directory(type_error) && !type_error) buckets.entries.push_back(*listing);
    }
    return buckets;
}

// The listing as one JSON document: the buckets largest first, sizes in bytes.
std::string cache_list_json(const fs::path& projects, const std::vector<cache_commands::CacheBucketSummary>& rows,
                            std::uint64_t total) {
    nlohmann::json buckets = nlohmann::json::array();
    for (const auto& row : rows) {
        buckets.push_back(
            {{"org_repo", row.org_repo}, {"path", row.path}, {"size_bytes", row.size_bytes}, {"meta", row.meta}});
    }
    return json::value_to_text({{"cache_dir", projects.string()}, {"buckets", buckets}, {"total_bytes", total}}) + "\n";
}

Exit list_cache(bool json) {
    const fs::path base = fs_utils::cache_base_dir();
    const fs::path projects = base / "projects";
    // A cache that was never created is an empty one and not an error. JSON readers still get a
    // complete document, with no buckets and a total of 0.
    if (!path_exists(projects)) {
        platform::write_stdout(json ? cache_list_json(projects, {}, 0)
                                    : "No cached projects found.\nCache dir: " + base.string() + "\n");
        return Exit{0};
    }
    Buckets buckets = list_buckets(projects);
    if (buckets.failure) {
        platform::write_stderr("Failed to read cache directory: " + render_display(*buckets.failure) + "\n");
        return Exit{1};
    }
    std::vector<cache_commands::CacheBucketSummary> rows;
    std::uint64_t total = 0;
    for (const fs::directory_entry& entry : buckets.entries) {
        rows.push_back(cache_commands::summarize_cache_bucket(entry.path().filename().string(), entry.path()));
        total = add_saturating(total, rows.back().size_bytes);
    }
    // Directory order is unspecified, so ties in size are broken by name and then by path to give
    // the same output on each run.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        if (a.size_bytes != b.size_bytes) return a.size_bytes > b.size_bytes;
        if (a.org_repo != b.org_repo) return a.org_repo < b.org_repo;
        return a.path < b.path;
    });
    if (json) {
        platform::write_stdout(cache_list_json(projects, rows, total));
        return Exit{0};
    }
    // Reached when the directory exists but holds no buckets; the JSON form has already returned
    // with its empty list.
    if (rows.empty()) {
        platform::write_stdout("No cached projects found.\nCache dir: " + projects.string() + "\n");
        return Exit{0};
    }
    std::string text =
        "Cache: " + projects.string() + "\n\nOrg/Repo | Path | Cache size MB | Meta\n--- | --- | --- | ---\n";
    for (const auto& row : rows) {
        text += fmt::format("{} | {} | {:.2f} | {}\n", row.org_repo, row.path,
                            static_cast<double>(row.size_bytes) / kMebibyte, row.meta);
    }
    text += fmt::format("\n{} cache bucket(s), {:.2f} MB total\n", rows.size(), static_cast<double>(total) / kMebibyte);
    platform::write_stdout(text);
    return Exit{0};
}

Exit clean_project(const std::string& project, bool force) {
    fs::path project_path(project);
    // A relative name is taken from the current directory, so "app" in /work means /work/app. If
    // that directory cannot be read, the name is used as given.
    if (!project.starts_with("/")) {
        std::error_code error;
        const fs::path current = fs::current_path(error);
        if (!error) project_path = current / project;
    }
    const fs::path bucket = snapshot::project_cache_dir(project_path);
    const std::string shown = output::visible(project_path.string());
    // Only the bucket is looked for, not the project, so the cache of a project that has since
    // been deleted can still be removed.
    if (!path_exists(bucket)) {
        platform::write_stdout("No cache found for project: " + shown + "\n");
        return Exit{0};
    }
    // Measured before the removal, since the final message reports it and the bucket is gone by
    // then.
    const std::string size = format_byte_size(artifact_walk::directory_size(bucket));
    // There is no interactive question: the command says what it would do and ends with 1, so a
    // script can tell that nothing was removed.
    if (!force) {
        platform::write_stderr("Will remove cache for " + shown + " (" + size +
                               ").\nUse --force to skip this confirmation.\n");
        return Exit{1};
    }
    Result<void> removed = cache_commands::remove_bucket_unless_in_use(bucket);
    // A bucket in use fails the command here, because it is the only one asked for; in
    // clean_buckets it is merely skipped.
    if (!removed && removed.error().kind == ErrorKind::WouldBlock) {
        platform::write_stderr("Cache for " + shown + " in use, skipped\n");
        return Exit{1};
    }
    if (!removed) {
        platform::write_stderr("Failed to remove " + output::visible(bucket.string()) + ": " + render_display(removed.error()) + "\n");
        return Exit{1};
    }
    platform::write_stdout("Removed cache for " + shown + " (" + size + ")\n");
    return Exit{0};
}

Exit clean_buckets(const CacheClean& clean, const fs::path& projects) {
    cache_commands::CleanCriteria criteria;
    // Both criteria are parsed before anything is listed or removed, so a malformed value ends
    // with exit 2 and leaves the cache untouched. An option that was not given leaves its
    // criterion unset.
    if (clean.older_than) {
        criteria.age_limit_seconds = cache_commands::parse_age_limit(*clean.older_than);
        if (!criteria.age_limit_seconds) {
            platform::write_stderr("Failed to parse --older-than '" + output::visible(*clean.older_than) +
                                   "': expected e.g. 7d, 30d, or a plain day count.\n");
            return Exit{2};
        }
    }
    if (clean.max_size) {
        criteria.size_cap_bytes = cache_commands::parse_size_cap(*clean.max_size);
        if (!criteria.size_cap_bytes) {
            platform::write_stderr("Failed to parse --max-size '" + output::visible(*clean.max_size) +
                                   "': expected e.g. 1GB, 500MB, 250M, or plain bytes.\n");
            return Exit{2};
        }
    }
    const Buckets listed = list_buckets(projects);
    if (listed.failure || listed.entries.empty()) {
        platform::write_stdout("Nothing to clean.\n");
        return Exit{0};
    }
    std::vector<cache_commands::BucketEntry> buckets;
    for (const fs::directory_entry& entry : listed.entries) {
        // The modification time starts out unset and stays so when it cannot be read, which lets
        // the selection tell an unknown age from a real one.
        cache_commands::BucketEntry bucket{entry.path(), std::nullopt, artifact_walk::directory_size(entry.path())};
        std::error_code error;
        const fs::file_time_type modified = fs::last_write_time(entry.path(), error);
        if (!error) bucket.modified = modified;
        buckets.push_back(std::move(bucket));
    }
    // The selection is a list of indexes into buckets, so that vector must not be reordered or
    // shortened before the removal loop is done.
    const std::vector<std::size_t> selected =
        cache_commands::select_buckets_to_clean(buckets, criteria, fs::file_time_type::clock::now());
    if (selected.empty()) {
        platform::write_stdout("Nothing to clean (no entries match criteria).\n");
        return Exit{0};
    }
    if (!clean.force) {
        std::uint64_t total = 0;
        // Adds up the selected buckets only, from the sizes measured above.
        for (std::size_t i : selected) total = add_saturating(total, buckets[i].size_bytes);
        platform::write_stderr(fmt::format("Will remove {} project(s) ({}).\nUse --force to skip this confirmation.\n",
                                           selected.size(), format_byte_size(total)));
        return Exit{1};
    }
    std::size_t removed = 0;
    std::size_t failed = 0;
    std::uint64_t freed = 0;
    // One bucket that cannot be removed does not stop the others. Each ends as removed, skipped or
    // failed, and only removed ones add to the freed bytes.
    for (std::size_t i : selected) {
        const cache_commands::BucketEntry& bucket = buckets[i];
        Result<void> done = cache_commands::remove_bucket_unless_in_use(bucket.path);
        if (!done && done.error().kind == ErrorKind::WouldBlock) {
            platform::write_stderr("  " + bucket.path.filename().string() + " in use, skipped\n");
            continue;
        }
        if (!done) {
            platform::write_stderr("Failed to remove " + bucket.path.string() + ": " + render_display(done.error()) +
                                   "\n");
            ++failed;
            continue;
        }
        ++removed;
        // This is the size measured before selection, so files added to the bucket since then are
        // not reflected in the total.
        freed = add_saturating(freed, bucket.size_bytes);
        if (bucket.path.has_filename()) {
            platform::write_stderr("  removed " + bucket.path.filename().string() + " (" +
                                   format_byte_size(bucket.size_bytes) + ")\n");
        }
    }
    // The lines for single buckets go to stderr, which leaves this summary alone on stdout.
    platform::write_stdout(fmt::format("Cleaned {} project(s), freed {}.\n", removed, format_byte_size(freed)));
    // A bucket that could not be removed fails the command (one in use is
    // skipped, not failed); the lines above name it.
    return Exit{failed == 0 ? 0u : 1u};
}

Exit clean_cache(const CacheClean& clean) {
    const fs::path projects = fs_utils::cache_base_dir() / "projects";
    if (!path_exists(projects)) {
        platform::write_stdout("Nothing to clean.\n");
        return Exit{0};
    }
    // With a named project the age and size options are not looked at.
    if (clean.project) return clean_project(*clean.project, clean.force);
    return clean_buckets(clean, projects);
}

}  // namespace

Exit run_cache_command(const CacheCommand& command, bool json) {
    // The json flag matters for listing only. Any action other than a list is taken to be a clean,
    // and std::get would throw if the variant held a third kind.
    if (std::holds_alternative<CacheList>(command.action)) return list_cache(json);
    return clean_cache(std::get<CacheClean>(command.action));
}

}  // namespace corv::cli
