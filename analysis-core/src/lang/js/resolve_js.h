// JavaScript and TypeScript import resolution: turns a specifier of a JS, TS,
// Vue, Svelte, Astro or HTML file into the repository file it names, through
// the tsconfig `baseUrl` and `paths`, SvelteKit and Vite aliases, the root
// package's `exports`, the SvelteKit conventions (`$lib`, `$app`, `$env`)
// and the project's package.json files (js_packages.h).
//
// Resolved paths are texts relative to the root with "/" separators when the
// file lies under the root, else the canonical absolute path. Nothing outside
// the project directory (the context's boundary) is probed or resolved.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lang/resolver_context.h"

namespace corv::analyzer {

// One tsconfig `paths` entry (or SvelteKit alias).
struct PathPattern {
    std::string pattern;               // the key as written
    std::vector<std::string> targets;  // replacement texts, in order
    std::size_t wildcards = 0;         // number of "*" in `pattern`; 0: exact match only
};

// The module configuration of one root, built once before its files are
// analysed; read-only afterwards except for the memo of answers, which is
// safe to use from several threads.
struct JsImportResolver {
    std::filesystem::path base_dir;  // tsconfig directory joined with baseUrl (canonical when possible)
    std::filesystem::path root;      // the root as passed to load_js_aliases
    std::vector<PathPattern> path_patterns;                        // tsconfig paths, then SvelteKit aliases
    std::map<std::string, std::string> package_exports;            // root package.json `exports`
    std::map<std::string, std::filesystem::path> aliases;          // Vite aliases ("@..." / "$...")

    // Answers of resolve_js_import, negative ones included, per extension set
    // and specifier.
    mutable std::mutex cache_mutex;
    mutable std::unordered_map<std::string, std::optional<std::string>> cache;
};

// Reads the nearest tsconfig.json (with its extends chain), the root's
// package.json and the SvelteKit and Vite configuration files, none of them
// outside `boundary` (canonical); a base URL outside it falls back to the
// tsconfig's directory. No tsconfig: no resolver (nullptr).
std::unique_ptr<JsImportResolver> load_js_aliases(const std::filesystem::path& root,
                                                  const std::filesystem::path& boundary);

// Resolves a non-relative specifier; a specifier beginning with "." answers
// nothing (callers probe it with resolve_js_index_file).
std::optional<std::string> resolve_js_import(const JsImportResolver& resolver, std::string_view specifier,
                                             const ResolverContext& context);

// Probes one candidate: with an extension appended, as a declaration file
// (`.d.ts`, `.d.mts`, `.d.cts`), as a directory's index file, or as it is;
// a `.js`, `.jsx`, `.mjs` or `.cjs` name that does not exist stands for the
// TypeScript file of the same stem (`.ts`/`.tsx`, `.mts`, `.cts`). Answers
// the resolved path text. A candidate outside the context's boundary (the
// root when it has none), by its text or through a link, is not probed and
// answers nothing.
std::optional<std::string> resolve_js_index_file(std::filesystem::path candidate, const std::filesystem::path& root,
                                                 const ResolverContext& context);

// The part of a specifier that names a file: a bundler's query (`?worker`,
// `?raw`, `?url`) or hash suffix cut off. A leading "#" (a package `imports`
// key) is kept.
std::string_view specifier_file_part(std::string_view specifier);

// Resolves a specifier written in the file `importer`: through the root's
// aliases when it has a resolver, beside the importer when it is relative,
// from the project root when it starts with "/" (an HTML page's folder
// first), else through the project's package.json files.
std::optional<std::string> resolve_js_specifier(const JsImportResolver* resolver, std::string_view specifier,
                                                const std::filesystem::path& importer,
                                                const std::filesystem::path& root, const ResolverContext& context);

// Whether the final component has one of the extensions ts, js, tsx, jsx,
// mjs, cjs, mts, cts, vue, astro, svelte (any case).
bool has_js_family_extension(const std::filesystem::path& path);

// The resolved path text of a found path: relative to `root` with "/" when it
// lies under it, else the canonical path; nothing when it cannot be
// canonicalised.
std::optional<std::string> normalize_resolved_path(const std::filesystem::path& found,
                                                   const std::filesystem::path& root, PathProbes& probes);

// "$app/...", "$env/..." or exactly "$service-worker".
bool is_sveltekit_virtual_module(std::string_view specifier);

}  // namespace corv::analyzer
