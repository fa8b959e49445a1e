/*
 * Ranks target files by how many files import them and lists the top ones as hotspots and the
 * heavily imported ones as high fan-in. build_risk_slice ranks one set of targets and then applies
 * the snapshot's freshness. Slices of several sets are joined with append_risk_slice, which only
 * concatenates the lists, so normalize_risk_slice has to follow to restore order and drop repeated
 * files.
 */
#include "findings/context/risk_slice.h"

#include <algorithm>
#include <utility>

namespace corv::analyzer::findings {

namespace {

template <class Entry>
void sort_by_importers(std::vector<Entry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.importers != b.importers) return a.importers > b.importers;
        return a.file < b.file;
    });
    // unique removes neighbours only, so a file listed twice is merged when both entries carry the
    // same count, as they do when the counts come from one index.
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const Entry& a, const Entry& b) { return a.file == b.file; }),
                  entries.end());
}

}  // namespace

RiskSlice rank_risk_targets(const std::vector<std::string>& targets, const SnapshotFileIndex& importers) {
    // The names are views into targets and become strings only when an entry is listed.
    std::vector<std::pair<std::string_view, std::uint64_t>> ranked;
    std::size_t high_fan_in = 0;
    for (const std::string& target : targets) {
        const std::uint64_t count = importers.importers(target);
        // A target that nothing imports appears in neither list.
        if (count == 0) continue;
        ranked.emplace_back(target, count);
        if (count >= kHighFanInThreshold) ++high_fan_in;
    }
    // Only the first hotspots and the high fan-in targets (which rank
    // before every other) are listed: only they need ordering.
    const auto listed = static_cast<std::ptrdiff_t>(std::min(ranked.size(), std::max(high_fan_in, kHotspotsPerTarget)));
    std::partial_sort(ranked.begin(), ranked.begin() + listed, ranked.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        return a.first < b.first;
    });
    RiskSlice slice;
    // With 40 ranked targets, 7 at the threshold and a hotspot limit of 5, listed is 7: the first
    // five become hotspots and all seven go to high fan-in, so one file can be in both.
    for (auto entry = ranked.begin(); entry != ranked.begin() + listed; ++entry) {
        const auto& [file, count] = *entry;
        if (slice.hotspots.size() < kHotspotsPerTarget) {
            slice.hotspots.push_back({std::string(file), count, Authority::CorvaneDerived});
        }
        if (count >= kHighFanInThreshold) {
            slice.high_fan_in.push_back({std::string(file), count, kHighFanInThreshold, Authority::CorvaneDerived});
        }
    }
    return slice;
}

RiskSlice build_risk_slice(const std::vector<std::string>& targets, const SnapshotFileIndex& importers,
                           const SnapshotFreshness& freshness) {
    RiskSlice slice = rank_risk_targets(targets, importers);
    apply_freshness(freshness, slice);
    return slice;
}

void append_risk_slice(RiskSlice& accumulated, RiskSlice next) {
    std::move(next.hotspots.begin(), next.hotspots.end(), std::back_inserter(accumulated.hotspots));
    std::move(next.high_fan_in.begin(), next.high_fan_in.end(), std::back_inserter(accumulated.high_fan_in));
    // The first health report is kept, while the cache scope below is taken from the latest slice.
    // The stale and dirty flags stay set once any slice has set them.
    if (!accumulated.snapshot_health) accumulated.snapshot_health = std::move(next.snapshot_health);
    accumulated.cache_scope = std::move(next.cache_scope);
    accumulated.cache_scope_authority = next.cache_scope_authority;
    accumulated.stale_snapshot = accumulated.stale_snapshot || next.stale_snapshot;
    accumulated.dirty_worktree = accumulated.dirty_worktree || next.dirty_worktree;
}

// Call this after the last append. It does not cut the hotspots back to the per-target limit, so a
// joined list may be longer.
void normalize_risk_slice(RiskSlice& slice) {
    sort_by_importers(slice.hotspots);
    sort_by_importers(slice.high_fan_in);
}

}  // namespace corv::analyzer::findings
