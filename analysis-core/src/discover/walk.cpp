#include "discover/walk.h"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>

#include "common/concurrency/indexed_tasks.h"
#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "discover/file_classifiers.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 5> kAlwaysExcluded = {".git", "venv", ".venv", "__pycache__", "node_modules"};

constexpr std::string_view kCargoOutput = "target";
constexpr std::string_view kCargoManifest = "Cargo.toml";

}  // namespace

bool is_always_excluded(std::string_view name, bool beside_cargo_manifest) {
    if (name == kCargoOutput) return beside_cargo_manifest;
    return std::find(kAlwaysExcluded.begin(), kAlwaysExcluded.end(), name) != kAlwaysExcluded.end();
}

bool is_always_excluded_entry(const fs::path& path) {
    const std::string name = text::from_utf8_lossy(path.filename().native());
    std::error_code error;
    return is_always_excluded(name, name == kCargoOutput && fs::exists(path.parent_path() / kCargoManifest, error));
}

namespace {

struct ListedEntry {
    std::string sort_key;  // the name as text, lower-cased
    fs::path name;         // the name as the directory holds it
    fs::file_type type;    // the entry's own type, a link not followed; none: unknown
};

// The extension of a file name in the walk's sense: after the last ".", not
// a leading one; ".." has none.
std::optional<std::string> name_extension(std::string_view name) {
    if (name == "..") return std::nullopt;
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return text::to_lower(name.substr(dot + 1));
}

std::string file_name_text(const fs::path& path) { return text::from_utf8_lossy(path.filename().native()); }

bool accepts_file(const fs::path& path, const WalkSettings& settings) {
    return passes_extension_filter(path, settings.extensions) || passes_script_filter(path, settings.extensions);
}

// The extension of a file the extension set left out, when the walk counts it.
std::optional<std::string> counted_extension(const fs::path& path, const WalkSettings& settings) {
    if (!settings.counted_when_left_out) return std::nullopt;
    std::optional<std::string> extension = name_extension(file_name_text(path));
    if (!extension || !contains(*settings.counted_when_left_out, *extension)) return std::nullopt;
    return extension;
}

// The entry's own type as the listing gave it, so that most entries need no
// status call of their own: none when the listing does not tell, unknown for
// a type the walk takes from a status call (devices, pipes, sockets).
fs::file_type own_type(unsigned char listed) {
    switch (listed) {
        case DT_LNK:
            return fs::file_type::symlink;
        case DT_REG:
            return fs::file_type::regular;
        case DT_DIR:
            return fs::file_type::directory;
        case DT_UNKNOWN:
            return fs::file_type::none;
        default:
            return fs::file_type::unknown;
    }
}

using DirectoryHandle = std::unique_ptr<DIR, int (*)(DIR*)>;

std::vector<ListedEntry> list_directory(DIR* dir, const WalkSettings& settings) {
    std::vector<ListedEntry> listed;
    bool cargo_manifest = false;
    // A failed read ends the listing as its end does.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view raw(entry->d_name);
        if (raw == "." || raw == "..") continue;
        cargo_manifest = cargo_manifest || raw == kCargoManifest;
        std::string text_name = text::from_utf8_lossy(raw);
        // Whether a `target` is Cargo's is known once the listing is read.
        if (!settings.scan_all && is_always_excluded(text_name, false)) continue;
        if (!settings.show_hidden && text_name.starts_with('.') && !is_allowed_hidden_name(text_name)) continue;
        listed.push_back(ListedEntry{text::to_lower(text_name), fs::path(raw), own_type(entry->d_type)});
    }
    if (cargo_manifest && !settings.scan_all) {
        std::erase_if(listed, [](const ListedEntry& entry) { return entry.name.native() == kCargoOutput; });
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const ListedEntry& a, const ListedEntry& b) { return a.sort_key < b.sort_key; });
    return listed;
}

}  // namespace

bool is_allowed_hidden_name(std::string_view name) {
    std::string lowered = text::to_lower(name);
    return lowered == ".env" || lowered.starts_with(".env.") || lowered == ".corvignore" ||
           lowered == ".corvaneignore" || lowered.starts_with(".corvane.") || lowered == ".example" ||
           lowered == ".github";
}

bool passes_extension_filter(const fs::path& path, const std::optional<ExtensionSet>& extensions) {
    if (!extensions) return true;
    std::string name = file_name_text(path);
    if (name == ".corvaneignore" || name == ".corvignore") return true;
    if (std::optional<std::string> extension = name_extension(name); extension && contains(*extensions, *extension)) {
        return true;
    }
    return (contains(*extensions, "mk") || contains(*extensions, "make")) && is_exact_makefile_name(name);
}

bool passes_script_filter(const fs::path& path, const std::optional<ExtensionSet>& extensions) {
    std::string name = file_name_text(path);
    if (name_extension(name) || is_exact_makefile_name(name)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    if (!std::getline(in, line) && line.empty()) return false;
    if (!text::is_valid_utf8(line)) return false;
    std::optional<std::string> language = shebang_extension(line);
    if (!language) return false;
    if (!extensions) return true;
    auto any_of = [&](std::initializer_list<std::string_view> keys) {
        for (std::string_view key : keys) {
            if (contains(*extensions, key)) return true;
        }
        return false;
    };
    if (*language == "js") return any_of({"js", "jsx", "mjs", "cjs"});
    if (*language == "sh") return any_of({"sh", "bash", "zsh", "fish"});
    return contains(*extensions, *language);
}

bool walk_reaches(const fs::path& path, const fs::path& root, const WalkSettings& settings, GitIgnoreCheck* git_ignore,
                  bool is_directory) {
    std::optional<std::string_view> below = paths::strip_prefix(path.native(), root.native());
    if (!below) return false;
    std::vector<std::string_view> names;
    for (std::string_view rest = *below; !rest.empty();) {
        const std::size_t slash = rest.find('/');
        if (slash != 0) names.push_back(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    if (names.empty()) return is_directory;
    fs::path at = root;
    for (std::size_t depth = 0; depth < names.size(); ++depth) {
        const std::string name = text::from_utf8_lossy(names[depth]);
        const bool last = depth + 1 == names.size();
        if (!settings.scan_all && is_always_excluded_entry(at / fs::path(std::string(names[depth])))) return false;
        if (!settings.show_hidden && name.starts_with('.') && !is_allowed_hidden_name(name)) return false;
        at /= fs::path(std::string(names[depth]));
        if (is_ignored_path(settings.ignore, at)) return false;
        if (git_ignore != nullptr && git_check_ignored(*git_ignore, at)) return false;
        const bool entered_as_directory = !last || is_directory;
        if (entered_as_directory && settings.max_depth && depth >= *settings.max_depth) return false;
    }
    return is_directory || accepts_file(at, settings);
}

namespace {

// An entry of a directory that passed the name, ignore and type filters:
// an accepted file, a directory to enter, or a link the walk resolves.
struct KeptEntry {
    // left_out: a file the extension set leaves out that the walk counts
    // (once git has had its say).
    enum class Kind { file, directory, link, left_out };
    Kind kind;
    fs::path path;
    bool tracked = false;  // by the index's paths read ahead: git is not asked
    FileStat stat;         // a file's, when the walk looks files up
};

// Lists the canonical `canonical_dir` and keeps the entries that the walk
// takes, in its order, all but git's verdict on the untracked ones; with
// `stat_files`, each kept file with its stamp. This reads no state of the
// walk nor any that the check changes, so directories can be judged on
// several threads.
Result<std::vector<KeptEntry>> judge_directory(const fs::path& canonical_dir, const WalkSettings& settings,
                                               std::size_t depth, const GitIgnoreCheck* git_ignore, bool stat_files) {
    const DirectoryHandle dir(::opendir(canonical_dir.c_str()), &::closedir);
    if (dir == nullptr) return Error::from_errno(errno);
    std::vector<ListedEntry> listed = list_directory(dir.get(), settings);
    const bool at_depth_limit = settings.max_depth && depth >= *settings.max_depth;
    std::vector<KeptEntry> kept;
    for (ListedEntry& entry : listed) {
        fs::path path = canonical_dir / entry.name;
        if (is_ignored_path(settings.ignore, path)) continue;
        fs::file_type type = entry.type;
        if (type == fs::file_type::none || type == fs::file_type::unknown) {
            std::error_code status_error;
            type = fs::symlink_status(path, status_error).type();
            if (status_error) continue;
        }
        // Anything but a link, in a canonical directory, has a canonical path already.
        if (type == fs::file_type::symlink) {
            kept.push_back(KeptEntry{KeptEntry::Kind::link, std::move(path), false, {}});
        } else if (type == fs::file_type::regular) {
            if (!accepts_file(path, settings)) {
                if (counted_extension(path, settings)) {
                    kept.push_back(KeptEntry{KeptEntry::Kind::left_out, std::move(path), false, {}});
                }
                continue;
            }
            const FileStat stat = stat_files ? stat_file_at(::dirfd(dir.get()), entry.name.c_str()) : FileStat{};
            kept.push_back(KeptEntry{KeptEntry::Kind::file, std::move(path), false, stat});
        } else if (type == fs::file_type::directory && !at_depth_limit) {
            kept.push_back(KeptEntry{KeptEntry::Kind::directory, std::move(path), false, {}});
        }
    }
    if (git_ignore != nullptr) {
        for (KeptEntry& entry : kept) entry.tracked = tracked_ahead(*git_ignore, entry.path);
    }
    return kept;
}

// Drops the entries git ignores (`git_ignore` null: git is not asked). The
// check keeps state, so this runs on one thread.
void drop_git_ignored(std::vector<KeptEntry>& entries, GitIgnoreCheck* git_ignore) {
    if (git_ignore == nullptr) return;
    std::erase_if(entries,
                  [&](const KeptEntry& entry) { return !entry.tracked && git_check_ignored(*git_ignore, entry.path); });
}

using JudgedDirectory = std::optional<Result<std::vector<KeptEntry>>>;

JudgedDirectory judge_directory_fully(const fs::path& canonical_dir, const WalkSettings& settings, std::size_t depth,
                                      GitIgnoreCheck* git_ignore, bool stat_files) {
    JudgedDirectory judged(judge_directory(canonical_dir, settings, depth, git_ignore, stat_files));
    if (*judged) drop_git_ignored(judged->value(), git_ignore);
    return judged;
}

// The judged directories of a tree by canonical path, judged before the walk
// takes them in its order.
using JudgedDirectories = std::unordered_map<std::string, JudgedDirectory>;

// Judges `canonical_dir` and every directory below it that is reached
// without a link, a level of the tree at a time on a pool, git's verdicts
// between the levels: an ignored directory is never listed. The walk enters
// all of them unless a link led it there first.
JudgedDirectories judge_tree(const fs::path& canonical_dir, std::size_t depth, const WalkSettings& settings,
                             GitIgnoreCheck* git_ignore, bool stat_files) {
    JudgedDirectories judged;
    std::vector<fs::path> level{canonical_dir};
    for (; !level.empty(); ++depth) {
        std::vector<JudgedDirectory> results(level.size());
        concurrency::run_indexed_tasks(level.size(), 0, [&](std::size_t i) {
            results[i].emplace(judge_directory(level[i], settings, depth, git_ignore, stat_files));
            return true;
        });
        std::vector<fs::path> next;
        for (std::size_t i = 0; i < level.size(); ++i) {
            if (*results[i]) {
                drop_git_ignored(results[i]->value(), git_ignore);
                for (const KeptEntry& entry : results[i]->value()) {
                    if (entry.kind == KeptEntry::Kind::directory) next.push_back(entry.path);
                }
            }
            judged[level[i].native()] = std::move(results[i]);
        }
        level = std::move(next);
    }
    return judged;
}

// One directory being walked: its kept entries and the next one to look at.
struct OpenDirectory {
    std::vector<KeptEntry> entries;
    std::size_t next = 0;
    std::size_t depth = 0;
};

// Depth-first with a stack of open directories rather than recursion: a tree
// thousands of directories deep must not exhaust the thread's stack. Only
// `dir` is canonicalised: below it every path is canonical by construction
// (realpath on a deep path costs a readlink per component). Without a file
// limit, the directories are judged ahead on a pool.
Result<void> walk_directory(const fs::path& dir, const fs::path& root, const WalkSettings& settings, std::size_t depth,
                            GitIgnoreCheck* git_ignore, std::set<fs::path>& visited, std::vector<fs::path>& out,
                            std::vector<FileStat>* stats, WalkNotes* notes) {
    std::error_code error;
    fs::path canonical_dir = fs::canonical(dir, error);
    if (error) return Error::from_errno(error.value());
    const bool stat_files = stats != nullptr;
    JudgedDirectories judged;
    if (!settings.max_files) judged = judge_tree(canonical_dir, depth, settings, git_ignore, stat_files);

    std::vector<OpenDirectory> open;
    // Enters the canonical `subdir`, unless it was walked already.
    auto enter = [&](fs::path subdir, std::size_t subdir_depth) -> Result<void> {
        if (!visited.insert(subdir).second) return success();
        JudgedDirectory entries;
        if (auto found = judged.find(subdir.native()); found != judged.end()) entries = std::move(found->second);
        if (!entries) entries = judge_directory_fully(subdir, settings, subdir_depth, git_ignore, stat_files);
        if (!*entries) {
            if (subdir_depth == depth) return entries->take_error();
            // One directory that cannot be listed does not end the walk.
            if (notes) notes->unreadable.push_back({paths::from_native(subdir), entries->error().message});
            return success();
        }
        open.push_back(OpenDirectory{std::move(entries->value()), 0, subdir_depth});
        return success();
    };
    if (Result<void> entered = enter(std::move(canonical_dir), depth); !entered) return entered;

    while (!open.empty() && !(settings.max_files && out.size() >= *settings.max_files)) {
        OpenDirectory& current = open.back();
        if (current.next == current.entries.size()) {
            open.pop_back();
            continue;
        }
        KeptEntry& entry = current.entries[current.next++];
        const std::size_t entry_depth = current.depth;
        if (entry.kind == KeptEntry::Kind::file) {
            out.push_back(std::move(entry.path));
            if (stats) stats->push_back(entry.stat);
            continue;
        }
        if (entry.kind == KeptEntry::Kind::left_out) {
            if (notes) ++notes->left_out[*counted_extension(entry.path, settings)];
            continue;
        }
        if (entry.kind == KeptEntry::Kind::directory) {
            if (Result<void> entered = enter(std::move(entry.path), entry_depth + 1); !entered) return entered;
            continue;
        }

        std::error_code link_error;
        fs::path target = fs::canonical(entry.path, link_error);
        if (link_error || visited.contains(target) || !paths::starts_with(target.native(), root.native())) continue;
        fs::file_status through = fs::status(target, link_error);
        if (link_error) continue;
        const bool at_depth_limit = settings.max_depth && entry_depth >= *settings.max_depth;
        if (fs::is_regular_file(through)) {
            if (!accepts_file(target, settings)) continue;
            if (stats) stats->push_back(stat_file(target));
            out.push_back(std::move(target));
        } else if (fs::is_directory(through) && !at_depth_limit) {
            if (Result<void> entered = enter(std::move(target), entry_depth + 1); !entered) return entered;
        }
    }
    return success();
}

}  // namespace

Result<void> walk_source_tree(const fs::path& dir, const fs::path& root, const WalkSettings& settings,
                              std::size_t depth, const std::optional<fs::path>& git_work_tree,
                              std::set<fs::path>& visited, std::vector<fs::path>& out) {
    // One repository for the whole walk: opening it and reading its index
    // per entry would cost more than the walk itself.
    std::optional<GitIgnoreCheck> git_ignore;
    if (settings.respect_git_ignore && git_work_tree) git_ignore = open_git_ignore_check(*git_work_tree);
    return walk_source_tree(dir, root, settings, depth, git_ignore ? &*git_ignore : nullptr, visited, out);
}

Result<void> walk_source_tree(const fs::path& dir, const fs::path& root, const WalkSettings& settings,
                              std::size_t depth, GitIgnoreCheck* git_ignore, std::set<fs::path>& visited,
                              std::vector<fs::path>& out, std::vector<FileStat>* stats, WalkNotes* notes) {
    return walk_directory(dir, root, settings, depth, git_ignore, visited, out, stats, notes);
}

}  // namespace corv::analyzer
