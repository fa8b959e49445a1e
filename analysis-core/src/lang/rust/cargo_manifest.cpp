/*
 * Reads Cargo manifests into lists of build targets, for one crate or for the members of a
 * workspace, and finds the manifest or source root that a Rust file belongs to. Both readers
 * locate the manifest, then load it through the same checked TOML step; the workspace reader calls
 * the crate reader for each member. A result that holds a string is an error message. The two
 * upward searches go through the shared probes instead, and look only for the presence of a
 * manifest, not at its contents.
 */
#include "lang/rust/cargo_manifest.h"

#include <system_error>

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "support/file_text.h"
#include "support/toml_admission.h"
#include "common/toml/toml_bounds.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// A path that cannot be examined counts as absent; the error-code overload keeps a file-system
// error from throwing.
bool path_exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Rust crate names cannot hold hyphens, so package "my-app" has the default library name "my_app".
// Binary names and names written in the manifest keep theirs.
std::string replace_hyphens(std::string name) {
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

struct Manifest {
    fs::path path;
    fs::path package_dir;
};

// Takes a directory or the manifest itself: "/w/app" and "/w/app/Cargo.toml" give the same result.
// A bare "Cargo.toml" is refused, as it has no parent path to serve as the package directory.
ManifestResult<Manifest> locate_manifest(const fs::path& path) {
    fs::path manifest = path.filename() == "Cargo.toml" ? path : path / "Cargo.toml";
    if (!manifest.has_parent_path() || manifest.parent_path() == manifest) {
        return "manifest has no parent: " + paths::from_native(manifest);
    }
    return Manifest{manifest, manifest.parent_path()};
}

// A missing key and a value of another type look the same to callers, which then use their
// default.
std::optional<std::string> string_at(const toml::table& table, std::string_view key) {
    if (const auto* value = table.get_as<std::string>(key)) return value->get();
    return std::nullopt;
}

snapshot::CargoTarget make_target(std::string name, snapshot::CargoTargetKind kind, fs::path path,
                                  const fs::path& package_dir) {
    return snapshot::CargoTarget{std::move(name), kind, std::move(path), package_dir};
}

struct TargetArray {
    std::string_view key;
    snapshot::CargoTargetKind kind;
    std::string_view default_dir;  // empty for "bin", whose default is one file
};

// The order here is the order in which declared targets enter the crate's list, after the library.
constexpr TargetArray kTargetArrays[] = {
    {"bin", snapshot::CargoTargetKind::bin, ""},
    {"example", snapshot::CargoTargetKind::example, "examples"},
    {"bench", snapshot::CargoTargetKind::bench, "benches"},
    {"test", snapshot::CargoTargetKind::test, "tests"},
};

// Turns each table under one key into a target, without checking that its file exists. An
// [[example]] named "demo" with no path gives "examples/demo.rs"; an entry without a name takes
// the package's.
void collect_target_array(const toml::table& manifest, const TargetArray& array, const std::string& package_name,
                          const fs::path& package_dir, std::vector<snapshot::CargoTarget>& targets) {
    const toml::array* items = manifest.get_as<toml::array>(array.key);
    if (items == nullptr) return;
    for (const toml::node& item : *items) {
        const toml::table* table = item.as_table();
        if (table == nullptr) continue;
        std::string name = string_at(*table, "name").value_or(package_name);
        fs::path path;
        if (std::optional<std::string> explicit_path = string_at(*table, "path")) {
            path = package_dir / *explicit_path;
        } else if (array.default_dir.empty()) {
            path = package_dir / "src/main.rs";
        } else {
            path = package_dir / array.default_dir / (name + ".rs");
        }
        // `name` may be moved only now, since the default path above is built from it.
        targets.push_back(make_target(std::move(name), array.kind, std::move(path), package_dir));
    }
}

// A member pattern with "*": the directory before it and a name suffix after
// it; every subdirectory of that directory with a manifest and that suffix.
void match_member_glob_entry(const fs::path& workspace_dir, std::string_view member, std::vector<fs::path>& members) {
    std::size_t star = member.find('*');
    std::string_view prefix = member.substr(0, star);
    std::string_view suffix = member.substr(star + 1);
    while (prefix.ends_with('/')) prefix.remove_suffix(1);
    while (suffix.starts_with('/')) suffix.remove_prefix(1);
    std::error_code error;
    fs::directory_iterator entries(workspace_dir / std::string(prefix), error);
    // A directory that cannot be opened adds no members and is not an error.
    if (error) return;
    for (auto it = entries; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        // Kept apart from the loop's own error, so that one unreadable entry is skipped without
        // ending the walk.
        std::error_code entry_error;
        if (!it->is_directory(entry_error) || entry_error) continue;
        if (!path_exists(it->path() / "Cargo.toml")) continue;
        if (!it->path().filename().string().ends_with(suffix)) continue;
        members.push_back(it->path());
    }
}

}  // namespace

// Checks the text in stages, encoding and admission before the parser sees it. Each failure
// becomes a message that starts with the path.
ManifestResult<toml::table> read_toml_file(const fs::path& path) {
    Result<std::string> text = read_file_bytes(path);
    if (!text) return paths::from_native(path) + ": " + render_display(text.error());
    if (!text::is_valid_utf8(*text)) return paths::from_native(path) + ": stream did not contain valid UTF-8";
    if (!fs_utils::admit_toml_text(*text, paths::from_native(path))) {
        // The dereference needs a refusal to exist whenever admission says no, so the two checks
        // must agree.
        return paths::from_native(path) + ": not read: " + *toml_bounds::refusal(*text);
    }
    // The parser reports bad syntax by throwing; catching it here lets callers deal with result
    // values alone.
    try {
        return toml::parse(*text, path.native());
    } catch (const toml::parse_error& error) {
        return paths::from_native(path) + ": " + std::string(error.description());
    }
}

// Collects the library, then the declared arrays, then an implied binary. Package "my-app" with
// both "src/lib.rs" and "src/main.rs" and no target tables gives library "my_app" and binary
// "my-app".
ManifestResult<CrateTargets> read_cargo_targets(const fs::path& path) {
    ManifestResult<Manifest> located = locate_manifest(path);
    if (auto* error = std::get_if<std::string>(&located)) return *error;
    const Manifest& manifest_path = std::get<Manifest>(located);
    ManifestResult<toml::table> read = read_toml_file(manifest_path.path);
    if (auto* error = std::get_if<std::string>(&read)) return *error;
    const toml::table& manifest = std::get<toml::table>(read);
    const fs::path& dir = manifest_path.package_dir;

    CrateTargets crate;
    std::optional<std::string> declared_name;
    if (const toml::table* package = manifest.get_as<toml::table>("package")) declared_name = string_at(*package, "name");
    if (declared_name) {
        crate.package_name = *declared_name;
    } else {
        fs::path last = dir.filename();
        // Without a declared name the directory's is used, "/w/tool" giving "tool"; "crate" stands
        // in when that is empty or not UTF-8.
        crate.package_name = (last.empty() || !text::is_valid_utf8(last.native())) ? "crate" : last.string();
    }

    // A [lib] table is enough to add the target, whether or not its file exists. Without the
    // table, only an existing "src/lib.rs" implies one.
    if (const toml::table* lib = manifest.get_as<toml::table>("lib")) {
        std::string name = string_at(*lib, "name").value_or(replace_hyphens(crate.package_name));
        fs::path path_in = string_at(*lib, "path") ? dir / *string_at(*lib, "path") : dir / "src/lib.rs";
        crate.targets.push_back(make_target(std::move(name), snapshot::CargoTargetKind::lib, path_in, dir));
    } else if (path_exists(dir / "src/lib.rs")) {
        crate.targets.push_back(
            make_target(replace_hyphens(crate.package_name), snapshot::CargoTargetKind::lib, dir / "src/lib.rs", dir));
    }
    for (const TargetArray& array : kTargetArrays) {
        collect_target_array(manifest, array, crate.package_name, dir, crate.targets);
    }
    // Has to follow the arrays: any declared binary suppresses the implied "src/main.rs", which
    // could otherwise be listed twice.
    bool has_bin = false;
    for (const snapshot::CargoTarget& target : crate.targets) has_bin = has_bin || target.kind == snapshot::CargoTargetKind::bin;
    if (!has_bin && path_exists(dir / "src/main.rs")) {
        crate.targets.push_back(make_target(crate.package_name, snapshot::CargoTargetKind::bin, dir / "src/main.rs", dir));
    }
    return crate;
}

ManifestResult<std::vector<CrateTargets>> read_cargo_manifest(const fs::path& path) {
    ManifestResult<Manifest> located = locate_manifest(path);
    if (auto* error = std::get_if<std::string>(&located)) return *error;
    const Manifest& manifest_path = std::get<Manifest>(located);
    ManifestResult<toml::table> read = read_toml_file(manifest_path.path);
    if (auto* error = std::get_if<std::string>(&read)) return *error;
    const toml::table& manifest = std::get<toml::table>(read);
    const toml::table* workspace = manifest.get_as<toml::table>("workspace");
    // An error, unlike a workspace without members, which succeeds with an empty list.
    if (workspace == nullptr) return "not a workspace manifest: " + paths::from_native(manifest_path.path);

    std::vector<fs::path> members;
    if (const toml::array* listed = workspace->get_as<toml::array>("members")) {
        for (const toml::node& member : *listed) {
            const auto* text = member.as_string();
            if (text == nullptr) continue;
            const std::string& value = text->get();
            // A plain member is taken as written; whether it has a manifest is settled in the loop
            // below.
            if (value.find('*') == std::string::npos) {
                members.push_back(manifest_path.package_dir / value);
            } else {
                match_member_glob_entry(manifest_path.package_dir, value, members);
            }
        }
    }
    std::vector<CrateTargets> crates;
    for (const fs::path& member : members) {
        if (!path_exists(member / "Cargo.toml")) continue;
        ManifestResult<CrateTargets> targets = read_cargo_targets(member / "Cargo.toml");
        // A member whose manifest cannot be read is left out, so one broken crate does not lose
        // the others.
        if (auto* crate = std::get_if<CrateTargets>(&targets)) crates.push_back(std::move(*crate));
    }
    return crates;
}

// Climbs from the file's directory, or from the path itself when it is not a file, and returns the
// nearest manifest. `file` should be canonical: `stop` is, and the climb ends at the root only if
// the two paths agree.
std::optional<fs::path> find_owning_cargo_manifest(const fs::path& file, const fs::path& root, PathProbes& probes) {
    fs::path dir;
    if (probes.kind(file) == EntryKind::file) {
        std::optional<std::string_view> parent = paths::parent(file.native());
        if (!parent) return std::nullopt;
        dir = fs::path(std::string(*parent));
    } else {
        dir = file;
    }
    fs::path stop = probes.canonical(root).value_or(root);
    while (true) {
        if (probes.exists(dir / "Cargo.toml")) return dir / "Cargo.toml";
        // Tested after the probe, so a manifest in the root itself still counts.
        if (paths::components(dir.native()) == paths::components(stop.native())) return std::nullopt;
        std::optional<std::string_view> parent = paths::parent(dir.native());
        if (!parent) return std::nullopt;
        dir = fs::path(std::string(*parent));
    }
}

// Has no root limit: it climbs until a manifest turns up or no parent is left. For
// "/w/app/src/a/b.rs" with a manifest in "/w/app" it returns "/w/app/src", or "/w/app" if there
// were no "src" directory.
std::optional<fs::path> rust_crate_source_root(const fs::path& file, PathProbes& probes) {
    std::optional<std::string_view> parent = paths::parent(file.native());
    if (!parent) return std::nullopt;
    fs::path dir{std::string(*parent)};
    while (!probes.exists(dir / "Cargo.toml")) {
        parent = paths::parent(dir.native());
        if (!parent) return std::nullopt;
        dir = fs::path(std::string(*parent));
    }
    if (probes.is_directory(dir / "src")) return dir / "src";
    return dir;
}

}  // namespace corv::analyzer
