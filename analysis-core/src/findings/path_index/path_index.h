// The first file record of each path, looked up by path: what the findings
// use instead of scanning the file list for every location they meet.
#pragma once

#include <string_view>
#include <vector>

#include "common/text/text_numbers.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

class FilePathIndex {
public:
    // The records must outlive the index.
    explicit FilePathIndex(const std::vector<snapshot::FileAnalysis>& files);

    // The first record whose path is `path`, or null.
    const snapshot::FileAnalysis* find(std::string_view path) const;

private:
    text::TextNumbers paths_;
    std::vector<const snapshot::FileAnalysis*> records_;  // by path number: the first record of the path
};

}  // namespace corv::analyzer::findings
