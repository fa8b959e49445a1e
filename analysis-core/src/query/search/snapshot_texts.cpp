#include "query/search/snapshot_texts.h"

#include <optional>
#include <string_view>
#include <sys/stat.h>

#include "common/concurrency/indexed_tasks.h"
#include "common/paths/paths.h"
#include "platform/fd_io.h"
#include "platform/unique_fd.h"
#include "snapshot/analysis_bounds.h"
#include "support/canonical_folders.h"
#include "support/folder_files.h"
#include "support/path_confinement.h"
#include "support/project_files.h"

namespace corv::query::search {

namespace {

namespace fs = std::filesystem;

// A file read the whole way: its canonical form (its folder's remembered
// one plus its name, unless the name is a link), confined, then opened.
std::optional<std::string> read_resolved(analyzer::CanonicalFolders& folders,
                                         const analyzer::RootConfinement& confinement, const fs::path& full,
                                         bool& over_cap) {
    const std::optional<fs::path> canonical = folders.canonical_once(full.native());
    if (!canonical) return std::nullopt;
    std::error_code size_error;
    const std::uintmax_t size = fs::file_size(*canonical, size_error);
    if (!size_error && size > snapshot::kMaxAnalysedFileBytes) {
        over_cap = true;
        return std::nullopt;
    }
    Result<std::string> bytes = confinement.read_resolved_bytes(full, *canonical);
    if (!bytes) return std::nullopt;
    return std::move(bytes).value();
}

// A file read through its folder, which stays open for the next files of
// one task (the snapshot lists a folder's files together). Anything this way
// does not read (a link, a file that is gone, an unusual path) is left to
// `read_resolved`, which gives the answer.
std::optional<std::string> read_in_folder(analyzer::FolderFiles& opened, const analyzer::RootConfinement& confinement,
                                          const fs::path& full, bool& over_cap) {
    const std::string_view text = full.native();
    const std::size_t slash = text.rfind('/');
    if (slash == std::string_view::npos || slash == 0 || text.front() != '/' ||
        text.find("//") != std::string_view::npos) {
        return std::nullopt;
    }
    std::optional<Result<platform::UniqueFd>> file = opened.open(confinement, text.substr(0, slash), text.substr(slash + 1));
    if (!file || !*file) return std::nullopt;
    struct stat status {};
    if (::fstat(file->value().get(), &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uint64_t>(status.st_size) > snapshot::kMaxAnalysedFileBytes) {
        over_cap = true;
        return std::nullopt;
    }
    Result<std::string> bytes = platform::read_regular_file(file->value().get());
    if (!bytes) return std::nullopt;
    return std::move(bytes).value();
}

}  // namespace

std::vector<std::pair<std::string, std::string>> read_search_texts(const std::vector<snapshot::FileAnalysis>& files,
                                                                   const std::vector<std::filesystem::path>& roots,
                                                                   std::vector<std::string>* unanalysed) {
    std::vector<analyzer::RootConfinement> confinements(roots.begin(), roots.end());
    // Files are many, their folders few: a folder is canonicalised once.
    analyzer::CanonicalFolders folders;
    std::vector<std::optional<std::string>> read(files.size());
    std::vector<char> passed_over(files.size(), 0);
    constexpr std::size_t kFilesPerTask = 64;
    concurrency::run_indexed_tasks(
        concurrency::block_count(files.size(), kFilesPerTask), 0,
        [&](std::size_t task) {
            analyzer::FolderFiles opened(folders);
            const std::size_t end = std::min(files.size(), (task + 1) * kFilesPerTask);
            for (std::size_t i = task * kFilesPerTask; i < end; ++i) {
                const std::string& path = files[i].path;
                if (path.empty() || !paths::stays_below_base(path)) continue;
                // A scan of several roots records each file against its own root.
                const fs::path* root = analyzer::recorded_root_of(roots, path);
                if (root == nullptr) continue;
                const analyzer::RootConfinement& confinement = confinements[static_cast<std::size_t>(root - roots.data())];
                const fs::path full = *root / path;
                // A file the scan recorded without analysis is not read, nor
                // one that has since grown past the size that decides it.
                bool over_cap = files[i].size > snapshot::kMaxAnalysedFileBytes;
                if (!over_cap) read[i] = read_in_folder(opened, confinement, full, over_cap);
                if (!read[i] && !over_cap) read[i] = read_resolved(folders, confinement, full, over_cap);
                if (read[i] && snapshot::unanalysed_reason(read[i]->size(), *read[i])) {
                    read[i].reset();
                    over_cap = true;
                }
                passed_over[i] = over_cap ? 1 : 0;
            }
            return true;
        },
        concurrency::FileTable::own);
    std::vector<std::pair<std::string, std::string>> texts;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (read[i]) texts.emplace_back(files[i].path, std::move(*read[i]));
        if (passed_over[i] != 0 && unanalysed != nullptr) unanalysed->push_back(files[i].path);
    }
    return texts;
}

}  // namespace corv::query::search
