#include "support/canonical_folders.h"

#include <sys/stat.h>

#include <vector>

#include "common/paths/paths.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> canonical_whole(const std::string& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    if (error) return std::nullopt;
    return canonical;
}

}  // namespace

std::optional<std::optional<fs::path>> CanonicalFolders::known(const std::string& folder) {
    std::lock_guard lock(mutex_);
    if (auto found = entries_.find(folder); found != entries_.end()) return found->second;
    return std::nullopt;
}

std::optional<fs::path> CanonicalFolders::store(const std::string& folder, std::optional<fs::path> canonical) {
    std::lock_guard lock(mutex_);
    return entries_.try_emplace(folder, std::move(canonical)).first->second;
}

// The folders not known yet are found from the top down, each from its
// parent's answer: no recursion as deep as the path.
std::optional<fs::path> CanonicalFolders::canonical(const std::string& folder) {
    if (auto answer = known(folder)) return *answer;
    // Other spellings (relative, empty or dot components, a trailing slash) go whole.
    if (folder != "/" && !paths::is_plain_absolute(folder)) return store(folder, canonical_whole(folder));
    std::vector<std::string> unknown{folder};
    std::optional<fs::path> above = fs::path("/");
    while (true) {
        const std::string& lowest = unknown.back();
        const std::size_t slash = lowest.rfind('/');
        if (slash == 0) break;
        std::string parent = lowest.substr(0, slash);
        if (auto answer = known(parent)) {
            above = std::move(*answer);
            break;
        }
        unknown.push_back(std::move(parent));
    }
    for (auto it = unknown.rbegin(); it != unknown.rend(); ++it) {
        const std::string& current = *it;
        struct stat info {};
        std::optional<fs::path> computed;
        if (::lstat(current.c_str(), &info) != 0) {
            computed = std::nullopt;
        } else if (S_ISLNK(info.st_mode) || !above) {
            computed = canonical_whole(current);
        } else {
            computed = *above / current.substr(current.rfind('/') + 1);
        }
        above = store(current, std::move(computed));
    }
    return above;
}

}  // namespace corv::analyzer
