// Where one snapshot file imports another, and the files a path may name,
// found by their last component so that a lookup need not weigh every file.
// Paths are compared as `paths_match` does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/text/text_hash.h"
#include "snapshot/file_analysis.h"

namespace corv::lsp::snapshot_state {

// Snapshot file positions by the last component of their path stem.
class FileNameIndex {
public:
    explicit FileNameIndex(const std::vector<snapshot::FileAnalysis>& files);

    // In snapshot order, the files whose path may match `path`: those whose
    // stem has the same text after its last "/".
    const std::vector<std::size_t>& candidates(std::string_view path) const;

private:
    std::vector<std::size_t> none_;
    text::TextMap<std::vector<std::size_t>> by_name_;
};

// The 1-based line of the first import of the first file matching `from`
// whose resolved path (when it has one) or source matches `to`; none
// when there is no such import or the import has no line.
std::optional<std::uint64_t> find_import_site(const std::vector<snapshot::FileAnalysis>& files,
                                              const FileNameIndex& index, std::string_view from, std::string_view to);

// The module texts by which the first file matching `from` imports or
// re-exports a file `leads_to` accepts (its resolved path, else its source),
// in the file's order, each once.
std::vector<std::string> import_specifiers(const std::vector<snapshot::FileAnalysis>& files,
                                           const FileNameIndex& index, std::string_view from,
                                           const std::function<bool(std::string_view)>& leads_to);

}  // namespace corv::lsp::snapshot_state
