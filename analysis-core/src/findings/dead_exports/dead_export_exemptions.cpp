#include "findings/dead_exports/dead_export_exemptions.h"

#include <array>
#include <initializer_list>
#include <set>
#include <utility>

#include "common/paths/paths.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "support/project_files.h"
#include "platform/stdio.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

using text::contains;
using text::contains_any;
using text::ends_with_any;
using text::starts_with_any;

bool is_js_family(std::string_view language) { return language == "ts" || language == "js"; }

std::string with_forward_slashes(std::string_view path) {
    std::string result(path);
    for (char& c : result) {
        if (c == '\\') c = '/';
    }
    return result;
}

// Whether the path holds one of the folder segments, each written "/name/".
// Recorded paths are relative to their root, so a folder at the root begins
// the path ("playground/app/main.ts") and is a segment too. The path is read
// once, folder by folder: a segment is there when the rest of the path from
// a folder's start opens with it (without its first "/").
bool has_folder_segment(std::string_view path, std::initializer_list<std::string_view> segments) {
    for (std::size_t start = 0; start < path.size();) {
        const std::string_view rest = path.substr(start);
        for (const std::string_view segment : segments) {
            if (rest.starts_with(segment.substr(1))) return true;
        }
        const std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) return false;
        start = slash + 1;
    }
    return false;
}

bool is_upper_snake_name(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// F14: many SCREAMING_CASE constants and hardly anything else.
bool is_rust_constant_module(const snapshot::FileAnalysis& file) {
    if (file.language != "rs") return false;
    std::size_t consts = 0, others = 0, upper = 0;
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        if (symbol.kind == "const") {
            ++consts;
            if (is_upper_snake_name(symbol.name)) ++upper;
        } else {
            ++others;
        }
    }
    return consts > 7 && others < 3 && 4 * upper >= 3 * consts;
}

bool is_python_package_exemption(const snapshot::FileAnalysis& file, const snapshot::ExportSymbol& symbol,
                                 const ExemptionContext& context) {
    const std::string_view name = symbol.name;
    const std::string_view kind = symbol.kind;
    if (name == "__version__" || name == "WorkerSettings") return true;
    if (kind == "def" && contains(file.path, "conftest")) return true;
    if (is_stdlib_public_name(file, name)) return true;
    if (context.python_package_found && (listed_in_dunder_all(file.exports, name) || is_dunder_name(name))) {
        return true;
    }
    if (kind == "class" && name.ends_with("Mixin")) return true;
    const std::size_t length = text::char_count(name);
    return (kind == "def" && length > 4 && name.starts_with("test_")) ||
           (kind == "class" && length > 3 && name.starts_with("Test"));
}

bool is_js_convention_exemption(std::string_view path, std::string_view name) {
    if (!ends_with_any(path, {".ts", ".js", ".tsx", ".jsx", ".mjs", ".cjs"})) return false;
    if (name == "jsx" || name == "jsxs" || name == "jsxDEV" || name == "Fragment" || name == "Component" ||
        name == "VoidComponent" || contains(path, "jsx-runtime")) {
        return true;
    }
    if (name == "load" || name == "start" || name == "enhance" || name == "PageLoad" || name == "LayoutLoad" ||
        name == "resolveRoute" || contains(path, "sveltekit") || contains(path, "app/navigation")) {
        return true;
    }
    const bool extension_entry =
        ends_with_any(path, {"/extension.ts", "/extension.tsx", "/extension.js", "/extension.jsx", "/extension.mjs",
                             "/extension.cjs"}) ||
        path == "extension.ts" || path == "extension.js";
    return extension_entry && (name == "activate" || name == "deactivate");
}

}  // namespace

std::optional<glob::GlobSet> build_library_example_globs(const DeadFilterConfig& config) {
    if (!config.library_mode || config.library_example_globs.empty()) return std::nullopt;
    std::vector<glob::Glob> globs;
    for (const std::string& entry : config.library_example_globs) {
        Result<glob::Glob> compiled = glob::compile_glob(entry);
        if (!compiled) {
            platform::write_stderr("[corvane][warn] invalid library_example_glob '" + entry +
                                   "': " + compiled.error().message + "\n");
            continue;
        }
        globs.push_back(std::move(*compiled));
    }
    Result<glob::GlobSet> set = glob::GlobSet::build(globs);
    if (!set) return std::nullopt;
    return std::move(*set);
}

bool add_dead_ok_glob(std::vector<glob::Glob>& globs, std::string_view pattern) {
    std::string normalized = with_forward_slashes(pattern);
    if (normalized.starts_with("./")) normalized.erase(0, 2);
    if (normalized.empty()) return false;
    if (normalized.starts_with("/")) normalized.erase(0, 1);
    if (normalized.empty()) return false;
    Result<glob::Glob> compiled = glob::compile_glob(normalized);
    if (!compiled) {
        platform::write_stderr("[corvane][warn] invalid dead-ok glob '" + normalized +
                               "': " + compiled.error().message + "\n");
        return false;
    }
    globs.push_back(std::move(*compiled));
    return true;
}

std::optional<glob::GlobSet> build_dead_ok_globs(const std::vector<std::string>& entries) {
    std::vector<glob::Glob> globs;
    for (const std::string& entry : entries) {
        const std::string_view trimmed = text::trim(entry);
        if (trimmed.empty()) continue;
        if (trimmed.size() > 1 && trimmed.ends_with("/")) {
            const std::string_view directory = trimmed.substr(0, trimmed.size() - 1);
            add_dead_ok_glob(globs, directory);
            add_dead_ok_glob(globs, std::string(directory) + "/**");
        } else {
            add_dead_ok_glob(globs, trimmed);
        }
    }
    if (globs.empty()) return std::nullopt;
    Result<glob::GlobSet> set = glob::GlobSet::build(globs);
    if (!set) return std::nullopt;
    return std::move(*set);
}

bool outside_globs(const glob::GlobSet& set, std::string_view path) {
    return !set.matches(path) && !set.matches(text::ascii_lower(path));
}

bool detect_python_package(const std::vector<snapshot::FileAnalysis>& files,
                           const std::vector<fs::path>& recorded_roots) {
    static constexpr std::array<std::string_view, 3> markers = {"setup.py", "pyproject.toml", "setup.cfg"};
    std::set<std::pair<const fs::path*, std::string>> examined;
    for (const snapshot::FileAnalysis& file : files) {
        if (!std::string_view(file.path).ends_with(".py")) continue;
        const fs::path* root = recorded_root_of(recorded_roots, file.path);
        if (root == nullptr) return false;
        std::optional<std::string_view> ancestor = std::string_view(file.path);
        while (ancestor) {
            if (examined.emplace(root, std::string(*ancestor)).second) {
                const fs::path directory = paths::to_native(*ancestor);
                for (std::string_view marker : markers) {
                    if (project_entry_exists(*root, directory / marker, false)) return true;
                }
                if (project_entry_exists(*root, directory / "Lib", true)) return true;
            }
            if (ancestor->empty()) break;
            ancestor = paths::parent(*ancestor);
            if (!ancestor) ancestor = std::string_view();
        }
    }
    return false;
}

bool has_derive_marker(std::string_view lowered_text) {
    return contains(lowered_text, "derive(") &&
           contains_any(lowered_text, {"serialize", "deserialize", "parser", "args", "valueenum", "subcommand",
                                       "fromargmatches"});
}

bool is_exempt_file(const snapshot::FileAnalysis& file, const ExemptionContext& context) {
    const std::string_view path = file.path;
    const std::string lower = text::ascii_lower(path);
    const std::string_view language = file.language;
    const DeadFilterConfig& config = context.config;
    // F1
    if (language == "go") return true;
    if (is_js_family(language) && contains_any(lower, {"jsx-runtime", "jsx_runtime", "jsx-dev-runtime"})) return true;
    // F2
    if (file.is_test && !config.with_tests) return true;
    // F3
    if (path.ends_with("generated_plugin_registrant.dart") || contains(path, "/generated_plugin_registrant.dart")) {
        return true;
    }
    // F4
    if (!config.with_tests &&
        (contains_any(lower, {"stories", "__tests__", "__mocks__", "__fixtures__"}) ||
         has_folder_segment(lower, {"/cypress/", "/e2e/", "/playwright/", "/test/", "/tests/", "/spec/"}))) {
        return true;
    }
    // F5. Root-level "examples/", "example/" and "demo/" are library examples
    // (F6): outside library mode they are examined.
    if (contains_any(lower, {"/examples/", "/example/", "/demo/"}) ||
        has_folder_segment(lower, {"/samples/", "/sample/", "/demos/", "/playground/", "/showcase/"})) {
        return true;
    }
    // F6
    if (config.library_mode) {
        if (context.library_examples &&
            (context.library_examples->matches(path) || context.library_examples->matches(lower))) {
            return true;
        }
        if (contains_any(lower, {"/kitchen-sink/", "/kitchensink/", "/sandbox/", "/sandboxes/", "/cookbook/",
                                 "/gallery/", "/examples-", "/examples_", "/docs/examples/",
                                 "/documentation/examples/"}) ||
            starts_with_any(lower, {"examples/", "example/", "demo/"})) {
            return true;
        }
    }
    // F7
    if (contains(lower, "testfixtures")) return true;
    // F8
    if (ends_with_any(path, {".d.ts", ".g.dart", ".freezed.dart", ".gr.dart", ".pb.dart", ".pbjson.dart",
                             ".pbenum.dart", ".pbserver.dart", ".config.dart"})) {
        return true;
    }
    // F9
    if (contains(path, ".config.")) return true;
    // F10
    if (!config.with_helpers) {
        if (contains_any(path, {"/scripts/", "/script/", "/tools/", "/docs/"}) ||
            starts_with_any(path, {"scripts/", "script/", "tools/", "docs/"})) {
            return true;
        }
        if (language == "shell" && is_shell_hook_path(path)) return true;
    }
    // F11
    if (contains_any(path, {"+page.", "+layout.", "+server.", "+error.", "/page.tsx", "/page.ts", "/layout.tsx",
                            "/layout.ts", "/route.ts", "/route.tsx", "/error.tsx", "/loading.tsx", "/not-found.tsx",
                            "hooks.client.", "hooks.server.", "/hooks."})) {
        return true;
    }
    if (is_js_family(language) &&
        has_folder_segment(path, {"/.svelte-kit/", "/runtime/", "/app/router/", "/app/routes/"})) {
        return true;
    }
    // F12
    if (is_js_family(language) &&
        ends_with_any(path, {"/index.ts", "/index.tsx", "/index.js", "/index.mjs", "/index.cjs", "/mod.ts", "/mod.js"}) &&
        has_folder_segment(path, {"/packages/", "/libs/", "/library/"})) {
        return true;
    }
    // F13
    if (path == "main.rs" || path == "lib.rs" || path == "/lib.rs" || path.ends_with("/main.rs") ||
        path.ends_with("/lib.rs")) {
        return true;
    }
    // F14
    return is_rust_constant_module(file);
}

bool is_exempt_export_without_derive(const snapshot::FileAnalysis& file, const snapshot::ExportSymbol& symbol,
                                     const ExemptionContext& context) {
    const std::string_view path = file.path;
    const std::string_view name = symbol.name;
    // E1, E2, E3
    if (file.language == "make") return true;
    if (file.language == "shell" && symbol.kind != "function") return true;
    if (symbol.kind == "reexport") return true;
    // E5
    if (path.ends_with(".py") && is_python_package_exemption(file, symbol, context)) return true;
    // E7
    if (name == "default" && ((path.size() > 7 && path.ends_with("page.tsx")) ||
                              (path.size() > 9 && path.ends_with("layout.tsx")))) {
        return true;
    }
    // E8
    if (is_js_convention_exemption(path, name)) return true;
    // E9
    return context.high_confidence && name == "default";
}

bool has_rust_argument_type_name(std::string_view name) {
    return ends_with_any(name, {"Args", "Command", "Response", "Request"});
}

bool is_shell_hook_path(std::string_view path) {
    const std::string p = text::ascii_lower(with_forward_slashes(path));
    return p.starts_with("hooks/") || p.starts_with("ai-hooks/") || contains(p, "/hooks/") ||
           p.starts_with("completions/") || contains(p, "/completions/");
}

bool is_python_test_path(std::string_view path) {
    const std::string p = text::to_lower(with_forward_slashes(path));
    if (contains(p, "/tests/") || contains(p, "/test/") || p.ends_with("_test.py") || p.ends_with("_tests.py")) {
        return true;
    }
    const std::size_t slash = p.rfind('/');
    const std::string_view last = slash == std::string::npos ? std::string_view(p) : std::string_view(p).substr(slash + 1);
    return text::char_count(last) > 4 && last.starts_with("test_");
}

bool is_dunder_name(std::string_view name) {
    return name.size() >= 2 && name.starts_with("__") && name.ends_with("__");
}

bool listed_in_dunder_all(const std::vector<snapshot::ExportSymbol>& exports, std::string_view name) {
    for (const snapshot::ExportSymbol& symbol : exports) {
        if (symbol.name == name && symbol.kind == "__all__") return true;
    }
    return false;
}

bool is_stdlib_public_name(const snapshot::FileAnalysis& file, std::string_view name) {
    const std::string_view path = file.path;
    if (!contains(path, "/Lib/") && !path.starts_with("Lib/")) return false;
    if (listed_in_dunder_all(file.exports, name)) return true;
    if (name.empty()) return true;
    if (name.starts_with("_")) return false;
    bool constant_style = true;
    for (std::size_t offset = 0; offset < name.size() && constant_style;) {
        const char32_t c = text::decode_next(name, offset);
        constant_style = c == U'_' || (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') ||
                         (c >= 0x80 && text::is_uppercase(c));
    }
    if (constant_style) return true;
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        if (symbol.kind == "__all__") return false;
    }
    return true;
}

}  // namespace corv::analyzer::findings
