/*
 * Turns the texts of package.json and pyproject.toml files into flat records of manifest path,
 * field and target. collect_declared_entry_points derives the folders to look in from the scanned
 * paths, reads both manifest names in each through read_manifest, and passes each text to the
 * function for its format. Both of those fill a Declarations object made for that one manifest, so
 * repeats are dropped within a manifest but not between two. For the root package.json alone,
 * targets that summarize_package_json already reports are removed at the end.
 */
#include "passes/manifests/declared_entry_points.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unistd.h>

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "passes/manifests/package_json_summary.h"
#include "passes/manifests/toml_values.h"
#include "support/fs_utils.h"
#include "support/toml_admission.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

using nlohmann::json;

constexpr std::string_view kPackageJson = "package.json";
constexpr std::string_view kPyProject = "pyproject.toml";

// Gathers one manifest's records in the order they are first seen. It keeps only a view of the
// manifest path, so the caller's string must outlive the object; each record gets its own copy.
class Declarations {
public:
    explicit Declarations(std::string_view manifest) : manifest_(manifest) {}

    // A pattern ("./features/*.js") names no one file.
    void add(std::string field, std::string target) {
        // An empty target names nothing, so callers may pass on whatever string the manifest holds
        // without testing it first.
        if (target.empty() || target.find('*') != std::string::npos) return;
        snapshot::DeclaredEntryPoint entry{std::string(manifest_), std::move(field), std::move(target)};
        if (std::find(entries_.begin(), entries_.end(), entry) == entries_.end()) entries_.push_back(std::move(entry));
    }

    // Moves the list out, so it belongs after the last add.
    std::vector<snapshot::DeclaredEntryPoint> take() { return std::move(entries_); }

private:
    std::string_view manifest_;
    std::vector<snapshot::DeclaredEntryPoint> entries_;
};

// The key doubles as the field of the record. A value that is not a string is passed over like a
// missing one.
void add_string(Declarations& out, const json& document, const char* key) {
    const auto found = document.find(key);
    if (found != document.end() && found->is_string()) out.add(key, found->get<std::string>());
}

// Every file an `exports` value can hand out: a string, each condition or
// subpath of an object, each fallback of an array.
void add_export_targets(Declarations& out, const json& value) {
    // Recurses to any depth and records strings only, so null, numbers and booleans end a branch
    // without a record. For example {"import": "./a.mjs", "require": ["./b.cjs", null]} gives
    // "./a.mjs" and "./b.cjs", both under the field "exports".
    if (value.is_string()) {
        out.add("exports", value.get<std::string>());
    } else if (value.is_object() || value.is_array()) {
        for (const json& element : value) add_export_targets(out, element);
    }
}

// What the root's summary already holds (entry_point_files.h reads it).
bool held_by_summary(const snapshot::PackageJsonSummary& summary, const snapshot::DeclaredEntryPoint& entry) {
    if (entry.field.empty()) return true;  // the summary's own index rule
    // The match is on the target text alone, whatever the field: a `bin` target equal to the
    // summary's `main` counts as held. An absent optional equals no string, so a missing member
    // holds nothing.
    const auto holds = [&entry](const std::optional<std::string>& value) { return value == entry.target; };
    const auto holds_entry = [&entry](const snapshot::ManifestEntry& named) { return named.path == entry.target; };
    return holds(summary.main) || holds(summary.module) || holds(summary.types) ||
           std::any_of(summary.bin.begin(), summary.bin.end(), holds_entry) ||
           std::any_of(summary.exports.begin(), summary.exports.end(), holds_entry);
}

// The string values of a table of names (a table of scripts), each under
// `field`; a Poetry script may be a table naming its `callable` or, unless
// it is a file, its `reference`.
void add_references(Declarations& out, const toml::table* table, const std::string& field) {
    // A null table stands for an absent section, which lets callers pass the result of table_at
    // unchecked.
    if (table == nullptr) return;
    for (const auto& [name, value] : *table) {
        if (const toml::value<std::string>* reference = value.as_string()) {
            out.add(field, reference->get());
        } else if (const toml::table* script = value.as_table()) {
            // `callable` wins when both keys are present; `reference` is then not looked at.
            if (std::optional<std::string> callable = string_at(script, "callable")) {
                out.add(field, *callable);
            } else if (string_at(script, "type") != "file") {
                // An absent `type` also differs from "file", so { reference = "pkg:run" } is
                // recorded, while { reference = "run.sh", type = "file" } is not.
                if (std::optional<std::string> reference = string_at(script, "reference")) out.add(field, *reference);
            }
        }
    }
}

// Each group of a table of entry-point groups, as "{field}.{group}".
void add_groups(Declarations& out, const toml::table* groups, const std::string& field) {
    if (groups == nullptr) return;
    for (const auto& [group, value] : *groups) {
        // A group that is not a table becomes null here and adds nothing. A group
        // `console_scripts` under "project.entry-points" yields the field
        // "project.entry-points.console_scripts".
        add_references(out, value.as_table(), field + "." + std::string(group.str()));
    }
}

// The folders of the files and every folder above them, "" for the root.
std::set<std::string_view> folders_holding(const std::vector<snapshot::FileAnalysis>& files) {
    // The views point into the path strings of `files`, so the set may be used only while those
    // records stay alive and unchanged. With no files the set is empty, and not even the root
    // folder is in it.
    std::set<std::string_view> folders;
    for (const snapshot::FileAnalysis& file : files) {
        std::string_view path = paths::strip_leading_dot_slash(file.path);
        while (true) {
            const std::size_t slash = path.rfind('/');
            path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
            // A folder already in the set had its parents inserted with it, so the climb can stop
            // there. "src/a/x.ts" inserts "src/a", "src" and ""; a following "src/y.ts" finds
            // "src" and ends at once.
            if (!folders.insert(path).second || path.empty()) break;
        }
    }
    return folders;
}

std::optional<std::string> read_manifest(const fs::path& root, const std::string& manifest) {
    // Most folders hold none: one look settles that, before the confined
    // read resolves the path step by step.
    const fs::path path = root / manifest;
    if (::access(path.c_str(), F_OK) != 0) return std::nullopt;
    Result<std::string> text = fs_utils::read_file_within_root(root, path);
    if (!text || !text::is_valid_utf8(*text)) return std::nullopt;
    return std::move(*text);
}

}  // namespace

std::vector<snapshot::DeclaredEntryPoint> package_json_entry_points(std::string_view manifest, std::string_view text) {
    // With exceptions off, a text that does not parse becomes a discarded value, which is not an
    // object either, so the next test covers both cases.
    const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return {};
    Declarations out(manifest);
    // `types` and `typings` are both recorded when both are present, unlike in the summary, where
    // `typings` is only a fallback.
    for (const char* key : {"main", "module", "types", "typings"}) add_string(out, document, key);
    if (const auto bin = document.find("bin"); bin != document.end()) {
        if (bin->is_string()) out.add("bin", bin->get<std::string>());
        if (bin->is_object()) {
            for (const json& named : *bin) {
                if (named.is_string()) out.add("bin", named.get<std::string>());
            }
        }
    }
    if (const auto exports = document.find("exports"); exports != document.end()) add_export_targets(out, *exports);
    const auto main = document.find("main");
    const auto name = document.find("name");
    // A `main` of another type counts as missing, but an empty string counts as present: it adds
    // no record and also suppresses the index rule.
    if ((main == document.end() || !main->is_string()) && name != document.end() && name->is_string()) {
        // The empty field marks a target that no manifest key spells out; held_by_summary
        // recognises the index rule by it.
        out.add("", "index");
    }
    std::vector<snapshot::DeclaredEntryPoint> entries = out.take();
    // The whole path is compared, so "pkg/package.json" keeps all its records.
    if (manifest == kPackageJson) {
        if (const std::optional<snapshot::PackageJsonSummary> summary = summarize_package_json(text)) {
            // With {".": {"import": "./a.mjs", "require": "./a.cjs"}} as `exports`, the summary
            // keeps "./a.mjs", so only "./a.cjs" survives here, unless another summary member
            // names it.
            std::erase_if(entries, [&summary](const auto& entry) { return held_by_summary(*summary, entry); });
        }
    }
    return entries;
}

std::vector<snapshot::DeclaredEntryPoint> pyproject_entry_points(std::string_view manifest, std::string_view text) {
    const std::optional<toml::table> document = parse_toml_document(text);
    if (!document) return {};
    Declarations out(manifest);
    // This pointer and `poetry` refer into `document`, which therefore has to live until the last
    // add.
    const toml::table* project = table_at(&*document, "project");
    add_references(out, table_at(project, "scripts"), "project.scripts");
    add_references(out, table_at(project, "gui-scripts"), "project.gui-scripts");
    add_groups(out, table_at(project, "entry-points"), "project.entry-points");
    const toml::table* poetry = table_at(table_at(&*document, "tool"), "poetry");
    add_references(out, table_at(poetry, "scripts"), "tool.poetry.scripts");
    add_groups(out, table_at(poetry, "plugins"), "tool.poetry.plugins");
    return out.take();
}

std::vector<snapshot::DeclaredEntryPoint> collect_declared_entry_points(
    const fs::path& root, const std::vector<snapshot::FileAnalysis>& files) {
    std::error_code error;
    const fs::path canonical_root = fs::canonical(root, error);
    // A root that cannot be resolved, such as a missing directory, declares nothing.
    if (error) return {};
    std::vector<snapshot::DeclaredEntryPoint> entries;
    const auto append = [&entries](std::vector<snapshot::DeclaredEntryPoint> more) {
        entries.insert(entries.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    // The set is sorted and "" comes first, so the root's records lead, and within a folder
    // package.json precedes pyproject.toml.
    for (const std::string_view folder : folders_holding(files)) {
        // The root filter in package_json_entry_points depends on the empty folder joining to
        // exactly "package.json".
        const std::string package_json = paths::join(folder, kPackageJson);
        if (std::optional<std::string> json_text = read_manifest(canonical_root, package_json)) {
            append(package_json_entry_points(package_json, *json_text));
        }
        const std::string pyproject = paths::join(folder, kPyProject);
        std::optional<std::string> text = read_manifest(canonical_root, pyproject);
        // TOML text has to pass admit_toml_text before it reaches the parser; JSON text has no
        // such step.
        if (text && fs_utils::admit_toml_text(*text, pyproject)) {
            append(pyproject_entry_points(pyproject, *text));
        }
    }
    return entries;
}

}  // namespace corv::analyzer
