// The ranking of duplicate exports, shared by the scan, the rebuild from a
// snapshot and the servers: names exported by several files of a root, less
// the names in common use and those only development files export, scored,
// explained and sorted most severe first.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/glob/glob_set.h"
#include "reports/model/duplicate_records.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// The files the report leaves out and the files it focuses on; a group
// keeps only the files not excluded and must touch the focus.
struct DuplicateFilter {
    const glob::GlobSet* exclude_report = nullptr;
    const glob::GlobSet* focus = nullptr;
};

// Names in common use, in any capitalisation: they never rank, however
// many files export them.
bool is_common_duplicate_name(std::string_view name);

// `export_index`: export name to exporting files (repeats allowed), re-exports
// left out; `files`: the root's records, whose exports give the lines.
// Sorted by severity, then score, both highest first; equal groups keep
// export-name byte order.
std::vector<reports::RankedDup> rank_duplicates(const std::map<std::string, std::vector<std::string>>& export_index,
                                                const std::vector<snapshot::FileAnalysis>& files,
                                                DuplicateFilter filter = {});

}  // namespace corv::analyzer::findings
