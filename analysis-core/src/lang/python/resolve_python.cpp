/*
 * Turns a Python module name into the path of the file or directory behind it. The source roots
 * are collected first, from the directory layout, pyproject.toml and the caller's extra roots. An
 * absolute import is then tried under each of them in order, while a relative one climbs from the
 * importing file. Both end in the same module lookup, which prefers a package directory to a
 * module file and accepts a directory without an initialiser if Python code lies below it. File
 * system answers go through the context's probes, which remember them during a scan.
 */
#include "lang/python/resolve_python.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <variant>

#include <toml++/toml.h>

#include "common/paths/paths.h"
#include "lang/js/resolve_js.h"
#include "lang/rust/cargo_manifest.h"
#include "platform/stdio.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// Directories deeper than this below the asked one are not looked into: a
// namespace package with its code further down is not worth the cost.
constexpr int kMaxPythonSearchDepth = 16;

// The error_code overload keeps a path that cannot be examined from throwing; it counts as absent.
bool path_exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool is_directory_path(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// A path that cannot be made canonical is kept as given, so the root is not lost.
fs::path canonical_or_joined(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    return error ? path : canonical;
}

// The texts are copies, so they stay valid when the path they came from is moved away.
std::vector<std::string> component_texts(const fs::path& path) {
    std::vector<std::string> texts;
    for (const paths::Component& component : paths::components(path.native())) texts.emplace_back(component.text);
    return texts;
}

// A missing or unreadable pyproject.toml adds nothing. Each step into an absent table yields an
// empty view, so the long key chains need no checks between the steps, and entries of another type
// are passed over.
void add_pyproject_roots(const fs::path& root, std::vector<fs::path>& roots) {
    ManifestResult<toml::table> read = read_toml_file(root / "pyproject.toml");
    const toml::table* document = std::get_if<toml::table>(&read);
    if (document == nullptr) return;
    if (const toml::array* packages = (*document)["tool"]["poetry"]["packages"].as_array()) {
        for (const toml::node& package : *packages) {
            const toml::table* table = package.as_table();
            if (table == nullptr) continue;
            const auto* include = table->get_as<std::string>("include");
            if (include == nullptr) continue;
            const auto* from = table->get_as<std::string>("from");
            // With from = "lib" and include = "shop" the candidate is root/lib/shop; without
            // `from` it is root/shop.
            fs::path candidate = from != nullptr ? root / from->get() / include->get() : root / include->get();
            if (path_exists(candidate)) roots.push_back(canonical_or_joined(candidate));
        }
    }
    if (const toml::array* where = (*document)["tool"]["setuptools"]["packages"]["find"]["where"].as_array()) {
        for (const toml::node& entry : *where) {
            const auto* text = entry.as_string();
            if (text == nullptr) continue;
            fs::path candidate = root / text->get();
            if (path_exists(candidate)) roots.push_back(canonical_or_joined(candidate));
        }
    }
}

// The third value marks a search that was cut short, so that its answer is not remembered as a
// plain no.
enum class PythonContent { yes, no, unknown };

bool has_python_extension(const fs::path& name) {
    std::optional<std::string_view> extension = paths::extension(name.native());
    return extension && (*extension == "py" || *extension == "pyi");
}

// Whether `directory` holds Python code. Links that lead outside `root` are
// not followed; `chain` holds the directories being searched, so a link back
// up the tree ends the search there; below the depth bound the answer is
// unknown. Definite answers are remembered for the whole scan.
PythonContent search_python(const fs::path& directory, const fs::path& root, PathProbes& probes, int depth,
                            std::set<fs::path>& chain) {
    std::optional<fs::path> canonical = probes.canonical(directory);
    if (!canonical || !paths::starts_with(canonical->native(), root.native())) return PythonContent::no;
    // Asked before the depth and chain checks, so a remembered directory gets its definite answer
    // even where a new search would stop.
    if (std::optional<bool> known = probes.recall("python-dir", *canonical)) {
        return *known ? PythonContent::yes : PythonContent::no;
    }
    // The asked directory has depth 0, so levels 0 to 16 are read and level 17 is unknown.
    if (depth > kMaxPythonSearchDepth || chain.contains(*canonical)) return PythonContent::unknown;

    std::error_code error;
    fs::directory_iterator entries(*canonical, error);
    if (error) {
        probes.remember("python-dir", *canonical, false);
        return PythonContent::no;
    }
    // Paired with the erase behind the loop; a return between the two would leave the directory in
    // the chain and make later visits look like a cycle.
    chain.insert(*canonical);
    PythonContent result = PythonContent::no;
    for (auto it = entries; it != fs::directory_iterator() && result != PythonContent::yes; it.increment(error)) {
        if (error) break;
        const fs::path& entry = it->path();
        std::error_code link_error;
        if (it->is_symlink(link_error)) {
            std::optional<fs::path> target = probes.canonical(entry);
            if (!target || !paths::starts_with(target->native(), root.native())) continue;
        }
        EntryKind kind = probes.kind(entry);
        if (kind == EntryKind::file && has_python_extension(entry.filename())) {
            result = PythonContent::yes;
        } else if (kind == EntryKind::directory) {
            // An __init__.py settles the matter without reading the subdirectory.
            if (probes.exists(entry / "__init__.py")) {
                result = PythonContent::yes;
            } else {
                PythonContent below = search_python(entry, root, probes, depth + 1, chain);
                // An unknown stays when later siblings answer no, since Python code may still lie
                // in the part not searched; a yes replaces it and ends the loop.
                if (below != PythonContent::no) result = below;
            }
        }
    }
    chain.erase(*canonical);
    // An unknown depends on where the search began. The same directory asked for directly starts
    // at depth 0 with an empty chain and may get a definite answer, so it must not be stored.
    if (result != PythonContent::unknown) probes.remember("python-dir", *canonical, result == PythonContent::yes);
    return result;
}

}  // namespace

std::vector<fs::path> detect_python_roots(const fs::path& root, const std::vector<std::string>& extra_roots) {
    fs::path r = canonical_or_joined(root);
    std::vector<fs::path> roots{r};
    if (is_directory_path(r / "src")) roots.push_back(canonical_or_joined(r / "src"));

    std::error_code error;
    fs::directory_iterator entries(r, error);
    if (!error) {
        for (auto it = entries; it != fs::directory_iterator(); it.increment(error)) {
            if (error) break;
            std::error_code entry_error;
            if (!it->is_directory(entry_error) || entry_error) continue;
            // One marker is enough, hence the break. With backend/app/__init__.py, backend becomes
            // a root, so `app.models` is looked up as backend/app/models.
            for (const char* marker : {"pyproject.toml", "setup.py", "setup.cfg", "app/__init__.py"}) {
                if (path_exists(it->path() / marker)) {
                    roots.push_back(canonical_or_joined(it->path()));
                    break;
                }
            }
        }
    }

    add_pyproject_roots(r, roots);

    for (const std::string& extra : extra_roots) {
        fs::path candidate = extra.starts_with('/') ? fs::path(extra) : r / extra;
        // A wrong extra root is reported and skipped; the other roots are still used.
        if (!path_exists(candidate)) {
            platform::write_stderr("[corvane][warn] --py-root '" + extra + "' not found under " +
                                   paths::from_native(r) + "; skipping\n");
            continue;
        }
        roots.push_back(canonical_or_joined(candidate));
    }

    std::vector<std::pair<std::vector<std::string>, fs::path>> keyed;
    // std::move is only a cast here: the path is moved inside the pair's constructor, after
    // component_texts has read it.
    for (fs::path& path : roots) keyed.emplace_back(component_texts(path), std::move(path));
    // Comparing by component puts a directory directly before what lies below it: a/b comes before
    // a-b, although "-" sorts before "/" as a byte. std::unique drops only neighbours, so the sort
    // must come first: /p, /p/src, /p/src becomes /p, /p/src.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    keyed.erase(std::unique(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                keyed.end());
    std::vector<fs::path> sorted;
    for (auto& entry : keyed) sorted.push_back(std::move(entry.second));
    return sorted;
}

std::optional<std::string> resolve_python_absolute_import(std::string_view module,
                                                          const std::vector<fs::path>& source_roots,
                                                          const fs::path& root, const ResolverContext& context) {
    std::string module_path(module);
    std::replace(module_path.begin(), module_path.end(), '.', '/');
    for (const fs::path& source_root : source_roots) {
        // The first root with a match wins, so the order of source_roots decides between modules
        // of the same name.
        if (auto found = resolve_python_module(source_root / module_path, root, context)) return found;
    }
    return std::nullopt;
}

std::optional<std::string> resolve_python_relative_import(std::string_view module, const fs::path& importing_file,
                                                          const fs::path& root, const ResolverContext& context) {
    if (!module.starts_with('.')) return std::nullopt;
    std::size_t dots = module.find_first_not_of('.');
    if (dots == std::string_view::npos) dots = module.size();
    std::optional<std::string_view> directory = paths::parent(importing_file.native());
    // The first dot means the importing file's own directory, and each further dot climbs one
    // level. From /p/app/api/x.py, "..utils.io" climbs once to /p/app and looks up
    // /p/app/utils/io.
    for (std::size_t level = 1; level < dots && directory; ++level) directory = paths::parent(*directory);
    // Climbing above the root finds nothing: nothing outside it is probed.
    if (!directory || !paths::starts_with(*directory, root.native())) return std::nullopt;
    std::string rest(module.substr(dots));
    std::replace(rest.begin(), rest.end(), '.', '/');
    // A module of dots alone, as in `from . import x`, names the package directory itself.
    fs::path candidate = rest.empty() ? fs::path(std::string(*directory)) : fs::path(paths::join(*directory, rest));
    return resolve_python_module(std::move(candidate), root, context);
}

std::optional<std::string> resolve_python_module(fs::path candidate, const fs::path& root,
                                                 const ResolverContext& context) {
    // The probes are used without a check, so the context must carry them.
    PathProbes& probes = *context.probes;
    if (probes.is_directory(candidate)) {
        for (const char* init : {"__init__.py", "__init__.pyi", "mod.py"}) {
            fs::path file = candidate / init;
            if (probes.exists(file)) return normalize_resolved_path(file, root, probes);
        }
        // A namespace package has no file to stand for it, so its directory is the result. A
        // directory without Python code falls through, so that a module file of the same name can
        // still be found.
        if (dir_contains_python(candidate, root, probes)) return normalize_resolved_path(candidate, root, probes);
    }
    // Many files import the same modules, and most candidates are no file:
    // all the extensions are tried for nothing, once per scan for each.
    std::string key = context.extensions ? "e" + context.extensions->key : std::string("n");
    // The key holds everything passed to the lookup that can change its result. "e" or "n" tells a
    // set of extensions from none, and the NUL, which no path can contain, keeps neighbouring
    // parts from running together.
    for (const std::string* part : {&context.boundary.native(), &root.native(), &candidate.native()}) {
        key += '\0';
        key += *part;
    }
    return probes.found(key, [&] { return resolve_js_index_file(candidate, root, context); });
}

bool dir_contains_python(const fs::path& directory, const fs::path& root, PathProbes& probes) {
    std::set<fs::path> chain;
    // The search compares canonical paths, so the root must be canonical too, or a root reached
    // through a link would seem to contain nothing.
    fs::path canonical_root = probes.canonical(root).value_or(root);
    return search_python(directory, canonical_root, probes, 0, chain) == PythonContent::yes;
}

}  // namespace corv::analyzer
