#include "discover/file_exclusion.h"

#include <string_view>
#include <vector>

#include "common/paths/paths.h"
#include "common/text/split.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "discover/ignore_rules.h"
#include "discover/walk.h"
#include "snapshot/git_state.h"
#include "support/fs_utils.h"
#include "support/path_confinement.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kIgnoreDirectivePrefix = "@corvignore:";

std::optional<std::string> ignore_file_reason(const fs::path& root, const fs::path& path) {
    const std::optional<fs::path> file = find_ignore_file(root);
    if (!file) return std::nullopt;
    Result<std::string> contents = check_file_within_root(root, *file);
    if (!contents) return std::nullopt;
    const std::string name = file->filename().native();
    const std::string shown = text::is_valid_utf8(name) ? name : ".corvignore";
    std::size_t number = 0;
    for (std::string_view raw : text::split_lines(*contents)) {
        ++number;
        const std::string_view line = text::trim(raw);
        if (line.empty() || line.starts_with('#')) continue;
        if (line.size() >= kIgnoreDirectivePrefix.size() && line.starts_with(kIgnoreDirectivePrefix)) continue;
        const IgnoreMatcher matcher = build_ignore_globset({std::string(line)}, root);
        if (is_ignored_path(matcher, path)) {
            return "ignored by " + shown + ":" + std::to_string(number) + " pattern `" + std::string(line) + "`";
        }
    }
    return std::nullopt;
}

std::optional<std::string> git_ignore_reason(const fs::path& root, const fs::path& path) {
    const std::optional<fs::path> work_tree = snapshot::discover_git_workdir(root);
    if (!work_tree) return std::nullopt;
    fs::path relative = path.lexically_relative(*work_tree);
    if (relative.empty() || paths::has_parent_dir_component(paths::from_native(relative))) relative = path;
    auto run = snapshot::run_git_process(*work_tree, {"check-ignore", "-v", "--", relative.native()});
    if (!run || !run->success()) return std::nullopt;
    const std::vector<std::string_view> lines = text::split_lines(run->stdout_text);
    if (lines.empty()) return std::nullopt;
    const std::string first = text::from_utf8_lossy(lines.front());
    const std::string_view rule = text::trim(std::string_view(first).substr(0, first.find('\t')));
    // source:line:pattern, where only the source may itself hold ":".
    const std::size_t pattern_at = rule.rfind(':');
    const std::size_t line_at = pattern_at == std::string_view::npos || pattern_at == 0
                                    ? std::string_view::npos
                                    : rule.rfind(':', pattern_at - 1);
    if (pattern_at != std::string_view::npos && line_at != std::string_view::npos) {
        const std::string_view source = text::trim(rule.substr(0, line_at));
        const std::string_view number = text::trim(rule.substr(line_at + 1, pattern_at - line_at - 1));
        const std::string_view pattern = text::trim(rule.substr(pattern_at + 1));
        if (!source.empty() && !pattern.empty()) {
            return "ignored by " + std::string(source) + ":" + std::string(number) + " pattern `" +
                   std::string(pattern) + "`";
        }
    }
    if (rule.empty()) return std::nullopt;
    return "ignored by gitignore rule `" + std::string(rule) + "`";
}

std::optional<std::string> hidden_file_reason(const fs::path& path) {
    const std::string name = paths::from_native(path.filename());
    if (name.empty() || name == "." || name == ".." || !name.starts_with('.')) return std::nullopt;
    if (is_allowed_hidden_name(name)) return std::nullopt;
    return "skipped by default hidden-file filter for `" + name + "`";
}

}  // namespace

std::optional<std::string> explain_file_exclusion(const fs::path& root, const fs::path& path) {
    const fs::path canonical = fs_utils::canonical_or_given(path);
    const fs::path canonical_root = fs_utils::canonical_or_given(root);
    if (!paths::starts_with(canonical.native(), canonical_root.native())) return std::nullopt;
    if (auto reason = ignore_file_reason(canonical_root, canonical)) return reason;
    if (auto reason = git_ignore_reason(canonical_root, canonical)) return reason;
    return hidden_file_reason(canonical);
}

}  // namespace corv::analyzer
