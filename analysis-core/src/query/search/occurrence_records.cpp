/*
 * Shapes a finished scan for output by cutting its hit list in place. Roll-up, page and slim form
 * run in that order because the later steps remove hits the earlier ones read. `total` and
 * `files_matched` are left alone, so they still describe the whole scan.
 */
#include "query/search/occurrence_records.h"

#include <algorithm>
#include <limits>

namespace corv::query::search {

namespace {

// Counts runs, so the hits of one file must be adjacent, as the sorted scan delivers them.
std::vector<FileOccurrenceCount> count_by_file(const std::vector<LiteralOccurrence>& occurrences) {
    std::vector<FileOccurrenceCount> counts;
    for (const LiteralOccurrence& occurrence : occurrences) {
        if (counts.empty() || counts.back().file != occurrence.file) counts.push_back({occurrence.file, 0});
        ++counts.back().count;
    }
    return counts;
}

// Needs start <= end <= size. The tail goes first, since erasing the front would shift `end`.
void keep_range(std::vector<LiteralOccurrence>& occurrences, std::size_t start, std::size_t end) {
    occurrences.erase(occurrences.begin() + static_cast<std::ptrdiff_t>(end), occurrences.end());
    occurrences.erase(occurrences.begin(), occurrences.begin() + static_cast<std::ptrdiff_t>(start));
}

}  // namespace

void group_occurrences_by_file(OccurrenceReport& report, const OccurrenceOptions& options) {
    if (options.group_by_file) report.by_file = count_by_file(report.occurrences);
    const std::uint64_t n = report.occurrences.size();
    if (options.limit) {
        const std::uint64_t limit = *options.limit;
        const std::uint64_t start = std::min(options.offset, n);
        // Prevents wrap-around: start 5 plus the largest limit would come out as 4.
        const std::uint64_t wanted_end =
            limit > std::numeric_limits<std::uint64_t>::max() - start ? std::numeric_limits<std::uint64_t>::max() : start + limit;
        const std::uint64_t end = std::min(wanted_end, n);
        keep_range(report.occurrences, start, end);
        // With 10 hits, offset 4 and limit 3, end is 7, returned 3 and next_offset 7.
        OccurrencePage page{.offset = start, .limit = limit, .returned = end - start, .has_more = false, .next_offset = {}};
        // A page that returned nothing because its limit is 0 cannot point
        // further on: a caller following next_offset would ask for it again.
        page.has_more = end < report.total && end > start;
        if (page.has_more) page.next_offset = end;
        report.page = page;
    } else if (options.offset > 0) {
        // Without a limit the rest is one page: 10 hits from offset 4 return 6, and offset 12 is
        // reported as 10 with 0 returned.
        const std::uint64_t start = std::min(options.offset, n);
        keep_range(report.occurrences, start, n);
        const std::uint64_t shown_offset = std::min(report.total, options.offset);
        const std::uint64_t rest = report.total - shown_offset;
        report.page = OccurrencePage{.offset = shown_offset, .limit = rest, .returned = rest, .has_more = false, .next_offset = {}};
    }
    if (options.count_only) {
        report.slim = true;
        report.occurrences.clear();
    }
}

}  // namespace corv::query::search
