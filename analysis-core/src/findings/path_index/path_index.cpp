#include "findings/path_index/path_index.h"

namespace corv::analyzer::findings {

FilePathIndex::FilePathIndex(const std::vector<snapshot::FileAnalysis>& files) {
    by_path_.reserve(files.size());
    for (const snapshot::FileAnalysis& file : files) by_path_.try_emplace(file.path, &file);
}

const snapshot::FileAnalysis* FilePathIndex::find(std::string_view path) const {
    auto found = by_path_.find(path);
    return found == by_path_.end() ? nullptr : found->second;
}

}  // namespace corv::analyzer::findings
