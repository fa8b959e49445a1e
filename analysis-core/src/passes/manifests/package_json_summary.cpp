/*
 * Parses a package.json text once and fills each summary member through a small reader that
 * accepts only the JSON types it knows. Wrong types and missing members end up as an absent
 * optional or an empty list, so only a text that fails to parse makes the whole summary absent.
 * member_or_null supplies a null value for missing keys, which lets the list readers run without
 * checks at the call site.
 */
#include "passes/manifests/package_json_summary.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace corv::analyzer {

namespace {

using nlohmann::json;

// The member's text; none when missing or not a string.
std::optional<std::string> string_member(const json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// "types", or "typings" only when "types" is missing altogether.
std::optional<std::string> types_entry(const json& document) {
    // A `types` of the wrong type still blocks the fallback: {"types": 1, "typings": "a.d.ts"}
    // gives none.
    if (document.is_object() && document.contains("types")) return string_member(document, "types");
    return string_member(document, "typings");
}

// A conditional export's file: the first of "import", "require", "default"
// that is present, and only when that one is a string.
std::optional<std::string> conditional_export_path(const json& conditions) {
    // The order is that of this list, not of the manifest. {"import": {"default": "./a.mjs"},
    // "require": "./a.cjs"} gives none, because `import` is present but is not a string.
    for (const char* condition : {"import", "require", "default"}) {
        const auto found = conditions.find(condition);
        if (found == conditions.end()) continue;
        if (!found->is_string()) return std::nullopt;
        return found->get<std::string>();
    }
    return std::nullopt;
}

// Object members come out in ascending byte order of their names (the
// generic value keeps its keys sorted).
std::vector<snapshot::ManifestEntry> export_entries(const json& exports) {
    std::vector<snapshot::ManifestEntry> entries;
    if (exports.is_string()) {
        // A bare string is recorded under ".", the package's main export.
        entries.push_back({".", exports.get<std::string>()});
    } else if (exports.is_object()) {
        // Each key is kept as written, whether it is a subpath or a condition. Arrays and null
        // values yield no entry, and an object yields at most one.
        for (const auto& [key, value] : exports.items()) {
            if (value.is_string()) {
                entries.push_back({key, value.get<std::string>()});
            } else if (value.is_object()) {
                if (std::optional<std::string> path = conditional_export_path(value)) entries.push_back({key, *path});
            }
        }
    }
    return entries;
}

std::vector<snapshot::ManifestEntry> bin_entries(const json& bin, const std::optional<std::string>& package_name) {
    std::vector<snapshot::ManifestEntry> entries;
    if (bin.is_string()) {
        // The single-string form has no command name of its own, so the package name stands in, or
        // "bin" when there is none.
        entries.push_back({package_name.value_or("bin"), bin.get<std::string>()});
    } else if (bin.is_object()) {
        for (const auto& [key, value] : bin.items()) {
            if (value.is_string()) entries.push_back({key, value.get<std::string>()});
        }
    }
    return entries;
}

std::vector<std::string> string_elements(const json& array) {
    std::vector<std::string> texts;
    if (!array.is_array()) return texts;
    for (const json& element : array) {
        if (element.is_string()) texts.push_back(element.get<std::string>());
    }
    return texts;
}

std::vector<std::string> workspace_patterns(const json& workspaces) {
    // Both spellings are accepted: a plain array of patterns, or an object with the array under
    // `packages`. Other shapes give an empty list.
    if (workspaces.is_object()) {
        const auto packages = workspaces.find("packages");
        return packages == workspaces.end() ? std::vector<std::string>{} : string_elements(*packages);
    }
    return string_elements(workspaces);
}

std::vector<std::string> script_names(const json& scripts) {
    std::vector<std::string> names;
    if (!scripts.is_object()) return names;
    // Values are not examined, so a script whose value is not a string still contributes its name.
    for (const auto& [key, value] : scripts.items()) names.push_back(key);
    std::stable_sort(names.begin(), names.end());
    return names;
}

const json& member_or_null(const json& document, const char* key) {
    // The shared null outlives every call, so a reference to it can be returned; otherwise the
    // reference points into `document` and is valid only as long as that is. Null is neither
    // string, object nor array, so the readers turn it into an empty list.
    static const json null_value;
    if (!document.is_object()) return null_value;
    const auto found = document.find(key);
    return found == document.end() ? null_value : *found;
}

}  // namespace

std::optional<snapshot::PackageJsonSummary> summarize_package_json(std::string_view text) {
    const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) return std::nullopt;
    snapshot::PackageJsonSummary summary;
    summary.name = string_member(document, "name");
    summary.package_type = string_member(document, "type");
    summary.main = string_member(document, "main");
    summary.module = string_member(document, "module");
    summary.types = types_entry(document);
    summary.exports = export_entries(member_or_null(document, "exports"));
    // Reads summary.name, which therefore has to be filled in before this line.
    summary.bin = bin_entries(member_or_null(document, "bin"), summary.name);
    summary.workspaces = workspace_patterns(member_or_null(document, "workspaces"));
    summary.scripts = script_names(member_or_null(document, "scripts"));
    summary.package_manager = string_member(document, "packageManager");
    return summary;
}

}  // namespace corv::analyzer
