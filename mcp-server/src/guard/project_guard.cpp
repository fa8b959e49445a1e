/*
 * Turns the project text of a request into a canonical directory path or an error.
 * resolve_project_path drives the steps: it normalises the text, puts a relative path below the
 * base directory, resolves symlinks, checks the allowed roots and finally looks for a git work
 * tree. The roots are tested on the written path and again on the resolved one, since a symlink
 * can lead out of a root that its spelling lies in.
 */
#include "mcp-server/src/guard/project_guard.h"

#include <cstdlib>
#include <system_error>

#include "common/error/result.h"
#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "mcp-server/src/entry/default_project.h"
#include "mcp-server/src/support/split_on.h"
#include "snapshot/git_state.h"

namespace corv::mcp {
namespace {

std::string os_error_text(const std::error_code& error) { return render_display(Error::from_errno(error.value())); }

// For text refused before the project directory is looked up. The message repeats the project as
// given, and the reason goes into the cause.
GuardError invalid_path(std::string_view project, std::string cause) {
    return GuardError{"Invalid project path: " + std::string(project), std::move(cause)};
}

// For a path that could not be resolved or that resolved outside the roots. Both share one
// message; the cause tells them apart.
GuardError directory_not_found(std::string_view project, std::string cause) {
    return GuardError{"Project directory not found: " + std::string(project), std::move(cause)};
}

std::string render_roots(const std::vector<std::filesystem::path>& roots) {
    std::string text;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (i > 0) text += " | ";
        text += paths::from_native(roots[i]);
    }
    return text;
}

// Canonicalisation confined to the allowed roots (canonicalised again here;
// a root that no longer resolves keeps its listed form).
std::variant<std::filesystem::path, std::string> confine_to_roots(const std::filesystem::path& path,
                                                                  const std::vector<std::filesystem::path>& roots) {
    // These checks repeat what the caller has sanitised, because the path now also contains the
    // base directory, which did not pass through sanitize_project_path.
    const std::string text = path.string();
    if (text.empty()) return std::string("path is empty");
    if (text.find('\0') != std::string::npos) return std::string("path contains NUL byte");
    if (paths::has_parent_dir_component(text)) return std::string("path contains '..' component");
    std::error_code error;
    // Resolving comes before comparing: with the root /srv/a, a link /srv/a/x to /etc becomes /etc
    // and is refused. canonical also fails for a path that does not exist.
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    if (error) return os_error_text(error);
    std::vector<std::filesystem::path> current;
    for (const auto& root : roots) {
        std::error_code root_error;
        auto resolved = std::filesystem::canonical(root, root_error);
        // Both sides of the comparison must be in resolved form, or a root reached through a
        // symlink would not match its own contents.
        current.push_back(root_error ? root : resolved);
    }
    if (lies_within_roots(canonical, current)) return canonical;
    return "path escapes allowed roots: " + paths::from_native(canonical) + " (allowed: " + render_roots(current) + ")";
}

// Nothing but "." segments (and slashes after the first): the base itself.
bool only_current_directory(std::string_view project) {
    if (project.starts_with('/')) return false;
    for (const std::string_view segment : split_on(project, '/')) {
        if (!segment.empty() && segment != ".") return false;
    }
    return true;
}

}  // namespace

// Both alternatives are strings, so the index carries the meaning: 0 is the path, 1 the reason.
// That is why the returns name the index. For example "a//./b/" becomes "a/b", and "/" stays "/".
std::variant<std::string, std::string> sanitize_project_path(std::string_view text) {
    if (text.size() > path_length_limit) {
        return std::variant<std::string, std::string>(std::in_place_index<1>, std::string(path_too_long));
    }
    std::string path;
    path.reserve(text.size());
    // Set once the path has gained a root or a name. An empty segment before that means a leading
    // slash, later ones are repeats: ".//x" gives "/x", while "a//x" gives "a/x".
    bool kept = false;
    for (const std::string_view segment : split_on(text, '/')) {
        if (segment.empty()) {
            if (!kept) path = "/";
            kept = true;
        } else if (segment == ".") {
            continue;
        } else if (segment == "..") {
            return std::variant<std::string, std::string>(
                std::in_place_index<1>, "project path contains '..' component; provide a path that does not traverse upward");
        } else {
            // Appended in place: joining copies would make long texts quadratic.
            if (!path.empty() && path.back() != '/') path += '/';
            path += segment;
            kept = true;
        }
    }
    // Reached for text made up of "." segments, such as "./."; resolve_project_path accepts that
    // case separately.
    if (!kept) return std::variant<std::string, std::string>(std::in_place_index<1>, "project path is empty after sanitization");
    return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(path));
}

// An empty list of roots matches nothing, so it refuses every path.
bool lies_within_roots(const std::filesystem::path& path, const std::vector<std::filesystem::path>& roots) {
    const std::string text = path.string();
    for (const auto& root : roots) {
        if (paths::starts_with(text, root.string())) return true;
    }
    return false;
}

// Unset or blank means no restriction. A list whose entries all fail to resolve gives an empty
// vector instead, which admits nothing; callers must keep the two results apart.
std::optional<std::vector<std::filesystem::path>> read_allowed_roots() {
    const char* value = std::getenv(std::string(allowed_roots_variable).c_str());
    if (value == nullptr || !text::is_valid_utf8(value) || text::trim(value).empty()) return std::nullopt;
    std::vector<std::filesystem::path> roots;
    for (const std::string_view item : split_on(value, ':')) {
        if (item.empty()) continue;
        std::error_code error;
        // An entry that does not resolve is dropped, so a mistyped root narrows access rather than
        // widening it.
        auto canonical = std::filesystem::canonical(std::filesystem::path(item), error);
        if (!error) roots.push_back(std::move(canonical));
    }
    return roots;
}

std::variant<std::filesystem::path, GuardError> resolve_project_path(std::string_view project, bool force_no_git) {
    // Not echoed: the message would be as long as the text.
    if (project.size() > path_length_limit) return invalid_path(path_too_long, std::string(path_too_long));
    // Read once per call, so the check on the written path and the one on the resolved path use
    // the same list.
    const auto allowed = read_allowed_roots();
    if (text::trim(project).empty()) return invalid_path(project, "project path is empty");
    if (project.find('\0') != std::string_view::npos) return invalid_path(project, "project path contains NUL byte");
    auto sanitized = sanitize_project_path(project);
    // "." (or "./.") names the directory relative paths are taken below.
    if (sanitized.index() == 1 && !only_current_directory(project)) return invalid_path(project, std::get<1>(sanitized));
    // For "." the path stays empty. That counts as relative, so joining it to the base below
    // yields the base directory itself.
    std::filesystem::path path = sanitized.index() == 0 ? std::get<0>(sanitized) : std::string();

    if (path.is_absolute()) {
        // Refuses an absolute path by its spelling, before the file system is asked about it. The
        // roots are canonical, so a path written through a symlink outside them is refused even if
        // it leads inside.
        if (allowed && !lies_within_roots(path, *allowed)) {
            return invalid_path(project, "project path is outside the configured allowed roots");
        }
    } else {
        // The pinned root takes precedence, and the current directory is not queried when there is
        // one.
        if (const std::optional<std::string> pinned = pinned_default_root()) {
            path = std::filesystem::path(*pinned) / path;
        } else {
            std::error_code error;
            const auto current = std::filesystem::current_path(error);
            if (error) return invalid_path(project, os_error_text(error));
            path = current / path;
        }
    }

    std::filesystem::path canonical;
    if (allowed) {
        auto confined = confine_to_roots(path, *allowed);
        if (auto* reason = std::get_if<std::string>(&confined)) return directory_not_found(project, *reason);
        canonical = std::get<std::filesystem::path>(confined);
    } else {
        std::error_code error;
        canonical = std::filesystem::canonical(path, error);
        if (error) return directory_not_found(project, os_error_text(error));
    }

    // The canonical path is searched, so a project reached through a symlink is judged by where it
    // really lies. With force_no_git the search is not run at all.
    if (!force_no_git && !snapshot::discover_git_workdir(canonical)) {
        return GuardError{"Project is not inside a git repository: " + paths::from_native(canonical) +
                              ". Pass force_no_git=true to opt out for scratch directories.",
                          std::nullopt};
    }
    return canonical;
}

}  // namespace corv::mcp
