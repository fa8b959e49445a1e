/*
 * A directory walk first collects candidate files, then each one that is not excluded is read and
 * scanned, with its records appended to one shared list. The list is sorted before the counts are
 * taken from it, and the counts per kind feed the summary table. Patterns from load_semgrepignore
 * reach the walk only through the caller, which may pass others or none. The text and JSON forms
 * work from finished records and touch no files.
 */
#include "findings/silencers/silencer_inventory.h"

#include <algorithm>
#include <fmt/format.h>
#include <optional>
#include <set>
#include <system_error>

#include "common/glob/glob.h"
#include "common/json/writer.h"
#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "platform/fd_io.h"
#include "support/fs_utils.h"
#include "support/path_confinement.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

bool is_pruned_name(const std::string& name) {
    static constexpr std::string_view kPruned[] = {"dist",  "venv",        "build",       "target",
                                                   "__pycache__", "node_modules"};
    // The walk applies this to files as well as directories, so a file such as ".eslintrc.js" is
    // left out too.
    if (name.starts_with('.')) return name != ".github";
    return std::ranges::find(kPruned, name) != std::end(kPruned);
}

struct Exclusions {
    std::vector<glob::Glob> globs;
    std::vector<std::string> prefixes;

    bool excludes(std::string_view path) const {
        return std::ranges::any_of(globs, [&](const glob::Glob& glob) { return glob.matches(path); }) ||
               std::ranges::any_of(prefixes, [&](const std::string& prefix) { return path.starts_with(prefix); });
    }
};

Exclusions compile_exclusions(const std::vector<std::string>& patterns) {
    Exclusions exclusions;
    for (const std::string& raw : patterns) {
        // Leading slashes go because the paths tested are relative to the walk root and have none.
        std::string_view pattern = text::trim(raw);
        while (pattern.starts_with('/')) pattern.remove_prefix(1);
        // An empty pattern must not get through: it has no wildcard, so it would become an empty
        // prefix, which every path starts with.
        if (pattern.empty()) continue;
        if (auto glob = glob::compile_glob(pattern)) exclusions.globs.push_back(std::move(glob).value());
        if (pattern.find('/') == std::string_view::npos) {
            if (auto deep = glob::compile_glob("**/" + std::string(pattern))) {
                exclusions.globs.push_back(std::move(deep).value());
            }
        }
        if (pattern.find_first_of("*?[") == std::string_view::npos) exclusions.prefixes.emplace_back(pattern);
    }
    return exclusions;
}

// A regular file, or a link to one that stays inside the walk root.
bool is_candidate_file(const fs::directory_entry& entry, const fs::path& walk_root) {
    std::error_code error;
    if (!entry.is_symlink(error)) return entry.is_regular_file(error);
    if (!fs::is_regular_file(entry.path(), error)) return false;
    // canonical resolves the links, so containment is judged on the real location of the target.
    // The walk root has to be canonical as well for the two paths to be comparable.
    const fs::path target = fs::canonical(entry.path(), error);
    return !error && fs_utils::lexically_within(walk_root, target);
}

std::string_view extension_of(std::string_view name) {
    // No dot gives an empty extension, which is_silencer_extension rejects. That also lets
    // collect_silencers pass a whole relative path later: the file name has a dot by then, so the
    // last dot is the same one.
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string plural_files(std::size_t count) { return count == 1 ? "file" : "files"; }

}  // namespace

std::vector<std::string> load_semgrepignore(const fs::path& root) {
    // Read only when it lies within the root (a link out of it is refused).
    Result<std::string> text = check_file_within_root(root, root / ".semgrepignore");
    if (!text) return {};
    std::vector<std::string> patterns;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // The rest is cut before the line is examined, so the `continue` for blank lines and
        // comments still moves the loop forward.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = text::trim(line);
        if (line.empty() || line.starts_with('#')) continue;
        std::string_view name = line;
        while (name.ends_with('/')) name.remove_suffix(1);
        const bool directory = name.empty() || line.ends_with('/') || name.find('.') == std::string_view::npos;
        patterns.push_back(directory ? std::string(name) + "/**" : std::string(name));
    }
    return patterns;
}

SilencerInventory collect_silencers(const fs::path& root, const SilencerFilter& filter,
                                    const std::vector<std::string>& patterns) {
    std::error_code error;
    fs::path walk_root = fs::canonical(root, error);
    // If the root cannot be resolved, for example because it does not exist, the path is used as
    // given; should the iterator then fail to open it, the loop does not run and the inventory is
    // empty.
    if (error) walk_root = root;
    const Exclusions exclusions = compile_exclusions(patterns);
    SilencerInventory inventory;
    std::vector<fs::path> candidates;
    // Links to directories are not followed by default, so a cycle of links cannot trap the walk.
    // An error while advancing ends the loop, and the candidates found so far are still scanned.
    fs::recursive_directory_iterator walk(walk_root, fs::directory_options::skip_permission_denied, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        const fs::directory_entry& entry = *walk;
        const std::string name = paths::from_native(entry.path().filename());
        if (is_pruned_name(name)) {
            // Skipping the entry is not enough for a directory; without this call the next
            // increment would descend into it.
            walk.disable_recursion_pending();
            continue;
        }
        // The extension test needs only the name, so most file system queries are spared by doing
        // it first.
        if (!is_silencer_extension(extension_of(name)) || !is_candidate_file(entry, walk_root)) continue;
        candidates.push_back(entry.path());
    }
    for (const fs::path& path : candidates) {
        // The same slash-separated relative path serves the exclusion patterns and the `file`
        // field of the records.
        const std::string relative = paths::to_slash(paths::from_native(path.lexically_relative(walk_root)));
        if (exclusions.excludes(relative)) continue;
        Result<std::string> content = platform::read_file(path);
        // A file that cannot be read or is not valid UTF-8 is skipped silently and appears in no
        // count.
        if (!content || !text::is_valid_utf8(*content)) continue;
        scan_file_silencers(relative, *content, extension_of(relative), filter, inventory.records);
    }
    // Stability matters when one line holds several records of a kind: the two from `#[allow(a,
    // b)]` compare equal and keep their order in the source.
    std::ranges::stable_sort(inventory.records, [](const SilencerRecord& a, const SilencerRecord& b) {
        return std::tie(a.file, a.line, a.kind) < std::tie(b.file, b.line, b.kind);
    });
    // These sets hold views into the strings of inventory.records, so the records must not be
    // moved or changed until the counts are done.
    std::map<SilencerKind, std::set<std::string_view>> files_of_kind;
    std::set<std::string_view> files;
    for (const SilencerRecord& record : inventory.records) {
        ++inventory.by_kind[record.kind];
        files_of_kind[record.kind].insert(record.file);
        files.insert(record.file);
    }
    for (const auto& [kind, names] : files_of_kind) inventory.files_by_kind[kind] = names.size();
    inventory.total = inventory.records.size();
    // A file with two kinds of silencer counts once here but in both rows of files_by_kind, so the
    // rows can add up to more than this number.
    inventory.files = files.size();
    return inventory;
}

std::string silencer_summary_text(const SilencerInventory& inventory, std::string_view root, bool after_semgrepignore) {
    std::string text = "Suppression inventory — " + std::string(root) +
                       (after_semgrepignore ? " (after .semgrepignore)" : " (including fixtures)") + "\n\n";
    if (inventory.records.empty()) return text + "  (no silencers detected)\n";
    for (SilencerKind kind : silencer_display_order) {
        const auto count = inventory.by_kind.find(kind);
        // by_kind has entries only for kinds that occur, so absent kinds get no row. The at()
        // below relies on files_by_kind having the same keys, as collect_silencers ensures.
        if (count == inventory.by_kind.end()) continue;
        const std::size_t files = inventory.files_by_kind.at(kind);
        // The name is padded to 22 columns and the count right-aligned in 4, so three records in
        // one file end as ":    3 (1 file)".
        text += fmt::format("  {:<22} : {:>4} ({} {})", name_of(kind), count->second, files, plural_files(files));
        if (kind == SilencerKind::DeadCode) text += "  <- forgotten gems";
        if (kind == SilencerKind::UnsafeEnvVar) text += "  (Rust 2024 boilerplate)";
        text += "\n";
    }
    text += fmt::format("\nTotal: {} silencers across {} files.\n", inventory.total, inventory.files);
    text += "Tip: `corv suppressions --type <kind>` to list one bucket; `--json` for full machine output.\n";
    return text;
}

std::string silencer_list_text(const std::vector<SilencerRecord>& records) {
    if (records.empty()) return "(no matches)\n";
    std::string text;
    for (const SilencerRecord& record : records) {
        text += fmt::format("  {}:{}  {}{}  {}\n", record.file, record.line, name_of(record.kind),
                            record.rule_id ? "  [" + *record.rule_id + "]" : std::string(), record.snippet);
    }
    return text;
}

std::string silencers_to_json(const std::vector<SilencerRecord>& records) {
    std::string text;
    json::Writer writer(text);
    writer.begin_array();
    for (const SilencerRecord& record : records) {
        writer.begin_object();
        writer.key("kind");
        writer.string(name_of(record.kind));
        writer.key("file");
        writer.string(record.file);
        writer.key("line");
        writer.u64(record.line);
        writer.key("snippet");
        writer.string(record.snippet);
        // The key is left out, not written as null, when a record has no rule id.
        if (record.rule_id) {
            writer.key("rule_id");
            writer.string(*record.rule_id);
        }
        writer.end_object();
    }
    writer.end_array();
    return text;
}

}  // namespace corv::analyzer::findings
