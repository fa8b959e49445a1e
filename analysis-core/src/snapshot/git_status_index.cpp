#include "snapshot/git_status_index.h"

#include <git2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "common/hash/hex.h"
#include "common/hash/sha256.h"
#include "snapshot/cache_layout.h"
#include "snapshot/git_repository.h"
#include "snapshot/git_state.h"
#include "support/fs_utils.h"

namespace corv::snapshot {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCopyPrefix = "status-index-";

// The user's index file of the repository that holds `directory`.
std::optional<fs::path> user_index_path(const fs::path& directory) {
    GitResult<GitRepository> repository = open_git_repository(directory);
    if (!repository) return std::nullopt;
    const char* git_dir = git_repository_path(repository->handle());
    if (git_dir == nullptr) return std::nullopt;
    return fs::path(git_dir) / "index";
}

// Names the state of the user's index: any write of it (git replaces the
// file) changes its inode, size, or times.
std::string index_state_key(const fs::path& index, const struct stat& info) {
    hash::Sha256Hasher hasher;
    hasher.update(index.native());
    hasher.update(fmt::format("\n{} {} {} {}.{} {}.{}", info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec,
                              info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec));
    return hash::encode_hex(hash::digest_bytes(hasher.finish())).substr(0, 16);
}

bool refresh_index_copy(const fs::path& directory, const fs::path& copy) {
    Result<platform::ProcessResult> run =
        run_git_process(directory, {"update-index", "-q", "--refresh"}, git_timeout, {{"GIT_INDEX_FILE", copy.native()}});
    // Exit 1 only says that some file differs from the index, which the
    // status that follows reports.
    return run && !run->timed_out && (run->exit_code == 0 || run->exit_code == 1);
}

// Copies of other states of the user's index are of no further use.
void remove_copies_but(const fs::path& bucket, const fs::path& keep) {
    std::error_code error;
    for (fs::directory_iterator it(bucket, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().native();
        if (name.starts_with(kCopyPrefix) && name.find('.') == std::string::npos && it->path() != keep) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

// Where the copy of the present state of the user's index lies.
std::optional<fs::path> copy_path(const fs::path& directory) {
    if (std::getenv("GIT_INDEX_FILE") != nullptr) return std::nullopt;
    const std::optional<fs::path> index = user_index_path(directory);
    struct stat info {};
    if (!index || ::stat(index->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return project_cache_dir(fs_utils::canonical_or_given(directory)) /
           (std::string(kCopyPrefix) + index_state_key(*index, info));
}

}  // namespace

std::optional<fs::path> status_index_copy(const fs::path& directory) {
    std::optional<fs::path> copy = copy_path(directory);
    std::error_code error;
    if (!copy || !fs::is_regular_file(*copy, error)) return std::nullopt;
    return copy;
}

void refresh_status_index_copy(const fs::path& directory) {
    const std::optional<fs::path> copy = copy_path(directory);
    const std::optional<fs::path> index = user_index_path(directory);
    if (!copy || !index) return;
    std::error_code error;
    if (fs::is_regular_file(*copy, error)) {
        // Another process holding the copy's lock leaves it as it was:
        // still right, only slower.
        refresh_index_copy(directory, *copy);
        return;
    }
    // A new copy is refreshed under its own name first, then put in place
    // whole: concurrent queries never read a half-written copy.
    const fs::path bucket = copy->parent_path();
    if (!fs_utils::create_private_dirs(bucket)) return;
    const fs::path fresh = fs::path(copy->native() + fmt::format(".{}.tmp", ::getpid()));
    if (!fs::copy_file(*index, fresh, fs::copy_options::overwrite_existing, error) ||
        !refresh_index_copy(directory, fresh)) {
        fs::remove(fresh, error);
        return;
    }
    fs::permissions(fresh, fs::perms::owner_read | fs::perms::owner_write, error);
    fs::rename(fresh, *copy, error);
    if (error) {
        fs::remove(fresh, error);
        return;
    }
    remove_copies_but(bucket, *copy);
}

void remove_status_index_copies(const fs::path& bucket) { remove_copies_but(bucket, fs::path()); }

}  // namespace corv::snapshot
