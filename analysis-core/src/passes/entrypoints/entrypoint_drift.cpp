/*
 * Reduces the declarations of each manifest to one common entry form, then compares those entries
 * with the paths where code markers were found. The gathering half decides whether a declaration
 * maps to a file, is kept as unmapped or is left out. The comparing half relies on the two flags
 * set there and on string equality, so a declared path and a code path meet only when both have
 * the same spelling.
 */
#include "passes/entrypoints/entrypoint_drift.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>

#include "common/paths/paths.h"
#include "passes/entrypoints/declared_entries.h"
#include "passes/manifests/cargo_toml_summary.h"

namespace corv::analyzer {

namespace {

constexpr const char* unresolved_note = "unresolved manifest path";

// When resolved is false, path holds the declared text or name instead of a file path, and exists
// is false too. Entries are built by position, so swapping the two flags would still compile.
struct DeclaredEntry {
    std::string source;
    std::string path;
    std::optional<std::string> note;
    bool exists = false;
    bool resolved = false;
};

// A directory passes as well; an error reads as absent.
bool file_exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(paths::to_native(path), error) && !error;
}

// A package.json declaration: resolved with its note, or kept as written.
DeclaredEntry package_entry(const std::string& root, std::string source, const std::string& declared,
                            std::string_view note_marker) {
    if (std::optional<ResolvedManifestPath> resolved = resolve_manifest_path(root, declared)) {
        return {std::move(source), std::move(resolved->path), declared_entry_note(declared, note_marker),
                resolved->exists, true};
    }
    return {std::move(source), declared, unresolved_note, false, false};
}

void add_package_entries(const std::string& root, const snapshot::PackageJsonSummary& package,
                         std::vector<DeclaredEntry>& entries) {
    // The label doubles as the note marker: "package.json:types" contains "types", so that field
    // gets the types note whatever its file is called.
    for (auto [marker, value] :
         {std::pair{"package.json:main", &package.main}, std::pair{"package.json:module", &package.module},
          std::pair{"package.json:types", &package.types}}) {
        if (*value) entries.push_back(package_entry(root, marker, **value, marker));
    }
    for (const snapshot::ManifestEntry& entry : package.exports) {
        // The marker leaves out the key, so an export is judged by its file name alone: under the
        // key "types", "index.d.ts" gets the types note but "index.js" the script note.
        entries.push_back(package_entry(root, "package.json:exports:" + entry.key, entry.path, "package.json:exports"));
    }
    for (const snapshot::ManifestEntry& entry : package.bin) {
        entries.push_back(package_entry(root, "package.json:bin:" + entry.key, entry.path, "package.json:bin"));
    }
}

// A Cargo declaration made only when it resolves.
void add_resolved_cargo_entry(const std::string& root, std::string source, const std::string& declared,
                              std::vector<DeclaredEntry>& entries) {
    // A path that resolves is added even when its file is missing, so that it can be reported as
    // missing. One that does not resolve is dropped, unlike in package.json.
    if (std::optional<ResolvedManifestPath> resolved = resolve_manifest_path(root, declared)) {
        entries.push_back({std::move(source), std::move(resolved->path), std::nullopt, resolved->exists, true});
    }
}

// A conventional file of a crate, declared only when it exists.
void add_existing_cargo_file(const std::string& root, std::string source, const std::string& joined,
                             std::vector<DeclaredEntry>& entries) {
    // The manifest did not write this path itself, so an absent file must not show up as a missing
    // declaration.
    if (file_exists(joined))
        entries.push_back({std::move(source), root_relative(root, joined), std::nullopt, true, true});
}

void add_cargo_entries(const std::string& root, const snapshot::CargoTomlSummary& cargo,
                       std::vector<DeclaredEntry>& entries) {
    if (cargo.lib_path) {
        add_resolved_cargo_entry(root, "Cargo.toml:lib", *cargo.lib_path, entries);
    } else {
        add_existing_cargo_file(root, "Cargo.toml:lib:default", paths::join(root, "src/lib.rs"), entries);
    }
    for (const snapshot::CargoBinSummary& bin : cargo.bins) {
        // A target without a path gets the conventional one: "tool" becomes "src/bin/tool.rs". It
        // counts as declared from then on, so its absence is reported.
        add_resolved_cargo_entry(root, "Cargo.toml:bin:" + bin.name, bin.path.value_or("src/bin/" + bin.name + ".rs"),
                                 entries);
    }
    if (cargo.bins.empty()) {
        add_existing_cargo_file(root, "Cargo.toml:bin:default", paths::join(root, "src/main.rs"), entries);
    }
    for (const std::string& member : cargo.workspace_members) {
        if (!workspace_member_dir(paths::to_native(root), member)) continue;
        const std::string member_dir = paths::join(root, member);
        const std::string source = "Cargo.toml:member:" + member;
        add_existing_cargo_file(root, source + ":lib", paths::join(member_dir, "src/lib.rs"), entries);
        add_existing_cargo_file(root, source + ":bin", paths::join(member_dir, "src/main.rs"), entries);
    }
}

// These items carry a name where others carry a path, and with resolved off they go straight to
// the unresolved list.
void add_pyproject_entries(const snapshot::PyProjectSummary& pyproject, std::vector<DeclaredEntry>& entries) {
    for (const std::string& script : pyproject.scripts) {
        entries.push_back({"pyproject.toml:scripts", script, "script entry (no path mapping)", false, false});
    }
    for (const std::string& group : pyproject.entry_points) {
        entries.push_back({"pyproject.toml:entry-points", group, "entry-point group (no path mapping)", false, false});
    }
}

std::vector<DeclaredEntry> declared_entries(const snapshot::ManifestSummary& manifest) {
    std::vector<DeclaredEntry> entries;
    if (manifest.package_json) add_package_entries(manifest.root, *manifest.package_json, entries);
    if (manifest.cargo_toml) add_cargo_entries(manifest.root, *manifest.cargo_toml, entries);
    if (manifest.pyproject_toml) add_pyproject_entries(*manifest.pyproject_toml, entries);
    return entries;
}

}  // namespace

// Each declared entry lands in at most one list: unresolved, missing or without marker. One that
// exists and has a marker at its path lands in none, which is the case without drift.
snapshot::EntrypointDriftSummary compute_entrypoint_drift(const std::vector<snapshot::ManifestSummary>& manifests,
                                                          const std::vector<snapshot::EntrypointSummary>& entrypoints) {
    std::unordered_set<std::string> code_paths;
    for (const snapshot::EntrypointSummary& entry : entrypoints) code_paths.insert(entry.path);

    snapshot::EntrypointDriftSummary drift;
    std::unordered_set<std::string> declared_paths;
    for (const snapshot::ManifestSummary& manifest : manifests) {
        for (DeclaredEntry& entry : declared_entries(manifest)) {
            if (!entry.resolved) {
                drift.declared_unresolved.push_back({std::move(entry.source), std::move(entry.path), entry.note});
                continue;
            }
            std::string path = paths::to_slash(entry.path);
            // The insert copies the path and has to come before the branches below, which may move
            // it away. Missing files are recorded too.
            declared_paths.insert(path);
            if (!entry.exists) {
                drift.declared_missing.push_back({std::move(entry.source), std::move(path), entry.note});
            } else if (!code_paths.contains(path)) {
                drift.declared_without_marker.push_back({std::move(entry.source), std::move(path), entry.note});
            }
        }
    }
    // This has to wait until all manifests are read, because a later one may declare a file that
    // the earlier ones do not.
    for (const snapshot::EntrypointSummary& entry : entrypoints) {
        if (!declared_paths.contains(entry.path)) drift.code_only_entrypoints.push_back(entry);
    }
    return drift;
}

}  // namespace corv::analyzer
