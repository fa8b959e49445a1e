// One file of a slice or a focus view, and the line totals of such views.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

struct SliceFile {
    std::string path;   // as the snapshot stores it
    std::string layer;  // "core", "deps" or "consumers"
    std::string language;
    std::string kind;
    std::optional<std::string> resource_kind;
    std::uint64_t loc = 0;
    std::uint64_t depth = 0;  // 0 core, import steps for deps, 1 consumers
    bool operator==(const SliceFile&) const = default;
};

struct SliceStats {
    std::uint64_t core_files = 0;
    std::uint64_t core_loc = 0;
    std::uint64_t deps_files = 0;
    std::uint64_t deps_loc = 0;
    std::uint64_t consumers_files = 0;
    std::uint64_t consumers_loc = 0;
    std::uint64_t total_files = 0;
    std::uint64_t total_loc = 0;
    bool operator==(const SliceStats&) const = default;
};

// The counts and line sums of the three groups, and their totals.
SliceStats slice_stats(const std::vector<SliceFile>& core, const std::vector<SliceFile>& deps,
                       const std::vector<SliceFile>& consumers);

SliceFile new_slice_file(const snapshot::FileAnalysis& file, std::string_view layer, std::uint64_t depth);

// Sum of `loc` over the files.
std::uint64_t total_loc(const std::vector<SliceFile>& files);

// By path (byte order), stable.
void sort_by_path(std::vector<SliceFile>& files);
// By depth, then path (byte order), stable.
void sort_by_depth_then_path(std::vector<SliceFile>& files);

}  // namespace corv::analyzer::findings
