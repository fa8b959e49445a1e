// The work behind `corv cache`: the one-line summary of a project bucket for
// the listing, byte sizes for messages, the parsers of the clean criteria
// (--older-than, --max-size), the choice of the buckets a clean removes and
// their removal under the project lock.
// Nothing here prints; the command handler does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::cache_commands {

// One line of the listing.
struct CacheBucketSummary {
    std::string org_repo;
    std::string path;  // the project root, or "(unknown path)"
    std::string meta;  // "; "-joined facts about the scans held
    std::uint64_t size_bytes = 0;
};

// Walks the bucket (links not followed), sums its regular files and reads
// the header of every snapshot.json in it; unreadable ones are skipped.
CacheBucketSummary summarize_cache_bucket(std::string_view name, const std::filesystem::path& bucket);

// "512B", "1.5KB", "12.3MB" (powers of two).
std::string format_byte_size(std::uint64_t bytes);

// --older-than: "30d", "30D", "30" or "+30" days, as seconds; nothing when
// the text is none of these.
std::optional<std::uint64_t> parse_age_limit(std::string_view text);

// --max-size: a decimal number with an optional unit "gb"/"g", "mb"/"m",
// "kb"/"k" (powers of ten) or "b", any case, as bytes; nothing when the text
// does not parse, is not finite, or is negative. Values above the 64-bit
// range are capped.
std::optional<std::uint64_t> parse_size_cap(std::string_view text);

struct BucketEntry {
    std::filesystem::path path;
    std::optional<std::filesystem::file_time_type> modified;  // nothing when unreadable
    std::uint64_t size_bytes = 0;
};

struct CleanCriteria {
    std::optional<std::uint64_t> age_limit_seconds{};
    std::optional<std::uint64_t> size_cap_bytes{};
};

// The buckets to remove, as indices into `buckets` in removal order:
// without criteria all of them; with an age limit those at least that old
// (an unreadable or future time is age 0); then, with a size cap, among the
// others from newest to oldest every bucket that no longer fits beside the
// ones kept so far.
std::vector<std::size_t> select_buckets_to_clean(const std::vector<BucketEntry>& buckets, const CleanCriteria& criteria,
                                                 std::filesystem::file_time_type now);

// Removes a bucket while holding its project lock, so that no scan loads or
// saves it meanwhile. A bucket whose lock another process holds is left as
// it is: the error's kind is then WouldBlock.
Result<void> remove_bucket_unless_in_use(const std::filesystem::path& bucket);

}  // namespace corv::cache_commands
