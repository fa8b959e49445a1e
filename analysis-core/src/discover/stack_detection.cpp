/*
 * Guesses a project's technologies from marker files and returns scan suggestions.
 * detect_project_stack runs a fixed sequence of rules over one root; each rule that matches adds
 * extensions, ignored directories and usually a label to a shared Detection, and the labels are
 * joined into text at the end. Rules are mostly independent, but some look at what earlier ones
 * left behind, so their order affects the result as well as the order of labels. The file system
 * probes use error codes instead of exceptions, so a path that cannot be examined simply counts as
 * a marker that is absent.
 */
#include "discover/stack_detection.h"

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <span>
#include <sstream>
#include <string_view>
#include <system_error>

#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "support/file_text.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// The error_code overload returns false on failure instead of throwing. Links are followed, so a
// dangling one does not exist here; is_dir and is_file work the same way.
bool entry_exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool is_dir(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool is_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Visits the entries of `dir` in listing order until `visit` answers true;
// an unlistable directory counts as empty, an unreadable entry is skipped.
bool any_entry(const fs::path& dir, const std::function<bool(const fs::directory_entry&)>& visit) {
    std::error_code error;
    fs::directory_iterator it(dir, error);
    if (error) return false;
    for (fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) return false;
        if (visit(*it)) return true;
    }
    return false;
}

// The text after the last "." of a name, unless that dot starts the name.
std::optional<std::string> extension_of(const std::string& name) {
    std::size_t dot = name.rfind('.');
    // "App.vue" gives "vue" and "a.tar.gz" gives "gz", while ".vue" and "Makefile" give nothing. A
    // trailing dot, as in "name.", gives an empty extension rather than none.
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

// Only the file's extension is lower-cased, so `wanted` must be written in lower case: "App.VUE"
// matches "vue".
bool has_extension(const fs::path& path, std::initializer_list<std::string_view> wanted) {
    std::optional<std::string> extension = extension_of(path.filename().string());
    if (!extension) return false;
    const std::string lowered = text::ascii_lower(*extension);
    return std::find(wanted.begin(), wanted.end(), lowered) != wanted.end();
}

bool any_exists(const fs::path& dir, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view name) { return entry_exists(dir / name); });
}

// The immediate subdirectories of apps/ and packages/ (apps first), and
// `root` itself first.
bool root_or_workspace_subdir(const fs::path& root, const std::function<bool(const fs::path&)>& test) {
    // A match at the root ends the search before any directory is listed.
    if (test(root)) return true;
    for (std::string_view group : {"apps", "packages"}) {
        const fs::path dir = root / group;
        if (!is_dir(dir)) continue;
        if (any_entry(dir,
                      [&](const fs::directory_entry& entry) { return is_dir(entry.path()) && test(entry.path()); })) {
            return true;
        }
    }
    return false;
}

// Looks at the direct children of src only: src/App.vue counts, src/components/App.vue does not.
bool src_has_vue_file(const fs::path& dir) {
    const fs::path src = dir / "src";
    if (!entry_exists(src)) return false;
    return any_entry(src, [](const fs::directory_entry& entry) { return has_extension(entry.path(), {"vue"}); });
}

// What a component rule (Svelte, Astro, Vue) adds besides its own
// extension: components import plain modules, which must be scanned too.
constexpr std::array<std::string_view, 8> kJsFamily = {"ts", "tsx", "js", "jsx", "mjs", "cjs", "mts", "cts"};

// Collects the outcome of the rules while they run. Labels stay a list until the end so that later
// rules can query them and repeats can be dropped before they are joined.
struct Detection {
    DetectedStack stack;
    std::vector<std::string> labels;

    // The target is a set, so rules may add overlapping groups freely.
    void add_extensions(std::span<const std::string_view> extensions) {
        for (std::string_view extension : extensions) stack.extensions.emplace(extension);
    }
    // Lets rules pass a braced list. The span only views it during the call, and the names are
    // copied into the set.
    void add_extensions(std::initializer_list<std::string_view> extensions) {
        add_extensions(std::span<const std::string_view>(extensions.begin(), extensions.size()));
    }
    // Adds without looking for repeats; append_once searches the whole list, including names that
    // came in through here.
    void append(std::initializer_list<std::string_view> names) {
        for (std::string_view name : names) stack.ignore_dirs.emplace_back(name);
    }
    void append_once(std::string_view name) {
        if (std::find(stack.ignore_dirs.begin(), stack.ignore_dirs.end(), name) == stack.ignore_dirs.end()) {
            stack.ignore_dirs.emplace_back(name);
        }
    }
    void label(std::string_view name) {
        if (std::find(labels.begin(), labels.end(), name) == labels.end()) labels.emplace_back(name);
    }
    bool has_label(std::string_view name) const {
        return std::find(labels.begin(), labels.end(), name) != labels.end();
    }
};

// Accepts a manifest at the root or exactly one level below, which covers a repository whose crate
// sits in a subdirectory, such as src-tauri/Cargo.toml.
bool has_rust_manifest(const fs::path& root) {
    if (entry_exists(root / "Cargo.toml")) return true;
    return any_entry(root, [](const fs::directory_entry& entry) {
        const std::string name = entry.path().filename().string();
        // Names are checked before the disk, so hidden, output and dependency directories are not
        // probed for a manifest.
        if (name.starts_with('.') || name == "dist" || name == "build" || name == "node_modules") return false;
        return is_dir(entry.path()) && entry_exists(entry.path() / "Cargo.toml");
    });
}

// Evidence is tried from strongest to weakest: an "exports" key decides alone, an entry key such
// as "main" needs the absence of an HTML page, and last comes a packages/ directory holding
// packages. Without a readable, parsable package.json the answer is false, even if packages/
// exists.
bool is_library_package(const fs::path& root) {
    Result<std::string> content = read_file_bytes(root / "package.json");
    if (!content) return false;
    // The final false turns parse exceptions off; malformed JSON comes back as a discarded value,
    // tested next.
    nlohmann::json document = nlohmann::json::parse(*content, nullptr, false);
    if (document.is_discarded()) return false;
    if (document.is_object() && document.contains("exports")) return true;
    const bool names_entry = document.is_object() && (document.contains("main") || document.contains("module") ||
                                                      document.contains("types") || document.contains("typings"));
    // An index.html suggests an application, whose package.json may carry "main" too, so these
    // keys count only without one.
    if (names_entry && !entry_exists(root / "index.html") && !entry_exists(root / "public/index.html")) return true;
    return is_dir(root / "packages") && any_subdir_has_package_json(root / "packages");
}

// Package directories named on the `packages` / `package-dir` lines of
// pyproject.toml; a piece naming a place outside the root is not one.
void add_pyproject_roots(const fs::path& root, std::vector<std::string>& roots) {
    Result<std::string> content = read_file_bytes(root / "pyproject.toml");
    if (!content) return;
    // Lines are examined one at a time without a TOML parser, so values continued on following
    // lines are not read.
    std::istringstream file(std::move(*content));
    std::string line;
    while (std::getline(file, line)) {
        std::string_view trimmed = text::trim(line);
        if (!(trimmed.starts_with("packages") || trimmed.starts_with("package-dir"))) continue;
        std::size_t first = trimmed.find('=');
        if (first == std::string_view::npos) continue;
        std::size_t second = trimmed.find('=', first + 1);
        // The value runs from the first "=" to a second one, or to the end of the line if there is
        // none.
        std::string_view value =
            trimmed.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
        std::size_t start = 0;
        // After a closing delimiter `start` can equal the size; substr accepts that position and
        // yields a final empty piece. For `packages = ["app", "src"]` the non-empty pieces are app
        // and src: app is added if it is a directory, src is passed over.
        while (start <= value.size()) {
            std::size_t cut = value.find_first_of("\"',[]{}", start);
            std::string_view piece =
                text::trim(value.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
            // The cheap text tests come first, and stays_below_base must precede is_dir so that a
            // piece leading outside the root is not probed.
            if (!piece.empty() && piece.find_first_of("=:") == std::string_view::npos && piece != "." &&
                piece != "src" && paths::stays_below_base(piece) && is_dir(root / piece) &&
                std::find(roots.begin(), roots.end(), piece) == roots.end()) {
                roots.emplace_back(piece);
            }
            if (cut == std::string_view::npos) break;
            start = cut + 1;
        }
    }
}

std::vector<std::string> detect_python_source_roots(const fs::path& root) {
    std::vector<std::string> roots;
    // Lib alone is too common a name, so a sibling typical of the CPython source tree is required.
    // It is added first, and a later "Lib" from pyproject.toml is then dropped as a repeat.
    if (is_dir(root / "Lib") && (is_dir(root / "Python") || is_dir(root / "Modules") || is_dir(root / "Include"))) {
        roots.emplace_back("Lib");
    }
    add_pyproject_roots(root, roots);
    return roots;
}

}  // namespace

bool any_subdir_has_package_json(const fs::path& dir) {
    return any_entry(dir, [](const fs::directory_entry& entry) {
        return is_dir(entry.path()) && entry_exists(entry.path() / "package.json");
    });
}

bool has_astro_config(const fs::path& dir) {
    return any_exists(dir, {"astro.config.js", "astro.config.ts", "astro.config.mjs"});
}

bool dir_has_stylesheet(const fs::path& dir) {
    return any_entry(dir, [](const fs::directory_entry& entry) {
        // The is_file test keeps out a directory that happens to be called something like
        // theme.css.
        return is_file(entry.path()) && has_extension(entry.path(), {"css", "scss", "less"});
    });
}

DetectedStack detect_project_stack(const fs::path& root) {
    Detection d;

    if (has_rust_manifest(root)) {
        d.add_extensions({"rs", "toml"});
        d.append({"target"});
        d.label("Rust");
    }
    if (entry_exists(root / "pubspec.yaml")) {
        d.add_extensions({"dart"});
        d.append({".dart_tool", "build", ".packages"});
        d.label("Dart/Flutter");
    }
    // A loose .go file directly in the root is enough when there is no go.mod.
    if (entry_exists(root / "go.mod") ||
        any_entry(root, [](const fs::directory_entry& entry) { return has_extension(entry.path(), {"go"}); })) {
        d.add_extensions({"go"});
        d.append({"vendor"});
        d.label("Go");
    }
    // Often matches together with the Rust rule: with src-tauri/Cargo.toml present the labels
    // begin "Rust + Tauri" and "target" is listed twice.
    if (entry_exists(root / "src-tauri")) {
        d.stack.preset = "tauri";
        d.add_extensions({"rs", "toml", "ts", "tsx", "js", "jsx", "css"});
        d.append({"target", "node_modules", "dist"});
        d.label("Tauri");
    }
    const bool has_tsconfig = entry_exists(root / "tsconfig.json");
    if (has_tsconfig || entry_exists(root / "package.json")) {
        d.add_extensions(kJsFamily);
        d.append_once("node_modules");
        d.append_once("dist");
        // Needs the Tauri rule to have run already: its label stands in for the language label.
        // Otherwise tsconfig.json decides, so a root with both files is labelled TypeScript.
        if (!d.has_label("Tauri")) d.label(has_tsconfig ? "TypeScript" : "JavaScript");
        if (is_library_package(root)) {
            d.stack.library_mode = true;
            d.label("Library");
        }
    }
    if (any_exists(root, {"vite.config.js", "vite.config.ts", "vite.config.mjs"})) {
        d.append_once("dist");
        d.append({"build"});
        d.label("Vite");
    }
    if (root_or_workspace_subdir(root, [](const fs::path& dir) {
            return any_exists(dir, {"svelte.config.js", "svelte.config.ts"});
        })) {
        d.add_extensions({"svelte"});
        // Added again because the config may sit in apps/ or packages/ under a root that has
        // neither package.json nor tsconfig.json.
        d.add_extensions(kJsFamily);
        d.append({".svelte-kit"});
        d.label("SvelteKit");
    }
    if (root_or_workspace_subdir(root, has_astro_config)) {
        d.add_extensions({"astro"});
        d.add_extensions(kJsFamily);
        d.label("Astro");
    }
    bool vue = any_exists(root, {"vue.config.js", "vue.config.ts"}) || src_has_vue_file(root);
    // Searches packages-private as well, which root_or_workspace_subdir does not visit, and stops
    // at the first group with a match.
    for (std::string_view group : {"packages", "packages-private", "apps"}) {
        if (vue) break;
        const fs::path dir = root / group;
        if (!is_dir(dir)) continue;
        vue = any_entry(dir, [](const fs::directory_entry& entry) {
            return is_dir(entry.path()) && src_has_vue_file(entry.path());
        });
    }
    if (vue) {
        d.add_extensions({"vue"});
        d.add_extensions(kJsFamily);
        d.label("Vue");
    }
    if (any_exists(root, {"pyproject.toml", "setup.py"})) {
        d.add_extensions({"py"});
        d.append({".venv", "venv", "__pycache__", ".pytest_cache", ".mypy_cache", ".ruff_cache", "*.egg-info", ".eggs",
                  "dist", "build", ".tox", ".fastembed_cache", ".cache", "logs", "packaging", ".uv"});
        d.label("Python");
        d.stack.python_roots = detect_python_source_roots(root);
    }
    bool styles = any_exists(root, {"main.css", "main.scss", "main.less"});
    // Each directory is checked for direct children only, and the search ends once a stylesheet is
    // found.
    for (std::string_view dir : {"styles", "style", "css", "assets", "public", "static", "src"}) {
        if (styles) break;
        if (is_dir(root / dir)) styles = dir_has_stylesheet(root / dir);
    }
    if (styles) {
        d.add_extensions({"css", "scss", "less"});
        d.label("Styles");
    }
    // These general names only extend a list that some rule has started. A root matching nothing
    // but Styles, which adds no directories, keeps an empty list.
    if (!d.stack.ignore_dirs.empty()) {
        for (std::string_view name : {"e2e", "scripts", "mobile", "__mocks__", "__fixtures__"}) d.append_once(name);
    }
    // The separator goes before each label but the first: Go and Python become "Go + Python". With
    // no labels, both strings stay empty.
    for (std::size_t i = 0; i < d.labels.size(); ++i) d.stack.labels += (i ? " + " : "") + d.labels[i];
    if (!d.labels.empty()) d.stack.summary = "Detected: " + d.stack.labels;
    // A member of a local object is not moved implicitly on return; without std::move the whole
    // stack would be copied.
    return std::move(d.stack);
}

}  // namespace corv::analyzer
