// The slice of one file: the file a typed path names, what it imports up to
// a maximum depth (two steps for the command line), optionally who imports it (through re-exporting files
// too), the bridges that touch it and line totals. Pure over the snapshot;
// its one message is the warning for an ambiguous target, on stderr.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/slices/import_graph_index.h"
#include "findings/slices/slice_file.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct SliceResult {
    std::string target;                 // the matched file's stored path
    std::vector<SliceFile> core;        // the matched file
    std::vector<SliceFile> deps;        // by depth, then path
    std::vector<SliceFile> consumers;   // by path; empty unless asked for
    std::vector<std::string> command_bridges;
    std::vector<std::string> event_bridges;
    SliceStats stats;
};

// The command line's dependency walk never goes further than this.
inline constexpr std::uint64_t kSliceDepthCap = 2;

// Which files a slice's consumers are: the core file's direct importers
// (direct_importers.h), or those and, through every barrel that re-exports
// the file, the barrel's importers too (a context pack's wider view).
enum class ConsumerReach { direct, through_barrels };

// Nothing when no file matches the target, or when several do and none
// equals it exactly (then the warning names them all). Dependencies are
// walked up to `max_depth` steps (0: none); consumers are not bounded by it.
std::optional<SliceResult> build_slice(const snapshot::Snapshot& snapshot, std::string_view target,
                                       std::uint64_t max_depth, bool with_consumers);
// The same over an index of `snapshot` built once for many slices.
std::optional<SliceResult> build_slice(const snapshot::Snapshot& snapshot, const ImportGraphIndex& index,
                                       std::string_view target, std::uint64_t max_depth, bool with_consumers,
                                       ConsumerReach reach = ConsumerReach::direct);
// Both up to `kSliceDepthCap`.
std::optional<SliceResult> build_slice(const snapshot::Snapshot& snapshot, std::string_view target,
                                       bool with_consumers);
std::optional<SliceResult> build_slice(const snapshot::Snapshot& snapshot, const ImportGraphIndex& index,
                                       std::string_view target, bool with_consumers,
                                       ConsumerReach reach = ConsumerReach::direct);

}  // namespace corv::analyzer::findings
