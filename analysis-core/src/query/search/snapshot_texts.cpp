#include "query/search/snapshot_texts.h"

#include "findings/dead_exports/project_files.h"
#include "snapshot/file_texts.h"

namespace corv::query::search {

std::vector<std::pair<std::string, std::string>> read_search_texts(const std::vector<snapshot::FileAnalysis>& files,
                                                                   const std::vector<std::filesystem::path>& roots) {
    if (roots.empty()) return {};
    if (roots.size() == 1) return snapshot::read_snapshot_file_texts(files, roots.front());
    // Several roots: each file under its own root, one file at a time.
    std::vector<std::pair<std::string, std::string>> texts;
    for (const snapshot::FileAnalysis& file : files) {
        const std::filesystem::path* root = analyzer::findings::recorded_root_of(roots, file.path);
        if (root == nullptr) continue;
        for (auto& text : snapshot::read_snapshot_file_texts({file}, *root)) texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace corv::query::search
