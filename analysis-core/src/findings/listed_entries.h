// How many entries of one finding kind an artifact lists. A repository of
// hundreds of thousands of unused exports would otherwise repeat each of them
// in every artifact (dead.json, report.sarif, findings.json, agent.json and
// the report page), hundreds of megabytes apiece. The artifacts list the
// first entries and keep the whole count in their summaries; the CLI's and
// the servers' answers are not artifacts and list every entry.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>

namespace corv::analyzer::findings {

inline constexpr std::size_t kListedArtifactEntries = 10'000;

// The entries of `all` an artifact lists.
template <class T>
std::span<const T> listed_entries(std::span<const T> all) {
    return all.first(std::min(all.size(), kListedArtifactEntries));
}

// How many of `total` entries an artifact leaves out.
constexpr std::size_t unlisted_count(std::size_t total) {
    return total > kListedArtifactEntries ? total - kListedArtifactEntries : 0;
}

// The line that stands for the entries left out.
inline std::string more_entries_line(std::size_t more) {
    return "\u2026 and " + std::to_string(more) + " more";
}

}  // namespace corv::analyzer::findings
