#include "discover/path_probes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

EntryKind stat_kind(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return EntryKind::missing;
    if (S_ISREG(info.st_mode)) return EntryKind::file;
    if (S_ISDIR(info.st_mode)) return EntryKind::directory;
    return EntryKind::other;
}

// The last component of an absolute path that names an entry of its folder
// (not ".", "..", or nothing after a trailing slash): the position of the
// slash before it, else npos.
std::size_t entry_slash(const std::string& text) {
    if (text.empty() || text.front() != '/') return std::string::npos;
    const std::size_t slash = text.rfind('/');
    const std::string_view name = std::string_view(text).substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::string::npos;
    return slash;
}

}  // namespace

std::shared_ptr<const PathProbes::Listing> PathProbes::listing(const std::string& folder) {
    return listings_.get(folder, [&]() -> std::shared_ptr<const Listing> {
        DIR* stream = ::opendir(folder.c_str());
        if (stream == nullptr) return nullptr;
        auto entries = std::make_shared<Listing>();
        while (const dirent* entry = ::readdir(stream)) entries->emplace_back(entry->d_name, entry->d_type);
        ::closedir(stream);
        std::sort(entries->begin(), entries->end());
        return entries;
    });
}

// The folder is listed under its canonical form: the resolvers reach one
// folder by many spellings ("a/b/..", "a/./c/..").
std::optional<unsigned char> PathProbes::listed_type(const std::optional<std::string>& folder, std::string_view name) {
    if (!folder) return std::nullopt;
    const std::shared_ptr<const Listing> entries = listing(*folder);
    if (!entries) return std::nullopt;  // unreadable, or not a folder: the system says which
    const auto found = std::lower_bound(entries->begin(), entries->end(), name,
                                        [](const auto& entry, std::string_view wanted) { return entry.first < wanted; });
    if (found == entries->end() || found->first != name) return 0;
    return found->second;
}

// What the folder's listing tells is read from it on every ask: remembered
// apart, it would hold every candidate path the resolvers try, many times the
// listings' size. Only the answers of a stat are remembered.
EntryKind PathProbes::kind(const std::string& key) {
    if (const std::size_t slash = entry_slash(key); slash != std::string::npos) {
        const std::optional<unsigned char> type =
            listed_type(folders_.canonical_text(slash == 0 ? std::string("/") : key.substr(0, slash)),
                        std::string_view(key).substr(slash + 1));
        if (type == 0) return EntryKind::missing;
        if (type == DT_REG) return EntryKind::file;
        if (type == DT_DIR) return EntryKind::directory;
    }
    return kinds_.get(key, [&] { return stat_kind(key); });  // links, unknown types, folders not listed
}

FolderEntries::Entry PathProbes::entry(const std::string& path, const std::optional<std::string>& folder) {
    const std::optional<unsigned char> type = listed_type(folder, std::string_view(path).substr(path.rfind('/') + 1));
    if (type == 0) return Entry::missing;
    if (type && *type != DT_UNKNOWN) return *type == DT_LNK ? Entry::link : Entry::other;
    return entry_by_lstat(path);  // a folder that cannot be listed, an unknown type
}

std::optional<std::string> PathProbes::found(const std::string& key,
                                             const std::function<std::optional<std::string>()>& search) {
    return searches_.get(key, search);
}

namespace {

std::string answer_key(std::string_view topic, const fs::path& path) {
    std::string key(topic);
    key += '\0';
    key += path.native();
    return key;
}

}  // namespace

std::optional<bool> PathProbes::recall(std::string_view topic, const fs::path& path) {
    return answers_.find(answer_key(topic, path));
}

void PathProbes::remember(std::string_view topic, const fs::path& path, bool answer) {
    answers_.assign(answer_key(topic, path), answer);
}

}  // namespace corv::analyzer
