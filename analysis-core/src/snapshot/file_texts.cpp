#include "snapshot/file_texts.h"

#include "common/paths/paths.h"
#include "support/fs_utils.h"

namespace corv::snapshot {

std::vector<std::pair<std::string, std::string>> read_snapshot_file_texts(const std::vector<FileAnalysis>& files,
                                                                          const std::filesystem::path& root) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const FileAnalysis& file : files) {
        if (file.path.empty() || !paths::stays_below_base(file.path)) continue;
        Result<std::string> bytes = fs_utils::read_file_within_root(root, root / file.path);
        if (bytes) texts.emplace_back(file.path, std::move(bytes).value());
    }
    return texts;
}

}  // namespace corv::snapshot
