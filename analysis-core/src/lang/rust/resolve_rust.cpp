/*
 * Turns the module paths of a file's imports and re-exports into files of the scanned root by
 * probing which candidates exist. The entry point finds the source directory of the file's crate
 * and hands each open entry to the import resolver, which picks a base directory from the path's
 * prefix and walks down from there segment by segment. Module declarations take a way of their
 * own, starting at the importing file, and names of workspace crates lead to those crates'
 * directories. Existence checks go through the one PathProbes object passed along, and a hit is
 * returned in the form normalize_resolved_path gives it.
 */
#include "lang/rust/resolve_rust.h"

#include <vector>

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "lang/js/resolve_js.h"
#include "lang/rust/cargo_manifest.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// Rust lets a module `net` live in `net.rs` or in `net/mod.rs`; this and the next function build
// the two candidates.
fs::path file_form(const fs::path& dir, std::string_view segment) {
    return dir / (std::string(segment) + ".rs");
}

fs::path directory_form(const fs::path& dir, std::string_view segment) { return dir / std::string(segment) / "mod.rs"; }

// Gives at least one segment: text without "::" comes back whole, and empty text as one empty
// segment. `a::b` gives `a` and `b`.
std::vector<std::string_view> split_segments(std::string_view text) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    while (true) {
        std::size_t separator = text.find("::", start);
        if (separator == std::string_view::npos) {
            segments.push_back(text.substr(start));
            return segments;
        }
        segments.push_back(text.substr(start, separator - start));
        start = separator + 2;
    }
}

// The file name as UTF-8 text, or nothing when the path ends in no name.
std::optional<std::string> file_name_text(const fs::path& file) {
    std::optional<std::string_view> name = paths::file_name(file.native());
    if (!name || !text::is_valid_utf8(*name)) return std::nullopt;
    return std::string(*name);
}

// The name up to its last "." (the whole name when it has none, or only a
// leading one).
std::string_view stem_of(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return name;
    return name.substr(0, dot);
}

// Nothing when the path has no parent, which callers must tell apart from a real directory.
std::optional<fs::path> parent_of(const fs::path& path) {
    std::optional<std::string_view> parent = paths::parent(path.native());
    if (!parent) return std::nullopt;
    return fs::path(std::string(*parent));
}

// `rest` is a module name, or "path:" followed by the file a path attribute gives. `mod client;`
// in `src/net.rs` tries `src/net/client.rs`, `src/net/client/mod.rs`, `src/client.rs` and
// `src/client/mod.rs`, in that order, and the first that exists wins.
std::optional<std::string> resolve_module_declaration(std::string_view rest, const fs::path& importing_file,
                                                      const fs::path& root, PathProbes& probes) {
    std::optional<std::string> name = file_name_text(importing_file);
    std::optional<fs::path> parent_dir = parent_of(importing_file);
    if (!name || !parent_dir) return std::nullopt;
    const fs::path& parent = *parent_dir;
    // Files with these names keep their child modules in their own directory, while another file
    // keeps them in a directory named after its stem. For these three, the last two candidates
    // below repeat the first two.
    bool owns_directory = *name == "mod.rs" || *name == "lib.rs" || *name == "main.rs";
    fs::path module_base = owns_directory ? parent : parent / std::string(stem_of(*name));
    // An explicit path is taken from the directory of the importing file, not from `module_base`.
    // When that file is missing the declaration stays unresolved; the lookup by name is not tried.
    if (rest.size() >= 5 && rest.starts_with("path:")) {
        fs::path candidate = parent / std::string(rest.substr(5));
        if (!probes.exists(candidate)) return std::nullopt;
        return normalize_resolved_path(candidate, root, probes);
    }
    for (const fs::path& candidate : {file_form(module_base, rest), directory_form(module_base, rest),
                                      file_form(parent, rest), directory_form(parent, rest)}) {
        if (probes.exists(candidate)) return normalize_resolved_path(candidate, root, probes);
    }
    return std::nullopt;
}

// `crate_name::rest` of another crate of the root: the rest below that
// crate's source root, else its library file.
std::optional<std::string> resolve_in_workspace_crate(std::string_view import_text, const fs::path& root,
                                                      PathProbes& probes, std::span<const WorkspaceCrate> crates) {
    const std::size_t separator = import_text.find("::");
    // Without a "::" the separator is `npos`, and `substr` then gives the whole text as the crate
    // name.
    const WorkspaceCrate* crate = workspace_crate_named(crates, import_text.substr(0, separator));
    if (crate == nullptr) return std::nullopt;
    std::optional<fs::path> found;
    if (separator != std::string_view::npos) {
        found = resolve_rust_module_path(import_text.substr(separator + 2), crate->source_root, probes);
    }
    // `found` is empty for a bare crate name and also when the rest names no module file.
    // `util::Error` thus leads to the library file of `util` when its source root has no module
    // `Error`.
    return normalize_resolved_path(found.value_or(crate->library_file), root, probes);
}

}  // namespace

std::optional<fs::path> resolve_rust_module_path(std::string_view module_path, const fs::path& base,
                                                 PathProbes& probes) {
    // The deepest module the path names: `net::http::client::X` is
    // `net/http/client.rs` when it exists, `net.rs` only when nothing below
    // it does. A folder without a module file of its own is passed through.
    std::optional<fs::path> deepest;
    fs::path current = base;
    // For `net::client::Get` below `src`, with `src/net.rs` and `src/net/client.rs` present,
    // `deepest` is first `net.rs` and then `net/client.rs`. `src/net/client` is no directory, so
    // the walk stops before it probes for `Get`.
    for (std::string_view segment : split_segments(module_path)) {
        fs::path as_file = file_form(current, segment);
        fs::path as_module = directory_form(current, segment);
        // When both forms exist, the plain file wins over `mod.rs`.
        if (probes.exists(as_file)) {
            deepest = std::move(as_file);
        } else if (probes.exists(as_module)) {
            deepest = std::move(as_module);
        }
        current /= std::string(segment);
        // Nothing can exist below a missing directory, so the remaining segments need no probes.
        // They are often item names and not modules.
        if (!probes.is_directory(current)) break;
    }
    return deepest;
}

// The tests go from the most specific prefix to the plain path, and each `substr` cuts exactly the
// prefix just tested. An empty result means that no file was found, which is the normal outcome
// for a library from outside the workspace.
std::optional<std::string> resolve_rust_import(std::string_view import_text, const fs::path& importing_file,
                                               const fs::path& crate_source_dir, const fs::path& root,
                                               PathProbes& probes, std::span<const WorkspaceCrate> crates) {
    // Has to come before the other tests, because the "mod::" mark contains a "::" and would
    // otherwise be walked as a module path.
    if (import_text.starts_with("mod::")) {
        return resolve_module_declaration(import_text.substr(5), importing_file, root, probes);
    }
    // The standard library crates have no file under the root, so they are answered without a
    // probe.
    if (import_text.starts_with("std::") || import_text.starts_with("core::") || import_text.starts_with("alloc::")) {
        return std::nullopt;
    }
    // A single name is looked up only as a workspace crate, never as a module of the importing
    // crate.
    if (import_text.find("::") == std::string_view::npos) return resolve_in_workspace_crate(import_text, root, probes, crates);

    std::optional<fs::path> found;
    if (import_text.starts_with("crate::")) {
        found = resolve_rust_module_path(import_text.substr(7), crate_source_dir, probes);
    } else if (import_text.starts_with("super::")) {
        std::optional<fs::path> directory = parent_of(importing_file);
        std::optional<fs::path> base = directory ? parent_of(*directory) : std::nullopt;
        if (!base) return std::nullopt;
        found = resolve_rust_module_path(import_text.substr(7), *base, probes);
    } else if (import_text.starts_with("self::")) {
        std::optional<std::string> name = file_name_text(importing_file);
        if (!name) return std::nullopt;
        fs::path directory = parent_of(importing_file).value_or(fs::path());
        fs::path base = *name == "mod.rs" ? directory : directory / std::string(stem_of(*name));
        found = resolve_rust_module_path(import_text.substr(6), base, probes);
    } else {
        // The importing crate's own modules are tried first, so a local module wins over a
        // workspace crate of the same name.
        found = resolve_rust_module_path(import_text, crate_source_dir, probes);
        if (!found) return resolve_in_workspace_crate(import_text, root, probes, crates);
    }
    if (!found) return std::nullopt;
    return normalize_resolved_path(*found, root, probes);
}

void resolve_rust_open_imports(snapshot::FileAnalysis& record, const fs::path& canonical,
                               const FileAnalysisContext& context) {
    // The context must carry a probes object, since the pointer is used without a check.
    PathProbes& probes = *context.resolver.probes;
    std::optional<fs::path> crate_dir = rust_crate_source_root(canonical, probes);
    // Without a crate source directory the whole record stays as it is, module declarations
    // included.
    if (!crate_dir) return;
    for (snapshot::ImportEntry& entry : record.imports) {
        // Keeps a path that is already set, so only open entries cost a lookup.
        if (entry.resolved_path) continue;
        entry.resolved_path =
            resolve_rust_import(entry.source, canonical, *crate_dir, context.root, probes, context.rust_crates);
        // A path into the file's own inline modules imports no other file.
        if (entry.resolved_path == record.path) entry.resolved_path.reset();
    }
    for (snapshot::ReexportEntry& entry : record.reexports) {
        if (!entry.resolved) {
            entry.resolved =
                resolve_rust_import(entry.source, canonical, *crate_dir, context.root, probes, context.rust_crates);
        }
    }
}

}  // namespace corv::analyzer
