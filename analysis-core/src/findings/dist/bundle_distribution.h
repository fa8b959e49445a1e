// The bundle distribution check over a snapshot of the source directory:
// every map read into chunk evidence, chunk roles given, every countable
// export judged against every chunk, the candidates ranked, and the counts
// and percentages of the report. Getting the snapshot (reuse or rescan) is
// the caller's; so is printing.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/error/result.h"
#include "reports/model/dist_records.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::dist {

struct DistInputs {
    std::vector<std::filesystem::path> source_maps;  // collected
    std::string src_dir;                             // the source directory as given
    // Asked about a map that cannot be read: true leaves it out of the
    // report and the run goes on; none, or false, ends the run.
    std::function<bool(const std::filesystem::path& map, const Error& error)> leave_out_unreadable{};
};

// Errors: a map's read error (unless left out), or "No source map sources
// matched files under {}".
Result<reports::DistReport> analyze_bundle_distribution(const DistInputs& inputs, const snapshot::Snapshot& snapshot);

// `part` as a whole percentage of `whole`, halves rounded up; 0 when `whole` is 0.
std::uint64_t whole_percent(std::uint64_t part, std::uint64_t whole);

}  // namespace corv::analyzer::dist
