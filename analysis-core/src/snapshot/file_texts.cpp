/*
 * Each file is read into a slot of its own and the filled slots are then gathered by index, so the
 * order in which reads finish cannot affect the result.
 */
#include "snapshot/file_texts.h"

#include <optional>

#include "common/concurrency/indexed_tasks.h"
#include "common/paths/paths.h"
#include "support/fs_utils.h"

namespace corv::snapshot {

std::vector<std::pair<std::string, std::string>> read_snapshot_file_texts(const std::vector<FileAnalysis>& files,
                                                                          const RootOfFile& root_of) {
    // Sized before the tasks start, so they write separate elements without a lock; an empty
    // optional means skipped, while an empty file holds an empty string.
    std::vector<std::optional<std::string>> read(files.size());
    concurrency::run_indexed_tasks(files.size(), 0, [&](std::size_t i) {
        const std::string& path = files[i].path;
        if (path.empty() || !paths::stays_below_base(path)) return true;
        // Runs inside the tasks, so `root_of` must tolerate concurrent calls.
        const std::filesystem::path* root = root_of(path);
        if (root == nullptr) return true;
        if (Result<std::string> bytes = fs_utils::read_file_within_root(*root, *root / path)) {
            read[i] = std::move(bytes).value();
        }
        return true;
    });
    std::vector<std::pair<std::string, std::string>> texts;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // If the second of three files is skipped, its successor lands at index 1: match results
        // by path, not position.
        if (read[i]) texts.emplace_back(files[i].path, std::move(*read[i]));
    }
    return texts;
}

std::vector<std::pair<std::string, std::string>> read_snapshot_file_texts(const std::vector<FileAnalysis>& files,
                                                                          const std::filesystem::path& root) {
    return read_snapshot_file_texts(files, [&root](std::string_view) { return &root; });
}

}  // namespace corv::snapshot
