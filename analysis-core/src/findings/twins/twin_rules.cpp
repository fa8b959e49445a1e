/*
 * Judges a duplicate export by an ordered chain of rules over its name and paths, where the first
 * rule that holds decides both severity and text. explain_twin_reason tries the tolerated cases
 * first (idioms, config files, generic verbs, types shared across languages) and hands the rest to
 * explain_spread, which grades them by top-level folder and then by module. Since an early return
 * hides the later rules, moving a rule changes results. Some word lists are compared with the name
 * as given, others are searched for in lowered text, and entries of the second kind must stay
 * lower case.
 */
#include "findings/twins/twin_rules.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "common/text/matching.h"
#include "common/text/unicode.h"

namespace corv::analyzer::findings {

namespace {

constexpr std::array<std::string_view, 9> kCliIdioms = {"main",    "info",  "warn",  "help", "cleanup",
                                                       "die",     "usage", "error", "debug"};
constexpr std::array<std::string_view, 14> kShellMakeIdioms = {"PATH",  "info",  "warn",   "help",    "test",
                                                               "usage", "error", "debug",  "build",   "clean",
                                                               ".PHONY", "cleanup", "install", "die"};
// Searched for anywhere in the lowered path, so "web/vite.config.ts" and "types/api.d.ts" both
// count as config files.
constexpr std::array<std::string_view, 12> kConfigMarkers = {
    "eslint",         "vite.config",     "vitest.config", "playwright.config", "postcss.config", "tailwind.config",
    "jest.config",    "webpack.config",  "rollup.config", "babel.config",      "tsconfig",       ".d.ts"};
// Searched for inside the lowered name, so "UserProfile" is a domain name because it contains
// "user".
constexpr std::array<std::string_view, 23> kDomainWords = {
    "visit",   "task",     "chatmessage", "attachment", "patient", "message",  "user",     "config",
    "settings", "response", "request",     "error",      "result",  "event",    "state",    "status",
    "payload", "data",     "touch_id",    "keychain",   "app_name", "version", "default"};
constexpr std::array<std::string_view, 3> kUiWords = {"icon", "component", "ui"};
constexpr std::array<std::string_view, 5> kLogicWords = {"hook", "service", "util", "context", "store"};
constexpr std::array<std::string_view, 18> kCommonVerbs = {"new",    "run",    "get",     "set",     "from",   "into",
                                                           "load",   "save",   "init",    "clone",   "build",  "handle",
                                                           "create", "update", "delete", "default", "process", "execute"};

// Expects a lowered path. A folder prefix is enough by itself: "tools/gen.rs" passes although its
// extension is not in the list.
bool is_script_file(std::string_view lowered) {
    return lowered == "install.sh" || lowered.ends_with("/install.sh") ||
           text::starts_with_any(lowered, {"scripts/", "tools/", "skills/"}) || text::contains(lowered, "/scripts/") ||
           text::ends_with_any(lowered, {".sh", ".bash", ".zsh", ".fish", ".py", ".js", ".mjs"});
}

bool is_shell_or_make_file(std::string_view lowered) {
    return lowered == "makefile" || lowered.ends_with("/makefile") ||
           text::ends_with_any(lowered, {".mk", ".make", ".sh", ".bash", ".zsh", ".fish"});
}

// Lowering each path first lets "Makefile" match "makefile" in the tests. An empty list gives
// true.
bool every_lowered(const std::vector<std::string>& paths, bool (*test)(std::string_view)) {
    return std::all_of(paths.begin(), paths.end(), [&](const std::string& path) { return test(text::to_lower(path)); });
}

// Takes the path as written, not lowered. Any Rust file is backend, wherever it lies.
bool is_backend_path(std::string_view path) {
    return text::contains(path, "src-tauri") || text::contains(path, "src-rs") || path.ends_with(".rs");
}

// The first segment that is neither empty, "." nor "..".
std::string_view root_of(std::string_view path) {
    // "./src/a.ts" gives "src", and a bare "a.ts" gives "a.ts" itself. The loop also runs with
    // start equal to the size, so an empty path or one ending in a slash is handled without
    // reading past the end.
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        if (!segment.empty() && segment != "." && segment != "..") return segment;
        start = end + 1;
    }
    return "root";
}

std::string_view language_family(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
    if (extension == "rs") return "rust";
    if (text::is_one_of(extension, {"ts", "js", "tsx", "jsx", "mjs", "mts", "astro"})) return "typescript";
    if (text::is_one_of(extension, {"py", "pyi"})) return "python";
    if (text::is_one_of(extension, {"css", "scss", "less"})) return "css";
    return "unknown";
}

TwinReason reason(DupSeverity severity, std::string text) { return TwinReason{severity, std::move(text)}; }

// The spread over top-level folders and modules, once no tolerated case
// applied.
TwinReason explain_spread(const std::vector<std::string>& paths, const std::vector<std::string>& modules, bool cross,
                          bool domain) {
    std::set<std::string_view> roots;
    for (const std::string& path : paths) roots.insert(root_of(path));
    if (roots.size() >= 2) {
        std::string joined;
        // The set is sorted, so the text does not depend on the order of the paths:
        // "packages/b.ts" and "apps/a.ts" give "apps, packages".
        for (std::string_view root : roots) joined += (joined.empty() ? "" : ", ") + std::string(root);
        return reason(DupSeverity::CrossCrate, "Cross-crate duplicate in: " + joined);
    }
    // From here on the paths share one top-level folder. Three modules or more count as spread;
    // two go on to the check of UI against logic.
    if (modules.size() > 2) {
        return reason(DupSeverity::CrossModule, "Symbol in " + std::to_string(modules.size()) + " different modules");
    }
    bool ui = false;
    bool logic = false;
    for (const std::string& module : modules) {
        const std::string lowered = text::to_lower(module);
        ui = ui || text::contains_any(lowered, kUiWords);
        logic = logic || text::contains_any(lowered, kLogicWords);
    }
    // Both flags may come from different modules, as with "components" and "services". A domain
    // name is exempt and falls through to SamePackage.
    if (ui && logic && !domain) return reason(DupSeverity::CrossModule, "UI vs logic context mismatch");
    return cross ? reason(DupSeverity::SamePackage, "Cross-lang (not whitelisted)")
                 : reason(DupSeverity::SamePackage, "Same language duplicate");
}

}  // namespace

bool is_common_verb_name(std::string_view name) { return text::is_one_of(name, kCommonVerbs); }

TwinReason explain_twin_reason(std::string_view name, const std::vector<std::string>& paths,
                               const std::vector<std::string>& modules) {
    const bool cross = spans_multiple_languages(paths);
    const bool domain = text::contains_any(text::to_lower(name), kDomainWords);
    const bool verb = is_common_verb_name(name);
    const std::string shown(name);

    // Both the name and every path must fit: "main" in "a.sh" and "src/b.rs" is no idiom, because
    // the Rust file fails the script test.
    if (text::is_one_of(name, kCliIdioms) && every_lowered(paths, is_script_file)) {
        return reason(DupSeverity::ReExportOrGeneric, "CLI/script runtime idiom: " + shown);
    }
    // Names found in both lists get here when a path is no script, such as "info" in "Makefile"
    // and "run.sh".
    if (text::is_one_of(name, kShellMakeIdioms) && every_lowered(paths, is_shell_or_make_file)) {
        return reason(DupSeverity::ReExportOrGeneric, "Shell/Make runtime idiom: " + shown);
    }

    const std::size_t n = paths.size();
    const std::size_t c = static_cast<std::size_t>(std::count_if(paths.begin(), paths.end(), [](const std::string& p) {
        return text::contains_any(text::to_lower(p), kConfigMarkers);
    }));
    if (c == n) return reason(DupSeverity::CrossLangExpected, "Config file export");
    // The share must exceed one half. With 2 config files of 3, "get" is expected config; with 1
    // of 2 it is a generic method instead. Other names pass on to the rules below even when config
    // files are the majority.
    if (n >= 2 && static_cast<double>(c) / static_cast<double>(n) > 0.5) {
        if (name == "default" || verb) return reason(DupSeverity::CrossLangExpected, "Config file export");
    } else if (verb) {
        return reason(DupSeverity::ReExportOrGeneric, "Generic method/pattern: " + shown);
    }

    const bool backend = std::any_of(paths.begin(), paths.end(), [](const std::string& p) { return is_backend_path(p); });
    const bool frontend =
        std::any_of(paths.begin(), paths.end(), [](const std::string& p) { return !is_backend_path(p); });
    // This comes down to two cases: the paths span languages and the name is a domain word, or
    // they span languages with both backend and frontend files. "Foo" in "src-tauri/a.rs" and
    // "web/a.ts" meets the second; a domain name is reported as whitelisted in either case.
    if (cross && ((backend && (domain || frontend)) || (!backend && domain))) {
        return reason(DupSeverity::CrossLangExpected,
                      std::string("Cross-lang DTO (") + (domain ? "whitelisted" : "FE\u2194BE") + ")");
    }
    return explain_spread(paths, modules, cross, domain);
}

std::string module_dir_of_path(std::string_view path) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', start)) {
        segments.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    segments.push_back(path.substr(start));
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        // "src/lib/a.ts" gives "lib", "src/a.ts" gives "a.ts", and "src-tauri/src/main.rs" gives
        // "src", since the first match wins.
        if (segments[i] == "src" || segments[i] == "src-tauri") return std::string(segments[i + 1]);
    }
    if (segments.size() >= 2) return std::string(segments[segments.size() - 2]);
    return "root";
}

bool spans_multiple_languages(const std::vector<std::string>& paths) {
    std::set<std::string_view> families;
    for (const std::string& path : paths) families.insert(language_family(path));
    return families.size() >= 2;
}

std::vector<std::string> unique_in_order(const std::vector<std::string>& texts) {
    std::vector<std::string> unique;
    // The views point into the input, which does not change during the call, so only the returned
    // texts are copied.
    std::set<std::string_view> seen;
    for (const std::string& text : texts) {
        if (seen.insert(text).second) unique.push_back(text);
    }
    return unique;
}

}  // namespace corv::analyzer::findings
