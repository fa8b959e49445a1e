#include "query/search/snapshot_texts.h"

#include "snapshot/file_texts.h"
#include "support/project_files.h"

namespace corv::query::search {

std::vector<std::pair<std::string, std::string>> read_search_texts(const std::vector<snapshot::FileAnalysis>& files,
                                                                   const std::vector<std::filesystem::path>& roots) {
    // A scan of several roots records each file against its own root.
    return snapshot::read_snapshot_file_texts(files, [&roots](std::string_view stored_path) {
        return analyzer::recorded_root_of(roots, stored_path);
    });
}

}  // namespace corv::query::search
