/*
 * Numbers the distinct paths and keeps, at each number, a pointer to the path's first record.
 */
#include "findings/path_index/path_index.h"

namespace corv::analyzer::findings {

FilePathIndex::FilePathIndex(const std::vector<snapshot::FileAnalysis>& files) : paths_(files.size()) {
    records_.reserve(files.size());
    for (const snapshot::FileAnalysis& file : files) {
        // A repeated path gets an earlier number, so its later records are skipped.
        if (paths_.number(file.path) == records_.size()) records_.push_back(&file);
    }
}

const snapshot::FileAnalysis* FilePathIndex::find(std::string_view path) const {
    const std::optional<std::uint32_t> found = paths_.find(path);
    return found ? records_[*found] : nullptr;
}

}  // namespace corv::analyzer::findings
