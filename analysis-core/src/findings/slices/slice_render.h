// The slice for people and tools: the text report, the JSON document, and
// the pieces the focus view shares with it (entry label, entry objects,
// capped entry lists).
#pragma once

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

#include "findings/slices/slice_builder.h"

namespace corv::analyzer::findings {

// Text lists show this many entries, then a "... and N more" line.
inline constexpr std::size_t kSliceListCap = 25;

// The language; "language, kind" for a non-code file; "language, resource
// kind" when the file has a resource kind.
std::string slice_file_label(const SliceFile& file);

// Entry objects with byte-sorted members; "resource_kind" only when present.
nlohmann::json slice_files_to_json(const std::vector<SliceFile>& files);

// The first `kSliceListCap` entries, each line built by `line`, then the
// "  ... and N more (use --json for full list)" line when there are more.
template <class Line>
std::string capped_lines(const std::vector<SliceFile>& files, Line line) {
    std::string out;
    for (std::size_t i = 0; i < files.size() && i < kSliceListCap; ++i) out += line(files[i]);
    if (files.size() > kSliceListCap) {
        out += fmt::format("  ... and {} more (use --json for full list)\n", files.size() - kSliceListCap);
    }
    return out;
}

// "  <path> (<loc> LOC, <label>)" lines of a core or consumers list, capped.
std::string plain_entry_lines(const std::vector<SliceFile>& files);

// "\nCommand bridges: a, b" and "Event bridges: c", each only when its list
// is not empty.
std::string bridge_lines(const std::vector<std::string>& command_bridges,
                         const std::vector<std::string>& event_bridges);

// "consumers_files", ..., "total_loc" (byte order).
nlohmann::json slice_stats_to_json(const SliceStats& stats);

std::string render_slice_text(const SliceResult& slice);

// Members "commandBridges", "consumers", "core", "deps", "eventBridges",
// "stats", "target".
nlohmann::json slice_to_json(const SliceResult& slice);

}  // namespace corv::analyzer::findings
