// The snapshot header and its nested records: resolver settings, manifest
// summaries, entry points and their drift against the manifests. Each record
// has its one description (see describe.h); default member values are what
// the reader gives a missing member.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/describe.h"
#include "snapshot/record_support.h"

namespace corv::snapshot {

// The format version this writer records.
inline constexpr std::string_view schema_version_current = "0.11.0";

// The revision of the analysers whose records this build writes. Bump it
// whenever an analyser's output for an unchanged file changes: a scan reuses
// the records of a snapshot only when they were made by the same revision.
inline constexpr std::uint64_t analysis_revision_current = 1;

// Settings the import resolvers used.
struct ResolverConfig {
    static constexpr std::string_view record_name = "ResolverConfig";
    std::map<std::string, std::vector<std::string>> ts_paths;  // alias -> target patterns
    std::optional<std::string> ts_base_url;
    std::vector<std::string> py_roots;
    std::vector<std::string> rust_crate_roots;
    bool operator==(const ResolverConfig&) const = default;
};
template <class V>
void describe(V& v, ResolverConfig& r) {
    v("ts_paths", r.ts_paths, rules::required);
    v("ts_base_url", r.ts_base_url, rules::nullable);
    v("py_roots", r.py_roots, rules::required);
    v("rust_crate_roots", r.rust_crate_roots, rules::required);
}

// A named entry of a manifest: an export subpath or a bin, and its file.
struct ManifestEntry {
    static constexpr std::string_view record_name = "ManifestEntry";
    std::string key;
    std::string path;
    bool operator==(const ManifestEntry&) const = default;
};
template <class V>
void describe(V& v, ManifestEntry& r) {
    v("key", r.key, rules::required);
    v("path", r.path, rules::required);
}

struct PackageJsonSummary {
    static constexpr std::string_view record_name = "PackageJsonSummary";
    std::optional<std::string> name;
    std::optional<std::string> package_type;  // package.json "type"
    std::optional<std::string> main;
    std::optional<std::string> module;
    std::optional<std::string> types;
    std::vector<ManifestEntry> exports;
    std::vector<ManifestEntry> bin;
    std::vector<std::string> workspaces;
    std::vector<std::string> scripts;
    std::optional<std::string> package_manager;
    bool operator==(const PackageJsonSummary&) const = default;
};
template <class V>
void describe(V& v, PackageJsonSummary& r) {
    v("name", r.name, rules::nullable_trailing);
    v("package_type", r.package_type, rules::nullable_trailing);
    v("main", r.main, rules::nullable_trailing);
    v("module", r.module, rules::nullable_trailing);
    v("types", r.types, rules::nullable_trailing);
    v("exports", r.exports, rules::defaulted);
    v("bin", r.bin, rules::defaulted);
    v("workspaces", r.workspaces, rules::defaulted);
    v("scripts", r.scripts, rules::defaulted);
    v("package_manager", r.package_manager, rules::nullable_trailing);
}

struct CargoBinSummary {
    static constexpr std::string_view record_name = "CargoBinSummary";
    std::string name;
    std::optional<std::string> path;
    bool operator==(const CargoBinSummary&) const = default;
};
template <class V>
void describe(V& v, CargoBinSummary& r) {
    v("name", r.name, rules::defaulted);
    v("path", r.path, rules::nullable_trailing);
}

struct CargoTomlSummary {
    static constexpr std::string_view record_name = "CargoTomlSummary";
    std::optional<std::string> package_name;
    std::vector<std::string> workspace_members;
    std::vector<std::string> workspace_default_members;
    std::optional<std::string> lib_path;
    std::vector<CargoBinSummary> bins;
    std::vector<std::string> features;
    std::vector<std::string> crate_roots;
    bool operator==(const CargoTomlSummary&) const = default;
};
template <class V>
void describe(V& v, CargoTomlSummary& r) {
    v("package_name", r.package_name, rules::nullable_trailing);
    v("workspace_members", r.workspace_members, rules::defaulted);
    v("workspace_default_members", r.workspace_default_members, rules::defaulted);
    v("lib_path", r.lib_path, rules::nullable_trailing);
    v("bins", r.bins, rules::defaulted);
    v("features", r.features, rules::defaulted);
    v("crate_roots", r.crate_roots, rules::defaulted);
}

struct PyProjectSummary {
    static constexpr std::string_view record_name = "PyProjectSummary";
    std::optional<std::string> project_name;
    std::optional<std::string> poetry_name;
    std::vector<std::string> scripts;
    std::vector<std::string> entry_points;
    bool operator==(const PyProjectSummary&) const = default;
};
template <class V>
void describe(V& v, PyProjectSummary& r) {
    v("project_name", r.project_name, rules::nullable_trailing);
    v("poetry_name", r.poetry_name, rules::nullable_trailing);
    v("scripts", r.scripts, rules::defaulted);
    v("entry_points", r.entry_points, rules::defaulted);
}

// The package manifests of one summarised root; absent where the root has
// no such manifest.
struct ManifestSummary {
    static constexpr std::string_view record_name = "ManifestSummary";
    std::string root;
    std::optional<PackageJsonSummary> package_json;
    std::optional<CargoTomlSummary> cargo_toml;
    std::optional<PyProjectSummary> pyproject_toml;
    bool operator==(const ManifestSummary&) const = default;
};
template <class V>
void describe(V& v, ManifestSummary& r) {
    v("root", r.root, rules::defaulted);
    v("package_json", r.package_json, rules::nullable_trailing);
    v("cargo_toml", r.cargo_toml, rules::nullable_trailing);
    v("pyproject_toml", r.pyproject_toml, rules::nullable_trailing);
}

// An entry point found in code: the file and the kinds of entry point in it.
struct EntrypointSummary {
    static constexpr std::string_view record_name = "EntrypointSummary";
    std::string path;
    std::vector<std::string> kinds;
    bool operator==(const EntrypointSummary&) const = default;
};
template <class V>
void describe(V& v, EntrypointSummary& r) {
    v("path", r.path, rules::defaulted);
    v("kinds", r.kinds, rules::defaulted);
}

struct EntrypointDriftItem {
    static constexpr std::string_view record_name = "EntrypointDriftItem";
    std::string source;  // manifest and field, e.g. "package.json:main"
    std::string path;
    std::optional<std::string> note;
    bool operator==(const EntrypointDriftItem&) const = default;
};
template <class V>
void describe(V& v, EntrypointDriftItem& r) {
    v("source", r.source, rules::defaulted);
    v("path", r.path, rules::defaulted);
    v("note", r.note, rules::nullable_trailing);
}

// Differences between the entry points manifests declare and those found.
struct EntrypointDriftSummary {
    static constexpr std::string_view record_name = "EntrypointDriftSummary";
    std::vector<EntrypointDriftItem> declared_missing;
    std::vector<EntrypointDriftItem> declared_without_marker;
    std::vector<EntrypointSummary> code_only_entrypoints;
    std::vector<EntrypointDriftItem> declared_unresolved;
    bool operator==(const EntrypointDriftSummary&) const = default;
};
template <class V>
void describe(V& v, EntrypointDriftSummary& r) {
    v("declared_missing", r.declared_missing, rules::defaulted);
    v("declared_without_marker", r.declared_without_marker, rules::defaulted);
    v("code_only_entrypoints", r.code_only_entrypoints, rules::defaulted);
    v("declared_unresolved", r.declared_unresolved, rules::defaulted);
}

// What a manifest names as a file to run or load, where the manifest
// summaries do not hold it: the entries of the package.json files below a
// root (and what the summary of a root's own leaves out: every condition of
// an export, "typings" beside "types"), and every pyproject.toml's scripts
// and entry points, whose summary keeps only their names.
struct DeclaredEntryPoint {
    static constexpr std::string_view record_name = "DeclaredEntryPoint";
    std::string manifest;  // the manifest's path below its root, '/' separators
    // "bin", "exports", "project.scripts", ...; empty for the index file
    // Node loads from a named package without "main".
    std::string field;
    // As written: a path from the manifest's folder, or a Python object
    // reference ("pkg.cli:main").
    std::string target;
    bool operator==(const DeclaredEntryPoint&) const = default;
};
template <class V>
void describe(V& v, DeclaredEntryPoint& r) {
    v("manifest", r.manifest, rules::required);
    v("field", r.field, rules::required);
    v("target", r.target, rules::required);
}

// The snapshot header.
struct SnapshotMetadata {
    static constexpr std::string_view record_name = "SnapshotMetadata";
    std::string schema_version;
    std::string generated_at;  // UTC timestamp with nine fraction digits, or "unknown"
    std::vector<std::string> roots;
    std::set<std::string> languages;
    std::uint64_t file_count = 0;
    std::uint64_t total_loc = 0;
    std::uint64_t scan_duration_ms = 0;
    std::optional<ResolverConfig> resolver_config;
    std::vector<ManifestSummary> manifest_summary;
    std::vector<EntrypointSummary> entrypoints;
    EntrypointDriftSummary entrypoint_drift;
    std::optional<std::string> git_repo;
    std::optional<std::string> git_owner_repo;
    std::optional<std::string> git_branch;
    std::optional<std::string> git_commit;
    std::optional<std::string> git_scan_id;
    // Left out when empty, so that documents without it read and write as
    // before.
    std::vector<DeclaredEntryPoint> declared_entry_points;
    // Left out when absent, which is what documents of earlier builds give:
    // their records are of no known revision.
    std::optional<std::uint64_t> analysis_revision;
    bool operator==(const SnapshotMetadata&) const = default;
};
template <class V>
void describe(V& v, SnapshotMetadata& r) {
    v("schema_version", r.schema_version, rules::defaulted);
    v("generated_at", r.generated_at, rules::defaulted);
    v("roots", r.roots, rules::defaulted);
    v("languages", r.languages, rules::defaulted);
    v("file_count", r.file_count, rules::defaulted);
    v("total_loc", r.total_loc, rules::defaulted);
    v("scan_duration_ms", r.scan_duration_ms, rules::defaulted_u64);
    v("resolver_config", r.resolver_config, rules::nullable_trailing);
    v("manifest_summary", r.manifest_summary, rules::defaulted);
    v("entrypoints", r.entrypoints, rules::defaulted);
    v("entrypoint_drift", r.entrypoint_drift, rules::defaulted);
    v("git_repo", r.git_repo, rules::nullable_trailing);
    v("git_owner_repo", r.git_owner_repo, rules::nullable_trailing);
    v("git_branch", r.git_branch, rules::nullable_trailing);
    v("git_commit", r.git_commit, rules::nullable_trailing);
    v("git_scan_id", r.git_scan_id, rules::nullable_trailing);
    v("declared_entry_points", r.declared_entry_points,
      Rules{.emit = Emit::omit_when_empty, .absent = Absent::default_value});
    v("analysis_revision", r.analysis_revision,
      Rules{.emit = Emit::omit_when_absent, .absent = Absent::none_trailing, .width = Width::u64});
}

// Whether the snapshot's records were made by this build's analysers, so
// that a scan may take those of unchanged files as they are.
inline bool analysed_by_this_build(const SnapshotMetadata& metadata) {
    return metadata.analysis_revision == analysis_revision_current;
}

}  // namespace corv::snapshot
