// Attaching a bundle-distribution result to the report of a run: the section
// whose root best matches the checked source directory receives the result
// and a one-sentence "Bundle Distribution" insight at the front of its
// insights; without sections, a section of its own is added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "reports/model/report_section.h"

namespace corv::analyzer {

inline constexpr std::string_view kBundleDistributionTitle = "Bundle Distribution";

// How well the section at `index` with `root` matches `src_dir`, both
// canonicalised where the file system allows: the largest value when they
// are the same directory, else the component count of the enclosing one of
// the two ("/a/b" counts three); none when neither holds the other.
std::optional<std::pair<std::size_t, std::uint64_t>> dist_scope_score(const std::filesystem::path& src_dir,
                                                                      std::size_t index,
                                                                      const std::filesystem::path& root);

// The insight summarising the result's bundle coverage.
reports::AiInsight bundle_distribution_insight(const reports::DistReport& dist);

// Gives the best-matching section (the later one on a tie; the first when
// none matches) a copy of `dist` and, unless it already has one, the
// insight; appends a section named after the source directory when there is
// none at all.
void attach_dist_report(std::vector<reports::ReportSection>& sections, const reports::DistReport& dist);

}  // namespace corv::analyzer
