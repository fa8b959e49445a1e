/*
 * Turns the path arguments into one sorted list of distinct source maps. collect_source_maps takes
 * the arguments in order: a directory goes through the Collector's walk, another existing path is
 * taken as a map itself, and a missing path or a walk that adds nothing ends the call with an
 * error. Both ways meet in add, where the key of the path decides whether the map is new.
 */
#include "findings/dist/source_map_collection.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "common/paths/paths.h"

namespace corv::analyzer::dist {

namespace fs = std::filesystem;

namespace {

Error failure(std::string message) { return Error::custom(ErrorKind::Other, std::move(message)); }

std::string slash_text(const fs::path& path) { return paths::to_slash(paths::from_native(path)); }

// The comparison key of a map: its canonical path, else the path as reached.
std::string map_key(const fs::path& path) {
    std::error_code error;
    const fs::path canonical = fs::canonical(path, error);
    return slash_text(error ? path : canonical);
}

// A file name with the extension "map" (".map" alone has none).
bool has_map_extension(const std::string& name) {
    if (name == "..") return false;
    const std::size_t dot = name.rfind('.');
    // The last dot decides and case counts: "app.js.map" has it at 6 and passes, ".map" has it at
    // 0 and fails, "a.MAP" fails the comparison.
    return dot != std::string::npos && dot != 0 && name.compare(dot + 1, std::string::npos, "map") == 0;
}

bool is_within(const fs::path& path, const fs::path& base) {
    // An empty base holds nothing, so a root that could not be made canonical allows no link
    // target. Paths are compared component by component: "/a/bc" is not within "/a/b", while
    // "/a/b" is within itself.
    if (base.empty()) return false;
    auto [base_end, path_at] = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
    return base_end == base.end();
}

struct Collector {
    std::map<std::string, fs::path> known;  // key -> the path as first reached
    CollectedMaps out;

    bool add(const fs::path& path) {
        if (!known.try_emplace(map_key(path), path).second) return false;
        out.paths.push_back(path);
        return true;
    }
    void add_named(const fs::path& path) {
        add(path);
        // Inserts the spelling that reached the map first, not the one given now, so that `named`
        // stays a subset of `out.paths` even when a walk got there earlier through another path.
        out.named.insert(known.at(map_key(path)));
    }

    // Returns how many new maps the walk added.
    std::size_t walk(const fs::path& dir, const fs::path& project_root) {
        std::error_code error;
        const fs::path given_canonical = fs::canonical(dir, error);
        std::set<std::pair<dev_t, ino_t>> visited;
        // stat follows links, so a directory and a link to it give the same device and inode pair
        // and the second one is refused. A path that stat cannot read is refused too.
        const auto enter = [&visited](const fs::path& path) {
            struct stat status {};
            if (::stat(path.c_str(), &status) != 0) return false;
            return visited.insert({status.st_dev, status.st_ino}).second;
        };
        std::size_t added = 0;
        std::vector<fs::path> pending;
        if (enter(dir)) pending.push_back(dir);
        while (!pending.empty()) {
            const fs::path current = std::move(pending.back());
            pending.pop_back();
            fs::directory_iterator entries(current, error);
            if (error) continue;
            for (const fs::directory_entry& entry : entries) {
                const fs::path& path = entry.path();
                std::error_code entry_error;
                if (entry.is_symlink(entry_error)) {
                    const fs::path target = fs::canonical(path, entry_error);
                    // A link whose target cannot be resolved is passed over without being listed
                    // in skipped_links.
                    if (entry_error) continue;
                    if (!is_within(target, given_canonical) && !is_within(target, project_root)) {
                        out.skipped_links.push_back(slash_text(path));
                        continue;
                    }
                }
                // The status is that of a link's target, so linked directories are entered and
                // linked maps are added; the extension is still checked on the link's own name.
                const fs::file_status status = entry.status(entry_error);
                if (entry_error) continue;
                if (fs::is_directory(status)) {
                    if (enter(path)) pending.push_back(path);
                } else if (fs::is_regular_file(status) && has_map_extension(path.filename().native()) && add(path)) {
                    ++added;
                }
            }
        }
        return added;
    }
};

}  // namespace

Result<CollectedMaps> collect_source_maps(const std::vector<std::string>& arguments, const fs::path& project_root) {
    std::error_code root_error;
    fs::path root = fs::canonical(project_root, root_error);
    if (root_error) root.clear();
    Collector collector;
    for (const std::string& argument : arguments) {
        const fs::path path(argument);
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (fs::is_directory(status)) {
            if (collector.walk(path, root) == 0) {
                return failure("No source maps found in directory: " + argument);
            }
        } else if (fs::exists(status)) {
            collector.add_named(path);
        } else {
            return failure("Source map path does not exist: " + argument);
        }
    }
    // Reached with no arguments at all, since each argument has by now either added a map or
    // returned an error.
    if (collector.out.paths.empty()) return failure("At least one source map is required");
    std::sort(collector.out.paths.begin(), collector.out.paths.end(),
              [](const fs::path& a, const fs::path& b) { return slash_text(a) < slash_text(b); });
    return std::move(collector.out);
}

}  // namespace corv::analyzer::dist
