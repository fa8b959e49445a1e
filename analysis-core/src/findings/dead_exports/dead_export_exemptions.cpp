/*
 * Decides by path, language, name and kind which files and exports are exempt from the dead-export
 * rules. is_exempt_file runs the file rules in order and stops at the first that holds;
 * is_exempt_export_without_derive does the same for one export, reading path flags that
 * ExportRuleFile worked out once for its file. File rules split a path at its last "/":
 * FileRuleFolders answers for the folder half and remembers its latest answer, while the rule
 * tables answer for the name half. ExemptionContext carries the run-wide inputs, such as the
 * settings, the library example globs and whether a Python package was found.
 */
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
template <class Words>
bool has_folder_segment(std::string_view path, const Words& segments) {
    // With "/playground/", the path "src/playground/a.ts" is tried at "src/...", then at
    // "playground/...", where the segment without its first "/" matches. "src/myplayground/a.ts"
    // fails because a try begins only at the start of a folder or of the name. Each segment must
    // therefore begin with "/", which substr(1) drops, and end with "/", or it would also match
    // longer names.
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

// The file rules' texts. Each is looked for in a path made of its folder
// (up to and including the last "/") and its name: a text that ends with
// "/" can only lie in the folder, one without "/" in either part, and one
// that opens with its only "/" in the folder or from the last "/" on.
constexpr std::string_view kJsxRuntimeMarks[] = {"jsx-runtime", "jsx_runtime", "jsx-dev-runtime"};
// Compared with lowered text, so entries here must be lower-case. The same holds for the test,
// example, sample and fixture texts below.
constexpr std::string_view kTestMarks[] = {"stories", "__tests__", "__mocks__", "__fixtures__"};
constexpr std::string_view kTestFolders[] = {"/cypress/", "/e2e/", "/playwright/", "/test/", "/tests/", "/spec/"};
// Searched as plain text with the leading "/", so "pkg/demo/a.ts" matches and "demo/a.ts" does
// not. The sample folders below go through has_folder_segment instead and match at the root too.
constexpr std::string_view kExampleFolders[] = {"/examples/", "/example/", "/demo/"};
constexpr std::string_view kSampleFolders[] = {"/samples/", "/sample/", "/demos/", "/playground/", "/showcase/"};
constexpr std::string_view kTestFixtures = "testfixtures";
// Compared with the path as recorded, without lowering, like the helper, route and package texts
// below: "Scripts/a.sh" is not a helper path.
constexpr std::string_view kConfigMark = ".config.";
constexpr std::string_view kHelperFolders[] = {"/scripts/", "/script/", "/tools/", "/docs/"};
// The root-level counterparts of the helper folders, tested as prefixes because a recorded path
// does not begin with "/". A folder added to one list needs its twin in the other to match at both
// depths.
constexpr std::string_view kHelperRoots[] = {"scripts/", "script/", "tools/", "docs/"};
// Looked for anywhere in the whole path. Entries that open with "/" need a folder before the name:
// "app/page.tsx" matches, a root-level "page.tsx" does not.
constexpr std::string_view kRouteMarks[] = {"+page.",       "+layout.",    "+server.",     "+error.",        "/page.tsx",
                               "/page.ts",     "/layout.tsx", "/layout.ts",   "/route.ts",      "/route.tsx",
                               "/error.tsx",   "/loading.tsx", "/not-found.tsx", "hooks.client.", "hooks.server.",
                               "/hooks."};
constexpr std::string_view kRouteFolders[] = {"/.svelte-kit/", "/runtime/", "/app/router/", "/app/routes/"};
constexpr std::string_view kPackageFolders[] = {"/packages/", "/libs/", "/library/"};

// Where beyond the folder a rule text can lie, worked out once per text:
// every file asks about every text.
enum class Beyond {
    name,        // no "/": in the name
    nowhere,     // ends with "/": only in the folder
    name_start,  // its only "/" opens it: the name starts with the rest
    path,        // anywhere in the path
};

// For Beyond::name_start the text is stored without its leading "/"; for the other cases it is the
// text as written. It is a view, so the text behind it has to outlive the rule, as string literals
// do.
struct RuleText {
    std::string_view text;
    Beyond beyond;
};

// Examples: ".config." becomes name, "/tests/" nowhere, "/page.tsx" name_start with "page.tsx"
// kept, and "app/navigation" path. The trailing "/" is tested before the leading one, so a lone
// "/" becomes nowhere rather than a name_start with an empty text, which would match each name
// that has a folder.
constexpr RuleText rule_text(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return {text, Beyond::name};
    if (text.ends_with('/')) return {text, Beyond::nowhere};
    if (slash == 0 && text.find('/', 1) == std::string_view::npos) return {text.substr(1), Beyond::name_start};
    return {text, Beyond::path};
}

template <std::size_t N>
constexpr std::array<RuleText, N> rule_texts(const std::string_view (&texts)[N]) {
    std::array<RuleText, N> rules{};
    for (std::size_t at = 0; at < N; ++at) rules[at] = rule_text(texts[at]);
    return rules;
}

// Whether the text lies in the path somewhere other than wholly inside the
// folder, whose length is `name_at`.
bool beyond_folder(std::string_view path, std::size_t name_at, const RuleText& rule) {
    const std::string_view name = path.substr(name_at);
    switch (rule.beyond) {
        case Beyond::name: return contains(name, rule.text);
        case Beyond::nowhere: return false;
        // The dropped "/" is the one that ends the folder, so there has to be a folder: name_at is
        // 0 for a root-level file and the rule fails.
        case Beyond::name_start: return name_at > 0 && name.starts_with(rule.text);
        case Beyond::path: return contains(path, rule.text);
    }
    return false;
}

template <std::size_t N>
bool any_beyond_folder(std::string_view path, std::size_t name_at, const std::array<RuleText, N>& rules) {
    for (const RuleText& rule : rules) {
        if (beyond_folder(path, name_at, rule)) return true;
    }
    return false;
}

// is_exempt_file applies these two tables to the lowered name alone, with a folder length of 0.
// That works because none of their texts holds a "/"; a name_start rule would fail on each call
// made that way.
constexpr auto kJsxRuntimeRules = rule_texts(kJsxRuntimeMarks);
constexpr auto kTestRules = rule_texts(kTestMarks);
constexpr RuleText kConfigRule = rule_text(kConfigMark);

// An empty name fails, while digits and underscores alone pass, since no letter is required.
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
    // Needs at least 8 constants, at most 2 other exports, and three quarters of the constants in
    // upper case. With 8 constants, 6 upper-case names give 24 >= 24 and pass; 5 give 20 and fail.
    // Multiplying both sides keeps the ratio in whole numbers.
    return consts > 7 && others < 3 && 4 * upper >= 3 * consts;
}

bool is_python_package_exemption(const snapshot::FileAnalysis& file, const snapshot::ExportSymbol& symbol,
                                 const ExemptionContext& context) {
    const std::string_view name = symbol.name;
    const std::string_view kind = symbol.kind;
    if (name == "__version__" || name == "WorkerSettings") return true;
    if (kind == "def" && contains(file.path, "conftest")) return true;
    if (is_stdlib_public_name(file, name)) return true;
    // Being listed in __all__ or having a dunder name counts only when the run found a Python
    // package. "__version__" was accepted above without that condition.
    if (context.python_package_found && (listed_in_dunder_all(file.exports, name) || is_dunder_name(name))) {
        return true;
    }
    if (kind == "class" && name.ends_with("Mixin")) return true;
    // Lengths are in characters, not bytes. The bare prefixes pass: "test_" has 5 characters and
    // "Test" has 4. The kind must fit as well, so a class named "test_x" is not exempt here.
    const std::size_t length = text::char_count(name);
    return (kind == "def" && length > 4 && name.starts_with("test_")) ||
           (kind == "class" && length > 3 && name.starts_with("Test"));
}

// The two path flags exempt each export of their file whatever its name, while the listed names
// are exempt in any JavaScript or TypeScript source. The names "activate" and "deactivate" count
// only in an extension entry file.
bool is_js_convention_exemption(const ExportRuleFile& file, std::string_view name) {
    if (!file.js_source) return false;
    if (name == "jsx" || name == "jsxs" || name == "jsxDEV" || name == "Fragment" || name == "Component" ||
        name == "VoidComponent" || file.js_runtime_path) {
        return true;
    }
    if (name == "load" || name == "start" || name == "enhance" || name == "PageLoad" || name == "LayoutLoad" ||
        name == "resolveRoute" || file.sveltekit_path) {
        return true;
    }
    return file.extension_entry && (name == "activate" || name == "deactivate");
}

}  // namespace

std::optional<glob::GlobSet> build_library_example_globs(const DeadFilterConfig& config) {
    if (!config.library_mode || config.library_example_globs.empty()) return std::nullopt;
    std::vector<glob::Glob> globs;
    for (const std::string& entry : config.library_example_globs) {
        Result<glob::Glob> compiled = glob::compile_glob(entry);
        if (!compiled) {
            // A bad entry costs only itself: it is reported on stderr and the remaining entries
            // still go into the set.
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

namespace {

// A pattern with "/" separators: a backslash before a character the glob
// language gives a meaning (or before another backslash) escapes it and
// stays; any other backslash is a separator.
std::string glob_with_forward_slashes(std::string_view pattern) {
    std::string result;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char c = pattern[at];
        const bool escapes = c == '\\' && at + 1 < pattern.size() &&
                             std::string_view("*?[]{},\\").find(pattern[at + 1]) != std::string_view::npos;
        if (escapes) {
            result += pattern.substr(at, 2);
            // Steps over the escaped character too. Otherwise the second backslash of an escaped
            // pair would be read again as a separator or as the start of another escape.
            ++at;
            continue;
        }
        result += c == '\\' ? '/' : c;
    }
    return result;
}

}  // namespace

bool add_dead_ok_glob(std::vector<glob::Glob>& globs, std::string_view pattern) {
    // Separators are unified first so that ".\src" loses its prefix just as "./src" does. One "./"
    // and then one "/" are removed, because patterns are matched against paths relative to a root.
    // A pattern with nothing left, such as "./" or "/", is refused without a warning.
    std::string normalized = glob_with_forward_slashes(pattern);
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
    // Directories already looked at, so that files sharing ancestors do not repeat the lookups.
    // The root is part of the key because the same relative folder can exist under several roots.
    std::set<std::pair<const fs::path*, std::string>> examined;
    for (const snapshot::FileAnalysis& file : files) {
        if (!std::string_view(file.path).ends_with(".py")) continue;
        const fs::path* root = recorded_root_of(recorded_roots, file.path);
        if (root == nullptr) return false;
        // The climb starts at the file's own path and goes up one parent at a time. The views
        // point into file.path; only the set keeps copies.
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
            // Having no parent is turned into the empty path, which stands for the root itself, so
            // the root's own markers are looked up before the loop ends at the empty ancestor.
            if (!ancestor) ancestor = std::string_view();
        }
    }
    return false;
}

// The text must already be lower-case, as the words sought are. The two tests are independent: the
// second word may stand anywhere in the text, not just inside the parentheses.
bool has_derive_marker(std::string_view lowered_text) {
    return contains(lowered_text, "derive(") &&
           contains_any(lowered_text, {"serialize", "deserialize", "parser", "args", "valueenum", "subcommand",
                                       "fromargmatches"});
}

const FileRuleFolders::Marks& FileRuleFolders::of(std::string_view folder) {
    // Only the latest folder is remembered, which pays off when files of one folder come one after
    // another. known_ tells a fresh object from one that has seen the root folder, whose text is
    // also empty; without it a first root-level file would get marks never worked out. The
    // returned reference shows the new marks after a call with another folder.
    if (known_ && folder == folder_) return marks_;
    known_ = true;
    folder_.assign(folder);
    const std::string lower = text::ascii_lower(folder);
    marks_ = Marks{
        .jsx_runtime = contains_any(lower, kJsxRuntimeMarks),
        .tests = contains_any(lower, kTestMarks) || has_folder_segment(lower, kTestFolders),
        .examples = contains_any(lower, kExampleFolders) || has_folder_segment(lower, kSampleFolders),
        .test_fixtures = contains(lower, kTestFixtures),
        .config = contains(folder, kConfigMark),
        .helpers = contains_any(folder, kHelperFolders) || starts_with_any(folder, kHelperRoots),
        .package_folders = has_folder_segment(folder, kPackageFolders),
    };
    return marks_;
}

bool is_framework_route_file(std::string_view path, std::string_view language) {
    // These marks count for files of any language, the route folders below only for JavaScript and
    // TypeScript. For a root-level file, rfind gives npos, adding 1 wraps to 0, and the empty
    // folder matches nothing.
    if (contains_any(path, kRouteMarks)) return true;
    return is_js_family(language) && has_folder_segment(path.substr(0, path.rfind('/') + 1), kRouteFolders);
}

bool exports_never_marked_used(std::string_view path) { return path.ends_with(".swift") || path.ends_with(".zig"); }

// Works with a cache that lives for this one call. A loop over many files gains by passing its own
// FileRuleFolders to the other overload.
bool is_exempt_file(const snapshot::FileAnalysis& file, const ExemptionContext& context) {
    FileRuleFolders folders;
    return is_exempt_file(file, context, folders);
}

bool is_exempt_file(const snapshot::FileAnalysis& file, const ExemptionContext& context, FileRuleFolders& folders) {
    const std::string_view path = file.path;
    const std::string_view language = file.language;
    const DeadFilterConfig& config = context.config;
    // F1
    if (language == "go") return true;
    const std::size_t name_at = path.rfind('/') + 1;  // 0 without a folder
    // The folder keeps its final "/", without which "src/tests/a.ts" would not show the segment
    // "/tests/".
    const FileRuleFolders::Marks& folder = folders.of(path.substr(0, name_at));
    const std::string lower = text::ascii_lower(path.substr(name_at));
    const std::string_view lower_path = lower;
    // The lowered rules read only the name beyond the folder: a lowered
    // name has no folder part.
    const auto lower_beyond = [&](const auto& rules) { return any_beyond_folder(lower_path, 0, rules); };
    if (is_js_family(language) && (folder.jsx_runtime || lower_beyond(kJsxRuntimeRules))) return true;
    // F2
    if (file.is_test && !config.with_tests) return true;
    // F3
    if (path.ends_with("generated_plugin_registrant.dart") || contains(path, "/generated_plugin_registrant.dart")) {
        return true;
    }
    // F4
    if (!config.with_tests && (folder.tests || lower_beyond(kTestRules))) return true;
    // F5. Root-level "examples/", "example/" and "demo/" are library examples
    // (F6): outside library mode they are examined.
    if (folder.examples) return true;
    // F6
    if (config.library_mode) {
        // The whole path is lowered here because a text can span folder and name: "/examples-" is
        // found in "pkg/examples-basic.ts" only across the last "/".
        const std::string whole_lower = text::ascii_lower(path);
        if (context.library_examples &&
            (context.library_examples->matches(path) || context.library_examples->matches(whole_lower))) {
            return true;
        }
        if (contains_any(whole_lower, {"/kitchen-sink/", "/kitchensink/", "/sandbox/", "/sandboxes/", "/cookbook/",
                                       "/gallery/", "/examples-", "/examples_", "/docs/examples/",
                                       "/documentation/examples/"}) ||
            starts_with_any(whole_lower, {"examples/", "example/", "demo/"})) {
            return true;
        }
    }
    // F7
    if (folder.test_fixtures || contains(lower_path, kTestFixtures)) return true;
    // F8
    if (ends_with_any(path, {".d.ts", ".g.dart", ".freezed.dart", ".gr.dart", ".pb.dart", ".pbjson.dart",
                             ".pbenum.dart", ".pbserver.dart", ".config.dart"})) {
        return true;
    }
    // F9
    if (folder.config || beyond_folder(path, name_at, kConfigRule)) return true;
    // F10
    if (!config.with_helpers) {
        // with_helpers lifts both the folder rule and the shell hook rule, just as with_tests
        // lifts F2 and F4. The fixture rule F7 has no such switch.
        if (folder.helpers) return true;
        if (language == "shell" && is_shell_hook_path(path)) return true;
    }
    // F11
    if (is_framework_route_file(path, language)) return true;
    // F12
    if (folder.package_folders && is_js_family(language) &&
        ends_with_any(path, {"/index.ts", "/index.tsx", "/index.js", "/index.mjs", "/index.cjs", "/mod.ts", "/mod.js"})) {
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

// Works out the path tests once per file, since they are the same for each of its exports. The
// constructor returns early for other sources, so the last three flags are set only when js_source
// is; is_js_convention_exemption checks js_source before it reads them.
ExportRuleFile::ExportRuleFile(const snapshot::FileAnalysis& analysed) : file(analysed) {
    const std::string_view path = file.path;
    make = file.language == "make";
    shell = file.language == "shell";
    python = path.ends_with(".py");
    rust = path.ends_with(".rs");
    // A plain suffix test: "src/homepage.tsx" sets the flag as well, and so does a root-level
    // "page.tsx".
    page_or_layout = (path.size() > 7 && path.ends_with("page.tsx")) || (path.size() > 9 && path.ends_with("layout.tsx"));
    js_source = ends_with_any(path, {".ts", ".js", ".tsx", ".jsx", ".mjs", ".cjs"});
    if (!js_source) return;
    js_runtime_path = contains(path, "jsx-runtime");
    sveltekit_path = contains(path, "sveltekit") || contains(path, "app/navigation");
    extension_entry = ends_with_any(path, {"/extension.ts", "/extension.tsx", "/extension.js", "/extension.jsx",
                                           "/extension.mjs", "/extension.cjs"}) ||
                      path == "extension.ts" || path == "extension.js";
}

bool is_exempt_export_without_derive(const ExportRuleFile& rule_file, const snapshot::ExportSymbol& symbol,
                                     const ExemptionContext& context) {
    const snapshot::FileAnalysis& file = rule_file.file;
    const std::string_view name = symbol.name;
    const std::string_view kind = symbol.kind;
    // E1, E2, E3
    if (rule_file.make) return true;
    // A shell function goes on to the rules below; other shell exports are exempt at once.
    if (rule_file.shell && kind != "function") return true;
    if (kind == "reexport") return true;
    // E5
    if (rule_file.python && is_python_package_exemption(file, symbol, context)) return true;
    // E7
    if (name == "default" && rule_file.page_or_layout) return true;
    // E8
    if (is_js_convention_exemption(rule_file, name)) return true;
    // E9
    return context.high_confidence && name == "default";
}

bool has_rust_argument_type_name(std::string_view name) {
    return ends_with_any(name, {"Args", "Command", "Response", "Request"});
}

bool is_shell_hook_path(std::string_view path) {
    // Lowering and unifying the separators first lets "Hooks\Pre.sh" match as "hooks/pre.sh".
    const std::string p = text::ascii_lower(with_forward_slashes(path));
    return p.starts_with("hooks/") || p.starts_with("ai-hooks/") || contains(p, "/hooks/") ||
           p.starts_with("completions/") || contains(p, "/completions/");
}

namespace {

// Whether a path can be a Python test path: every rule needs "test" in the
// lowered path, and an ASCII path lowers byte by byte.
bool may_be_python_test_path(std::string_view path) {
    for (const char c : path) {
        // char may be signed, in which case a byte such as 0xC3 is negative; the cast makes the
        // comparison work on all platforms.
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    // Written as at + 4 <= size because size - 4 would wrap around for paths shorter than 4 bytes.
    // Setting bit 0x20 maps "T" (0x54) to "t" (0x74) and leaves "t" as it is.
    for (std::size_t at = 0; at + 4 <= path.size(); ++at) {
        if ((path[at] | 0x20) == 't' && (path[at + 1] | 0x20) == 'e' && (path[at + 2] | 0x20) == 's' &&
            (path[at + 3] | 0x20) == 't') {
            return true;
        }
    }
    return false;
}

}  // namespace

bool is_python_test_path(std::string_view path) {
    if (!may_be_python_test_path(path)) return false;
    const std::string p = text::to_lower(with_forward_slashes(path));
    if (contains(p, "/tests/") || contains(p, "/test/") || p.ends_with("_test.py") || p.ends_with("_tests.py")) {
        return true;
    }
    const std::size_t slash = p.rfind('/');
    // Only the last component is tested for the prefix: "pkg/test_api.py" counts, while
    // "test_data/api.py" does not count by this rule.
    const std::string_view last = slash == std::string::npos ? std::string_view(p) : std::string_view(p).substr(slash + 1);
    return text::char_count(last) > 4 && last.starts_with("test_");
}

bool is_dunder_name(std::string_view name) {
    // The two ends may overlap, so "__" and "___" count as dunder names.
    return name.size() >= 2 && name.starts_with("__") && name.ends_with("__");
}

// An entry of __all__ is recorded as an export of its own with kind "__all__" and the listed name,
// so this looks for that record, not for the definition.
bool listed_in_dunder_all(const std::vector<snapshot::ExportSymbol>& exports, std::string_view name) {
    for (const snapshot::ExportSymbol& symbol : exports) {
        if (symbol.name == name && symbol.kind == "__all__") return true;
    }
    return false;
}

// The order of the tests decides. A listed name is public even with a leading underscore; an
// unlisted one with an underscore is not. A constant such as "MAX_SIZE" is public even if the
// file's __all__ omits it, whereas "helper" is public only when the file records no __all__ entry.
bool is_stdlib_public_name(const snapshot::FileAnalysis& file, std::string_view name) {
    const std::string_view path = file.path;
    if (!contains(path, "/Lib/") && !path.starts_with("Lib/")) return false;
    if (listed_in_dunder_all(file.exports, name)) return true;
    if (name.empty()) return true;
    if (name.starts_with("_")) return false;
    bool constant_style = true;
    // decode_next moves offset forward, which is why the loop has no step of its own. The scan
    // stops at the first character that is not an underscore, a digit or an upper-case letter,
    // including those beyond ASCII.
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
