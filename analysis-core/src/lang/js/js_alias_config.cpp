/*
 * Finds import aliases by matching patterns over the text of SvelteKit and Vite configuration
 * files, which are never run. Both readers walk one candidate list, the root first and then the
 * folders of "apps" and "packages", and join each relative value to the folder of the file that
 * declares it. Existing targets are made canonical before they are compared with the root or
 * boundary as a prefix, so a root or boundary reached through a link has to be passed in canonical
 * form. A file that cannot be read is passed over.
 */
#include "lang/js/js_alias_config.h"

#include <optional>
#include <system_error>
#include <vector>

#include "common/paths/paths.h"
#include "common/regex/regex.h"
#include "common/text/utf8.h"
#include "support/fs_utils.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// Only a file that really lies in the root is read (a linked one may not).
std::optional<std::string> read_text(const fs::path& path, const fs::path& root) {
    Result<std::string> text = fs_utils::read_file_below(root, path);
    // A failed read and text that is not UTF-8 look the same to callers, which go on to the next
    // candidate.
    if (!text || !text::is_valid_utf8(*text)) return std::nullopt;
    return std::move(text).value();
}

// The configuration files named `names`: in the root, then in each
// subdirectory of "apps" and then of "packages" (listing order).
std::vector<fs::path> candidate_files(const fs::path& root, std::initializer_list<std::string_view> names) {
    std::vector<fs::path> directories{root};
    for (const char* group : {"apps", "packages"}) {
        std::error_code error;
        fs::path group_dir = root / group;
        // The error_code overloads keep a missing or unreadable group from throwing; directories
        // gathered so far are kept.
        if (!fs::is_directory(group_dir, error)) continue;
        fs::directory_iterator entries(group_dir, error);
        if (error) continue;
        for (auto it = entries; it != fs::directory_iterator(); it.increment(error)) {
            if (error) break;
            std::error_code entry_error;
            if (it->is_directory(entry_error) && !entry_error) directories.push_back(it->path());
        }
    }
    std::vector<fs::path> files;
    // Existence is not checked here, since read_text filters out absent files. The order matters:
    // it decides which file wins when two declare the same alias.
    for (const fs::path& directory : directories) {
        for (std::string_view name : names) files.push_back(directory / name);
    }
    return files;
}

fs::path directory_of(const fs::path& file, const fs::path& root) {
    // Without a usable parent the root serves as the base, so relative values can still be joined.
    std::optional<std::string_view> parent = paths::parent(file.native());
    if (!parent || parent->empty()) return root;
    return fs::path(std::string(*parent));
}

}  // namespace

std::map<std::string, std::string> read_sveltekit_aliases(const fs::path& root) {
    // The block ends at the first closing brace, and one block per file is read. An entry needs a
    // "$" name and a quoted value, so a value built by a call is not picked up.
    const regex::Regex& block = CORV_STATIC_REGEX(R"(alias\s*:\s*\{([^}]+)\})");
    const regex::Regex& entry =
        CORV_STATIC_REGEX(R"re(['"]?(\$[a-zA-Z_][a-zA-Z0-9_]*)['"]?\s*:\s*['"]([^'"]+)['"])re");
    std::map<std::string, std::string> aliases;
    for (const fs::path& file : candidate_files(root, {"svelte.config.js", "svelte.config.ts"})) {
        std::optional<std::string> text = read_text(file, root);
        if (!text) continue;
        std::optional<regex::Captures> found = block.captures(*text);
        if (!found) continue;
        fs::path base = directory_of(file, root);
        for (const regex::Captures& match : entry.captures_all(found->str(1))) {
            std::string_view value = match.str(2);
            if (value.starts_with("./")) value.remove_prefix(2);
            std::error_code error;
            // canonical() fails on a target that does not exist, which drops the alias. For
            // example, "./src/lib" declared in apps/web becomes root/apps/web/src/lib and is
            // stored as "apps/web/src/lib".
            fs::path target = fs::canonical(base / std::string(value), error);
            if (error) continue;
            std::optional<std::string_view> below = paths::strip_prefix(target.native(), root.native());
            if (!below) continue;
            // A later file replaces an earlier one's alias, so a package's value wins over the
            // root's.
            aliases.insert_or_assign(std::string(match.str(1)), text::from_utf8_lossy(*below));
        }
    }
    return aliases;
}

std::map<std::string, fs::path> read_vite_aliases(const fs::path& root, const fs::path& boundary) {
    const regex::Regex& object_block = CORV_STATIC_REGEX(R"(resolve\s*:\s*\{[^}]*alias\s*:\s*\{([^}]+)\})");
    // Group 2 is a plain quoted target, group 3 the last quoted argument of a resolve call: `'@':
    // path.resolve(__dirname, './src')` yields "./src" in group 3.
    const regex::Regex& object_entry = CORV_STATIC_REGEX(
        R"re(['"]?(@[a-zA-Z0-9_/-]*|\$[a-zA-Z_][a-zA-Z0-9_]*)['"]?\s*:\s*(?:['"]([^'"]+)['"]|(?:path\.)?resolve\s*\([^)]*['"]([^'"]+)['"]\s*\)))re");
    const regex::Regex& array_block = CORV_STATIC_REGEX(R"(resolve\s*:\s*\{[^}]*alias\s*:\s*\[([^\]]+)\])");
    const regex::Regex& array_entry = CORV_STATIC_REGEX(
        R"re(\{\s*find\s*:\s*['"](@[a-zA-Z0-9_/-]*|\$[a-zA-Z_][a-zA-Z0-9_]*)['"].*?replacement\s*:\s*(?:['"]([^'"]+)['"]|(?:path\.)?resolve\s*\([^)]*['"]([^'"]+)['"]\s*\)))re");
    const regex::Regex& fallback_entry = CORV_STATIC_REGEX(R"re(['"](@[a-zA-Z0-9_/-]*)['"]?\s*:\s*['"]([^'"]+)['"])re");

    std::map<std::string, fs::path> aliases;
    for (const fs::path& file :
         candidate_files(root, {"vite.config.js", "vite.config.ts", "vite.config.mjs", "vite.config.mts"})) {
        std::optional<std::string> text = read_text(file, root);
        if (!text) continue;
        fs::path base = directory_of(file, root);
        auto add = [&](const regex::Captures& match, bool replace) {
            std::optional<regex::Match> value = match.get(2);
            // The fallback pattern has no third group, hence the size test before asking for it.
            if (!value && match.size() > 3) value = match.get(3);
            if (!value) return;
            std::string key(match.str(1));
            if (!replace && aliases.contains(key)) return;
            std::string_view text_value = value->text;
            fs::path target;
            if (text_value.starts_with("./")) {
                target = base / std::string(text_value.substr(2));
            } else if (text_value.starts_with('/')) {
                target = fs::path(std::string(text_value));
            } else {
                target = base / std::string(text_value);
            }
            // This test works on the path text alone, so nothing outside the boundary is touched
            // on disk.
            if (!fs_utils::lexically_within(boundary, target)) return;
            std::error_code error;
            fs::path canonical = fs::canonical(target, error);
            // A link inside the boundary may lead out of it, which shows only once the path is
            // canonical.
            if (!error && !paths::starts_with(canonical.native(), boundary.native())) return;
            aliases.insert_or_assign(std::move(key), error ? target : canonical);
        };
        // The three forms exclude each other within a file: object, then array, then a scan of the
        // whole text for quoted "@" keys. Object entries overwrite what earlier files gave; the
        // other two keep it.
        if (std::optional<regex::Captures> found = object_block.captures(*text)) {
            for (const regex::Captures& match : object_entry.captures_all(found->str(1))) add(match, true);
        } else if (std::optional<regex::Captures> found_array = array_block.captures(*text)) {
            for (const regex::Captures& match : array_entry.captures_all(found_array->str(1))) add(match, false);
        } else {
            for (const regex::Captures& match : fallback_entry.captures_all(*text)) add(match, false);
        }
    }
    return aliases;
}

}  // namespace corv::analyzer
