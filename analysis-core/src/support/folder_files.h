// Opening many files folder after folder under a root: the folder of the
// last file stays open, canonicalised once (through a `CanonicalFolders`
// memo) and confined, so that a file of it costs one openat of its name,
// which does not follow a link. What this way cannot vouch for (a name that
// is a link, a folder outside the root or one that does not open, an unusual
// name) is left to the caller's whole-path way, which gives the answer and
// its errors. It reads nothing.
//
// Threads: one per thread; the memo may be shared.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/error/result.h"
#include "platform/unique_fd.h"
#include "support/canonical_folders.h"
#include "support/path_confinement.h"

namespace corv::analyzer {

class FolderFiles {
public:
    explicit FolderFiles(CanonicalFolders& folders) : folders_(folders) {}

    // The file `name` of the absolute `folder` under `confinement`, opened
    // for reading: a NotFound error when the folder holds no such name,
    // nothing when the caller must resolve the path whole.
    std::optional<Result<platform::UniqueFd>> open(const RootConfinement& confinement, std::string_view folder,
                                                   std::string_view name);
    // The same for `folder` relative to `base`, the root of `confinement`,
    // open at `base_fd` (-1: not open). A folder the kernel resolves beneath
    // the base lies under the root as it stands; only one reached through a
    // link that leaves the base (or an absolute one) is canonicalised.
    std::optional<Result<platform::UniqueFd>> open_beneath(const RootConfinement& confinement,
                                                           const std::filesystem::path& base, int base_fd,
                                                           std::string_view folder, std::string_view name);

private:
    // Whether `folder` of `confinement` is another folder than the one
    // last asked for: it is then that one, not open yet.
    bool switch_to(const RootConfinement& confinement, std::string_view folder);
    void open_confined(const RootConfinement& confinement, const std::filesystem::path& folder);
    std::optional<Result<platform::UniqueFd>> open_name(std::string_view name) const;

    CanonicalFolders& folders_;
    const RootConfinement* confinement_ = nullptr;
    std::string folder_;
    platform::UniqueFd folder_fd_;
};

}  // namespace corv::analyzer
