#include "support/canonical_folders.h"

#include <sys/stat.h>

#include <string_view>

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> canonical_whole(const std::string& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    if (error) return std::nullopt;
    return canonical;
}

// Spellings whose canonical form is not their parent's plus their name: not
// absolute, empty or dot components, a trailing slash.
bool plain_absolute(std::string_view path) {
    if (path.empty() || path.front() != '/') return false;
    if (path == "/") return true;
    if (path.back() == '/') return false;
    for (std::size_t start = 1; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view component = path.substr(start, end - start);
        if (component.empty() || component == "." || component == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::optional<fs::path> CanonicalFolders::canonical(const std::string& folder) {
    {
        std::lock_guard lock(mutex_);
        if (auto found = entries_.find(folder); found != entries_.end()) return found->second;
    }
    std::optional<fs::path> computed;
    if (folder == "/") {
        computed = fs::path("/");
    } else if (!plain_absolute(folder)) {
        computed = canonical_whole(folder);
    } else {
        struct stat info {};
        const std::size_t slash = folder.rfind('/');
        if (::lstat(folder.c_str(), &info) != 0) {
            computed = std::nullopt;
        } else if (S_ISLNK(info.st_mode)) {
            computed = canonical_whole(folder);
        } else if (std::optional<fs::path> parent = canonical(slash == 0 ? std::string("/") : folder.substr(0, slash))) {
            computed = *parent / folder.substr(slash + 1);
        } else {
            computed = canonical_whole(folder);
        }
    }
    std::lock_guard lock(mutex_);
    return entries_.try_emplace(folder, std::move(computed)).first->second;
}

}  // namespace corv::analyzer
