/*
 * Finds the nearest tsconfig.json within a project boundary, folds inherited compilerOptions into
 * a configuration, and reports how path aliases and the include and exclude lists fit the project.
 * Files are read through one helper that gives nothing when a file is outside the boundary,
 * unreadable or malformed, so callers see a missing result and not an error. The boundary is
 * compared with canonical paths and has to be canonical itself.
 */
#include "lang/js/tsconfig.h"

#include <set>
#include <system_error>

#include "common/json/json5.h"
#include "common/paths/paths.h"
#include "discover/glob_list.h"
#include "platform/stdio.h"
#include "snapshot/file_analysis.h"
#include "support/fs_utils.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxSamples = 8;

// Uses the overload that does not throw: a path that cannot be examined counts as missing.
bool path_exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// A configuration file is read only when it lies inside the project.
std::optional<nlohmann::json> read_json5_file(const fs::path& path, const fs::path& boundary) {
    Result<std::string> text = fs_utils::read_file_below(boundary, path);
    if (!text) return std::nullopt;
    Result<nlohmann::json> parsed = json::parse_json5(*text);
    if (!parsed) return std::nullopt;
    return std::move(parsed).value();
}

// `on_chain` holds the canonical paths of the files already being read on
// this chain, so that an "extends" loop ends at the file that closes it.
std::optional<nlohmann::json> follow_extends(const fs::path& path, const fs::path& boundary,
                                            std::set<fs::path>& on_chain) {
    std::optional<nlohmann::json> document = read_json5_file(path, boundary);
    if (!document) return std::nullopt;
    if (!document->is_object()) return document;
    auto extends = document->find("extends");
    if (extends == document->end() || !extends->is_string()) return document;

    std::string target = extends->get<std::string>();
    std::optional<std::string_view> directory = paths::parent(path.native());
    // A relative target starts from the folder of the file that names it: ../base.json named in
    // /p/app/tsconfig.json is joined to /p/app.
    fs::path parent_file = target.starts_with('/') || !directory || directory->empty()
                               ? fs::path(target)
                               : fs::path(paths::join(*directory, target));
    std::error_code error;
    fs::path canonical;
    // The path as written is tested first, so that one plainly outside is not looked up on disk;
    // the canonical path is tested next, since a link inside the project may lead out. When the
    // first test fails, canonical stays empty and the warning below covers both cases.
    if (fs_utils::lexically_within(boundary, parent_file)) {
        canonical = fs::canonical(parent_file, error);
        // A target that cannot be resolved, for instance because it does not exist, is passed over
        // without a warning.
        if (error) return document;
    }
    if (canonical.empty() || !paths::starts_with(canonical.native(), boundary.native())) {
        // Settings from outside the project would steer what is resolved.
        platform::write_stderr("[corvane][warn] tsconfig extends outside the project root not read: " +
                               paths::from_native(parent_file) + " (from " + paths::from_native(path) + ")\n");
        return document;
    }
    // With a extending b and b extending a, a is already in the set when b names it: b comes back
    // with its own options alone, and a then merges those.
    if (on_chain.contains(canonical)) return document;
    on_chain.insert(canonical);
    std::optional<nlohmann::json> parent = follow_extends(parent_file, boundary, on_chain);
    if (!parent || !parent->is_object()) return document;

    // Only compilerOptions is handed down; other members of the parent are not.
    auto parent_options = parent->find("compilerOptions");
    if (parent_options == parent->end() || !parent_options->is_object()) return document;
    auto own_options = document->find("compilerOptions");
    if (own_options == document->end()) {
        (*document)["compilerOptions"] = *parent_options;
    } else if (own_options->is_object()) {
        // Starts from the parent's options and lets the file's own win, one level deep. Inherited
        // strict true and baseUrl lib with an own baseUrl src give strict true and baseUrl src; an
        // own paths object replaces the inherited one whole.
        nlohmann::json merged = *parent_options;
        for (const auto& [key, value] : own_options->items()) merged[key] = value;
        *own_options = std::move(merged);
    }
    return document;
}

// The string elements of a top-level array member, backslashes turned into "/".
std::vector<std::string> glob_texts(const nlohmann::json& document, const char* member) {
    std::vector<std::string> texts;
    auto found = document.find(member);
    if (found == document.end() || !found->is_array()) return texts;
    for (const auto& element : *found) {
        if (element.is_string()) texts.push_back(paths::to_slash(element.get<std::string>()));
    }
    return texts;
}

}  // namespace

std::optional<fs::path> find_nearest_tsconfig(const fs::path& start, const fs::path& boundary) {
    std::error_code error;
    fs::path current = fs::canonical(start, error);
    if (error) current = start;
    // From /p/a/b with boundary /p this tries /p/a/b, /p/a and /p, then stops.
    while (paths::starts_with(current.native(), boundary.native())) {
        fs::path candidate = current / "tsconfig.json";
        if (path_exists(candidate)) return candidate;
        std::optional<std::string_view> parent = paths::parent(current.native());
        // A root folder may be given as its own parent; without this test the climb could stay
        // there for ever.
        if (!parent || *parent == current.native()) return std::nullopt;
        // The copy is made before the assignment, as the view may point into current's own text.
        current = fs::path(std::string(*parent));
    }
    return std::nullopt;
}

std::optional<nlohmann::json> follow_tsconfig_extends(const fs::path& path, const fs::path& boundary) {
    std::set<fs::path> on_chain;
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    // The starting file counts as read, so that a chain leading back to it ends there.
    if (!error) on_chain.insert(canonical);
    return follow_extends(path, boundary, on_chain);
}

nlohmann::json load_tsconfig(const fs::path& root, const fs::path& boundary,
                            const std::vector<snapshot::FileAnalysis>& files) {
    // Without a usable file the result holds this one key, so readers have to test found before
    // the rest.
    const nlohmann::json not_found = {{"found", false}};
    std::optional<fs::path> tsconfig = find_nearest_tsconfig(root, boundary);
    if (!tsconfig) return not_found;
    // The extends member is not followed here: the report covers what the nearest file itself
    // says.
    std::optional<nlohmann::json> document = read_json5_file(*tsconfig, boundary);
    if (!document) return not_found;

    std::string base_url = ".";
    const nlohmann::json* options = nullptr;
    if (document->is_object()) {
        auto found = document->find("compilerOptions");
        if (found != document->end() && found->is_object()) options = &*found;
    }
    if (options != nullptr) {
        auto url = options->find("baseUrl");
        if (url != options->end() && url->is_string()) base_url = url->get<std::string>();
    }
    std::string base_dir = paths::join(paths::from_native(root), base_url);

    nlohmann::json aliases = nlohmann::json::array();
    nlohmann::json unresolved = nlohmann::json::array();
    if (options != nullptr) {
        auto path_map = options->find("paths");
        if (path_map != options->end() && path_map->is_object()) {
            for (const auto& [alias, targets] : path_map->items()) {
                // Of several targets only the first is examined.
                if (!targets.is_array() || targets.empty() || !targets.front().is_string()) continue;
                std::string target = targets.front().get<std::string>();
                std::string cleaned;
                for (std::size_t index = 0; index < target.size(); ++index) {
                    if (target.compare(index, 2, "/*") == 0) {
                        ++index;
                        continue;
                    }
                    cleaned += target[index];
                }
                std::erase(cleaned, '*');
                std::string resolved = paths::join(base_dir, cleaned);
                // Never probed outside the project: it counts as missing there.
                const fs::path native = paths::to_native(resolved);
                const bool exists = fs_utils::lexically_within(boundary, native) && path_exists(native);
                nlohmann::json entry = {{"alias", alias}, {"exists", exists}, {"resolved", resolved}, {"target", target}};
                // Copied here before the next line moves the entry away.
                if (!entry["exists"].get<bool>()) unresolved.push_back(entry);
                aliases.push_back(std::move(entry));
            }
        }
    }

    std::vector<std::string> include = document->is_object() ? glob_texts(*document, "include") : std::vector<std::string>{};
    std::vector<std::string> exclude = document->is_object() ? glob_texts(*document, "exclude") : std::vector<std::string>{};
    std::optional<glob::GlobSet> include_set = compile_glob_list(include);
    std::optional<glob::GlobSet> exclude_set = compile_glob_list(exclude);

    nlohmann::json excluded_samples = nlohmann::json::array();
    nlohmann::json outside_samples = nlohmann::json::array();
    for (const snapshot::FileAnalysis& file : files) {
        std::string path = paths::to_slash(file.path);
        // Exclude is tested first, so a file matching both lists is sampled as excluded only.
        // Without an include set no file counts as outside.
        if (exclude_set && exclude_set->matches(path)) {
            if (excluded_samples.size() < kMaxSamples) excluded_samples.push_back(path);
        } else if (include_set && !include_set->matches(path)) {
            if (outside_samples.size() < kMaxSamples) outside_samples.push_back(path);
        }
    }

    // The include and exclude counts are numbers of patterns, not of files, and the sample limit
    // does not touch them.
    return nlohmann::json{
        {"aliasCount", aliases.size()},
        {"aliases", aliases},
        {"baseUrl", base_dir},
        {"excludeCount", exclude.size()},
        {"excludedSamples", excluded_samples},
        {"found", true},
        {"includeCount", include.size()},
        {"outsideIncludeSamples", outside_samples},
        {"unresolvedAliases", unresolved},
    };
}

}  // namespace corv::analyzer
