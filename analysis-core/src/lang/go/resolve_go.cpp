/*
 * Links the imports of a Go file to files of its own module. For each import it finds the nearest
 * go.mod directory, reads the module path there, maps the import path to a package directory and
 * lists that directory's files. These lookups go through the shared probes under text keys, so
 * work done for one import can serve later ones. resolve_go_imports stores the first listed file
 * as the target; go_package_targets then starts from that target and needs it to be set.
 */
#include "lang/go/resolve_go.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "common/paths/paths.h"
#include "common/text/lines.h"
#include "common/text/split.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "lang/nearest_manifest.h"
#include "support/file_text.h"

namespace corv::lang::go {

namespace fs = std::filesystem;

namespace {

// The package's files, root-relative and joined by "\n" (the probe memo
// holds texts), in name order; empty when it has none.
std::string package_files(const std::string& dir, const fs::path& root) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().native();
        if (!name.ends_with(".go") || name.ends_with("_test.go") || !it->is_regular_file(error)) continue;
        names.push_back(name);
    }
    // Directory iteration has no defined order; sorting makes the first name, which becomes the
    // import's target, the same on every run.
    std::sort(names.begin(), names.end());
    std::string joined;
    const std::optional<std::string_view> below = paths::strip_prefix(dir, root.native());
    for (const std::string& name : names) {
        // Dereferencing `below` relies on dir lying under root. reached_files checks this before
        // calling, and go_package_targets builds its directory from root.
        if (!joined.empty()) joined += '\n';
        joined += text::from_utf8_lossy(paths::join(*below, name));
    }
    return joined;
}

// The files an import path reaches from `importing_dir`, "\n"-joined, or
// nothing.
std::optional<std::string> reached_files(std::string_view import_path, const std::string& importing_dir,
                                         const analyzer::FileAnalysisContext& context) {
    const fs::path& boundary = context.resolver.boundary.empty() ? context.root : context.resolver.boundary;
    analyzer::PathProbes& probes = *context.resolver.probes;
    const std::optional<std::string> module_dir = probes.found("go module dir\n" + importing_dir, [&] {
        std::optional<fs::path> found = analyzer::nearest_manifest_dir(importing_dir, "go.mod", boundary, probes);
        return found ? std::optional<std::string>(found->native()) : std::nullopt;
    });
    if (!module_dir) return std::nullopt;
    const std::optional<std::string> module_path = probes.found("go module path\n" + *module_dir, [&] {
        Result<std::string> go_mod = analyzer::read_file_bytes(paths::join(*module_dir, "go.mod"));
        return go_mod ? go_module_path(*go_mod) : std::nullopt;
    });
    if (!module_path) return std::nullopt;
    const std::optional<std::string> package_dir = go_package_dir(import_path, *module_path, *module_dir);
    // The boundary may differ from the root, so the module found can reach outside it; a package
    // directory there is turned away, because its files could not be written root-relative.
    if (!package_dir || !paths::starts_with(*package_dir, context.root.native()) ||
        !probes.is_directory(fs::path(*package_dir))) {
        return std::nullopt;
    }
    // go_package_targets builds the same key with the same listing. Change the two together, or
    // they could disagree on a package's files.
    std::optional<std::string> files =
        probes.found("go package files\n" + *package_dir, [&] { return package_files(*package_dir, context.root); });
    if (!files || files->empty()) return std::nullopt;
    return files;
}

}  // namespace

std::optional<std::string> go_module_path(std::string_view go_mod) {
    std::optional<std::string> found;
    text::for_each_line(go_mod, [&](std::string_view line, std::size_t) {
        // The callback cannot stop the walk, so later lines are ignored once a path is found: the
        // first module line wins.
        if (found) return;
        std::string_view rest = text::trim(line);
        // The length test protects rest[6]. `module "corp/app" // note` passes, loses its comment
        // and then its quotes, and gives corp/app; "modules x" fails on the "s".
        if (!rest.starts_with("module") || rest.size() == 6 || (rest[6] != ' ' && rest[6] != '\t')) return;
        rest = text::trim(rest.substr(6));
        if (const std::size_t comment = rest.find("//"); comment != std::string_view::npos) {
            rest = text::trim(rest.substr(0, comment));
        }
        if (rest.size() >= 2 && (rest.front() == '"' || rest.front() == '`') && rest.back() == rest.front()) {
            rest = rest.substr(1, rest.size() - 2);
        }
        if (!rest.empty()) found = std::string(rest);
    });
    return found;
}

std::optional<std::string> go_package_dir(std::string_view import_path, std::string_view module_path,
                                          const std::string& module_dir) {
    if (import_path == module_path) return module_dir;
    // The byte after the module path must be "/": with module "corp/app" in /w, "corp/app/store"
    // maps to /w/store, while "corp/apple" belongs to another module.
    if (!import_path.starts_with(module_path) || import_path.size() <= module_path.size() ||
        import_path[module_path.size()] != '/') {
        return std::nullopt;
    }
    const std::string_view below = import_path.substr(module_path.size() + 1);
    // A path within the module never climbs out of it.
    if (!paths::stays_below_base(below)) return std::nullopt;
    return paths::join(module_dir, below);
}

void resolve_go_imports(snapshot::FileAnalysis& record, const fs::path& canonical,
                        const analyzer::FileAnalysisContext& context) {
    const std::optional<std::string_view> importing_dir = paths::parent(canonical.native());
    if (!importing_dir) return;
    const std::string dir(*importing_dir);
    for (snapshot::ImportEntry& entry : record.imports) {
        // Targets set earlier are kept, and an import that reaches no files is left as it was, so
        // running this again does no harm to resolved entries.
        if (entry.resolved_path) continue;
        const std::optional<std::string> files = reached_files(entry.source, dir, context);
        if (!files) continue;
        // With a single file there is no line feed; find returns npos and the whole text is taken.
        entry.resolved_path = std::string(files->substr(0, files->find('\n')));
        entry.resolution = snapshot::ImportResolution::Local;
    }
}

void go_package_targets(const snapshot::ImportEntry& entry, const analyzer::FileAnalysisContext& context,
                        std::vector<std::string>& targets) {
    if (!entry.resolved_path) return;
    const std::optional<std::string_view> below = paths::parent(*entry.resolved_path);
    if (!below) return;
    // The stored target is root-relative, so its parent is joined to the root again to get the
    // directory the listing needs.
    const std::string package_dir = paths::join(context.root.native(), *below);
    const std::optional<std::string> files = context.resolver.probes->found(
        "go package files\n" + package_dir, [&] { return package_files(package_dir, context.root); });
    if (!files) return;
    for (std::string_view file : text::split_lines(*files)) {
        if (file != *entry.resolved_path) targets.emplace_back(file);
    }
}

}  // namespace corv::lang::go
