#include "query/search/snapshot_texts.h"

#include <optional>
#include <string_view>

#include "common/concurrency/indexed_tasks.h"
#include "common/paths/paths.h"
#include "discover/path_probes.h"
#include "platform/unique_fd.h"
#include "support/path_confinement.h"
#include "support/project_files.h"

namespace corv::query::search {

namespace {

namespace fs = std::filesystem;

// A file read the whole way: its canonical form (its folder's remembered
// one plus its name, unless the name is a link), confined, then opened.
std::optional<std::string> read_resolved(analyzer::PathProbes& probes, const analyzer::RootConfinement& confinement,
                                         const fs::path& full) {
    const std::optional<fs::path> canonical = probes.canonical_once(full);
    if (!canonical) return std::nullopt;
    Result<std::string> bytes = confinement.read_resolved_bytes(full, *canonical);
    if (!bytes) return std::nullopt;
    return std::move(bytes).value();
}

// The folder of the files that one task reads in turn (the snapshot lists a
// folder's files together), confined and opened once for all of them, so
// that a file costs an open of its name alone. Anything this way does not
// read (a link, a file that is gone, an unusual path) is left to
// `read_resolved`, which gives the answer.
class OpenFolder {
public:
    std::optional<std::string> read(analyzer::PathProbes& probes, const analyzer::RootConfinement& confinement,
                                    const fs::path& full) {
        const std::string_view text = full.native();
        const std::size_t slash = text.rfind('/');
        if (slash == std::string_view::npos || slash == 0 || text.front() != '/' ||
            text.find("//") != std::string_view::npos) {
            return std::nullopt;
        }
        if (text.substr(0, slash) != folder_ || &confinement != confinement_) open(probes, confinement, text.substr(0, slash));
        if (!fd_) return std::nullopt;
        Result<std::string> bytes = analyzer::read_bytes_in_folder(fd_->get(), text.substr(slash + 1));
        if (!bytes) return std::nullopt;
        return std::move(bytes).value();
    }

private:
    void open(analyzer::PathProbes& probes, const analyzer::RootConfinement& confinement, std::string_view folder) {
        folder_ = folder;
        confinement_ = &confinement;
        fd_.reset();
        const fs::path path(folder_);
        const std::optional<fs::path> canonical = probes.canonical(path);
        if (!canonical) return;
        if (Result<platform::UniqueFd> fd = confinement.open_resolved_folder(path, *canonical)) fd_ = std::move(fd).value();
    }

    std::string folder_;
    const analyzer::RootConfinement* confinement_ = nullptr;
    std::optional<platform::UniqueFd> fd_;
};

}  // namespace

std::vector<std::pair<std::string, std::string>> read_search_texts(const std::vector<snapshot::FileAnalysis>& files,
                                                                   const std::vector<std::filesystem::path>& roots) {
    std::vector<analyzer::RootConfinement> confinements(roots.begin(), roots.end());
    // Files are many, their folders few: a folder is canonicalised once.
    analyzer::PathProbes probes;
    std::vector<std::optional<std::string>> read(files.size());
    constexpr std::size_t kFilesPerTask = 64;
    concurrency::run_indexed_tasks(
        concurrency::block_count(files.size(), kFilesPerTask), 0,
        [&](std::size_t task) {
            OpenFolder folder;
            const std::size_t end = std::min(files.size(), (task + 1) * kFilesPerTask);
            for (std::size_t i = task * kFilesPerTask; i < end; ++i) {
                const std::string& path = files[i].path;
                if (path.empty() || !paths::stays_below_base(path)) continue;
                // A scan of several roots records each file against its own root.
                const fs::path* root = analyzer::recorded_root_of(roots, path);
                if (root == nullptr) continue;
                const analyzer::RootConfinement& confinement = confinements[static_cast<std::size_t>(root - roots.data())];
                const fs::path full = *root / path;
                read[i] = folder.read(probes, confinement, full);
                if (!read[i]) read[i] = read_resolved(probes, confinement, full);
            }
            return true;
        },
        concurrency::FileTable::own);
    std::vector<std::pair<std::string, std::string>> texts;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (read[i]) texts.emplace_back(files[i].path, std::move(*read[i]));
    }
    return texts;
}

}  // namespace corv::query::search
