#include "artifacts/corvane_gitignore.h"

#include <sys/stat.h>

#include <array>
#include <string_view>

#include "support/fs_utils.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kGitignoreMode = 0644;
// Everything the tool writes here, this file included, stays out of git.
constexpr std::string_view kGitignore = ".gitignore\ncontext-atlas/\nreport.html\ncorvane-*.js\nscan.lock\nwatch.log\n";
// What earlier releases wrote; such a file is brought up to date.
constexpr std::array<std::string_view, 2> kEarlierGitignores = {
    "context-atlas/\nreport.html\ncorvane-*.js\n",
    ".gitignore\ncontext-atlas/\nreport.html\ncorvane-*.js\n",
};

bool written_by_an_earlier_release(const fs::path& corvane_dir, const fs::path& ignore, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) return false;
    for (std::string_view earlier : kEarlierGitignores) {
        if (static_cast<std::size_t>(status.st_size) != earlier.size()) continue;
        auto text = fs_utils::read_file_head_within_root(corvane_dir, ignore, earlier.size());
        if (text && *text == earlier) return true;
    }
    return false;
}

}  // namespace

Result<void> keep_generated_files_out_of_git(const fs::path& corvane_dir) {
    const fs::path ignore = corvane_dir / ".gitignore";
    struct stat status {};
    // An earlier text is replaced atomically, so a link is replaced, never
    // written through.
    if (::lstat(ignore.c_str(), &status) == 0 && !written_by_an_earlier_release(corvane_dir, ignore, status)) {
        return success();
    }
    return fs_utils::write_file_atomic(ignore, kGitignore, kGitignoreMode);
}

}  // namespace corv::analyzer
