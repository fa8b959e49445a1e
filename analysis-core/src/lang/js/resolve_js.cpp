/*
 * Turns the specifier of an import into the path of a file found on disk, or into a "__virtual__/"
 * name for SvelteKit's own modules. load_js_aliases gathers the alias settings of a root into one
 * resolver; resolve_js_specifier then asks that resolver, the importing file's folder, the root or
 * the installed packages, depending on how the specifier starts. The alias, relative and
 * root-relative routes all end in resolve_js_index_file, which probes the disk and keeps the
 * answer inside the boundary. Lookups share the resolver's cache, which is guarded by its mutex,
 * and the probes that the context points to.
 */
#include "lang/js/resolve_js.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "lang/js/js_alias_config.h"
#include "lang/js/js_packages.h"
#include "lang/js/tsconfig.h"
#include "support/fs_utils.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// Entries are lower case and without the dot, because has_js_family_extension compares them with
// the lower-cased text behind the last dot.
constexpr std::array<std::string_view, 11> kJsFamilyExtensions = {"ts",  "js",  "tsx", "jsx", "mjs",   "cjs",
                                                                  "mts", "cts", "vue", "astro", "svelte"};

// These are appended to a name as they stand, so they carry their leading dot.
constexpr std::array<std::string_view, 3> kDeclarationSuffixes = {".d.ts", ".d.mts", ".d.cts"};

// The TypeScript files a script name written for the compiled output stands
// for, as the compiler itself resolves them.
struct ScriptStandIn {
    // Lower case and without the dot, as it is compared with a lower-cased extension.
    std::string_view written;
    // In order of preference: the first one that exists on disk ends the search. "./a.js" with no
    // a.js on disk tries a.ts, then a.tsx, then a.d.ts.
    std::array<std::string_view, 3> typescript;
};
constexpr std::array<ScriptStandIn, 4> kScriptStandIns = {{
    {"js", {".ts", ".tsx", ".d.ts"}},
    {"jsx", {".tsx", ".ts", ".d.ts"}},
    {"mjs", {".mts", ".d.mts", ""}},
    {"cjs", {".cts", ".d.cts", ""}},
}};

// The order decides between several index files in one folder: index.ts wins over index.js.
constexpr std::array<std::string_view, 7> kIndexFiles = {"index.ts",     "index.tsx", "index.js",   "index.jsx",
                                                         "index.svelte", "index.vue", "index.astro"};

// The root package.json `exports`: a text is the entry "."; an object maps
// each key to its text, or to the first of import/require/default present.
std::map<std::string, std::string> read_package_exports(const fs::path& root) {
    // A package.json that is absent, unreadable, malformed or without "exports" gives an empty
    // map, so the caller needs no error path.
    std::map<std::string, std::string> exports;
    Result<std::string> text = fs_utils::read_file_below(root, root / "package.json");
    if (!text) return exports;
    // With exceptions turned off, broken JSON comes back as a discarded value that the next line
    // tests, instead of a throw.
    nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return exports;
    auto found = document.find("exports");
    if (found == document.end()) return exports;
    if (found->is_string()) {
        exports.emplace(".", found->get<std::string>());
    } else if (found->is_object()) {
        for (const auto& [key, value] : found->items()) {
            if (value.is_string()) {
                exports.emplace(key, value.get<std::string>());
            } else if (value.is_object()) {
                for (const char* condition : {"import", "require", "default"}) {
                    auto chosen = value.find(condition);
                    if (chosen == value.end()) continue;
                    if (chosen->is_string()) exports.emplace(key, chosen->get<std::string>());
                    // The first condition present decides, even if its value is not a text; the
                    // key then gets no entry and the later conditions are not consulted.
                    break;
                }
            }
        }
    }
    return exports;
}

std::size_t count_stars(std::string_view text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '*')); }

// Captures of `specifier` against a pattern with wildcards, or nothing when
// it does not match.
std::optional<std::vector<std::string>> match_wildcards(std::string_view pattern, std::string_view specifier) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t star = pattern.find('*', start);
        if (star == std::string_view::npos) {
            pieces.push_back(pattern.substr(start));
            break;
        }
        pieces.push_back(pattern.substr(start, star - start));
        start = star + 1;
    }
    if (!specifier.starts_with(pieces.front())) return std::nullopt;
    std::string_view remainder = specifier.substr(pieces.front().size());
    std::vector<std::string> captures;
    // Inner pieces are taken at their leftmost place, so each capture but the last is as short as
    // it can be.
    for (std::size_t index = 1; index + 1 < pieces.size(); ++index) {
        std::size_t at = remainder.find(pieces[index]);
        if (at == std::string_view::npos) return std::nullopt;
        captures.emplace_back(remainder.substr(0, at));
        remainder = remainder.substr(at + pieces[index].size());
    }
    // The end is tested on what remains, not on the whole specifier, so the first and last piece
    // cannot claim the same characters: "a*a" does not match "a".
    if (!remainder.ends_with(pieces.back())) return std::nullopt;
    captures.emplace_back(remainder.substr(0, remainder.size() - pieces.back().size()));
    return captures;
}

std::string substitute_captures(std::string target, const std::vector<std::string>& captures) {
    // A lone capture fills every star of the target. Several captures fill the stars from left to
    // right instead; surplus captures are dropped and surplus stars stay in the text.
    if (captures.size() == 1) {
        std::string result;
        for (char c : target) {
            if (c == '*') {
                result += captures.front();
            } else {
                result += c;
            }
        }
        return result;
    }
    std::size_t search_from = 0;
    for (const std::string& capture : captures) {
        std::size_t star = target.find('*', search_from);
        if (star == std::string::npos) break;
        target.replace(star, 1, capture);
        // The search goes on behind the inserted text, so a star inside a capture is not taken for
        // a placeholder.
        search_from = star + capture.size();
    }
    return target;
}

// The extension set is part of the key because one specifier can lead to different files under
// different sets. The leading "+" or "-" keeps a set whose own key is empty apart from no set at
// all.
std::string cache_key(const ResolverContext& context, std::string_view specifier) {
    std::string key = context.extensions ? "+" + context.extensions->key : std::string("-");
    key += '\n';
    key += specifier;
    return key;
}

std::optional<std::string> resolve_uncached(const JsImportResolver& resolver, const std::string& s,
                                            const ResolverContext& context) {
    auto probe = [&](const fs::path& candidate) { return resolve_js_index_file(candidate, resolver.root, context); };

    // A miss below src/lib is not final: the specifier goes on to the aliases and patterns.
    if (s.starts_with("$lib/")) {
        if (auto found = probe(resolver.root / "src/lib" / s.substr(5))) return found;
    }
    if (s.starts_with("$app/") || s.starts_with("$env/")) {
        // Both prefixes are five characters long, so "$app/stores" becomes "app/stores" below each
        // runtime folder. If none has it, the answer is "__virtual__/$app/stores", and aliases are
        // not asked.
        std::string part = (s.starts_with("$app/") ? "app/" : "env/") + s.substr(5);
        for (const char* runtime : {"packages/kit/src/runtime", "src/runtime", "node_modules/@sveltejs/kit/src/runtime"}) {
            if (auto found = probe(resolver.root / runtime / part)) return found;
        }
        return "__virtual__/" + s;
    }
    if (is_sveltekit_virtual_module(s)) return "__virtual__/" + s;

    std::vector<const std::pair<const std::string, fs::path>*> aliases;
    for (const auto& entry : resolver.aliases) aliases.push_back(&entry);
    // Longest prefix first, so that "@/ui" is tried before "@". The stable sort keeps the
    // resolver's own order among prefixes of equal length.
    std::stable_sort(aliases.begin(), aliases.end(),
                     [](const auto* a, const auto* b) { return a->first.size() > b->first.size(); });
    for (const auto* alias : aliases) {
        // This is a plain prefix test without regard to a slash: an alias "@" also takes
        // "@scope/x" and probes "scope/x" below its target. A miss therefore has to move on to the
        // next alias.
        if (!s.starts_with(alias->first)) continue;
        std::string_view rest = std::string_view(s).substr(alias->first.size());
        fs::path candidate = alias->second;
        if (!rest.empty() && rest != "/") {
            // The slash must go, because appending an absolute path to an fs::path replaces the
            // left side, and the alias target would be lost.
            if (rest.starts_with('/')) rest.remove_prefix(1);
            candidate /= std::string(rest);
        }
        if (auto found = probe(candidate)) return found;
    }

    // Patterns are tried in the order they were loaded, not by how specific they are. One that
    // matches but whose targets are all missing does not end the search.
    for (const PathPattern& pattern : resolver.path_patterns) {
        if (pattern.wildcards == 0) {
            if (s != pattern.pattern) continue;
            for (const std::string& target : pattern.targets) {
                if (auto found = probe(resolver.base_dir / target)) return found;
            }
            continue;
        }
        std::optional<std::vector<std::string>> captures = match_wildcards(pattern.pattern, s);
        if (!captures) continue;
        for (const std::string& target : pattern.targets) {
            if (auto found = probe(resolver.base_dir / substitute_captures(target, *captures))) return found;
        }
    }

    auto exported = resolver.package_exports.find(s);
    if (exported != resolver.package_exports.end()) {
        std::string_view target = exported->second;
        while (target.starts_with("./")) target.remove_prefix(2);
        if (auto found = probe(resolver.root / std::string(target))) return found;
    }

    if (s.starts_with('/')) {
        std::string_view rest = s;
        while (rest.starts_with('/')) rest.remove_prefix(1);
        // A root-relative specifier ends here, found or not; it is not tried below the base
        // folder.
        return probe(resolver.root / std::string(rest));
    }
    // The last resort for a bare name such as "components/Button" is the tsconfig base folder.
    return probe(resolver.base_dir / s);
}

}  // namespace

bool has_js_family_extension(const fs::path& path) {
    fs::path name = path.filename();
    if (name.empty() || name == "..") return false;
    const std::string& text = name.native();
    std::size_t dot = text.rfind('.');
    // A name like ".ts" is a bare name with a leading dot, not a file with an extension.
    if (dot == std::string::npos || dot == 0) return false;
    std::string extension = text::to_lower(std::string_view(text).substr(dot + 1));
    return std::find(kJsFamilyExtensions.begin(), kJsFamilyExtensions.end(), extension) != kJsFamilyExtensions.end();
}

bool is_sveltekit_virtual_module(std::string_view specifier) {
    return specifier.starts_with("$app/") || specifier.starts_with("$env/") || specifier == "$service-worker";
}

std::optional<std::string> normalize_resolved_path(const fs::path& found, const fs::path& root, PathProbes& probes) {
    // Links are resolved first, so that one file reached by two routes gets one path. A file that
    // cannot be made canonical has no answer.
    std::optional<fs::path> canonical = probes.canonical(found);
    if (!canonical) return std::nullopt;
    if (std::optional<std::string_view> below = paths::strip_prefix(canonical->native(), root.native())) {
        return text::from_utf8_lossy(*below);
    }
    return paths::from_native(*canonical);
}

namespace {

// Whether a candidate may be probed: its text stays inside the boundary and
// so does the real directory it would be looked up in (a link inside the
// project that points out of it is not followed further).
bool may_probe(const fs::path& candidate, const fs::path& boundary, PathProbes& probes) {
    if (!fs_utils::lexically_within(boundary, candidate)) return false;
    const fs::path directory = candidate.lexically_normal().parent_path();
    std::optional<fs::path> real = probes.canonical(directory);
    // The parent folder is checked because the candidate often lacks its extension and does not
    // exist as written. A folder that cannot be made canonical passes here; a file that is found
    // is checked again in confined_result.
    return !real || paths::starts_with(real->native(), boundary.native());
}

// The resolved text of a found file, unless it really lies outside the
// boundary (reached through a link).
std::optional<std::string> confined_result(const fs::path& found, const fs::path& root, const fs::path& boundary,
                                           PathProbes& probes) {
    std::optional<fs::path> canonical = probes.canonical(found);
    // may_probe has looked at the folder only, and the file itself can be a link, so its real path
    // is compared with the boundary as well.
    if (!canonical || !paths::starts_with(canonical->native(), boundary.native())) return std::nullopt;
    return normalize_resolved_path(found, root, probes);
}

}  // namespace

// Tries the candidate with each extension appended, then the candidate itself, then the TypeScript
// file it stands for or an index file inside it. The context must carry probes, as the pointer is
// used unchecked; an empty boundary means the root.
std::optional<std::string> resolve_js_index_file(fs::path candidate, const fs::path& root,
                                                 const ResolverContext& context) {
    PathProbes& probes = *context.probes;
    const fs::path& boundary = context.boundary.empty() ? root : context.boundary;
    if (!may_probe(candidate, boundary, probes)) return std::nullopt;
    bool js_family = has_js_family_extension(candidate);
    const auto first_existing = [&](std::string_view stem, const auto& suffixes) -> std::optional<std::string> {
        for (std::string_view suffix : suffixes) {
            if (suffix.empty()) continue;
            fs::path with_suffix = std::string(stem) + std::string(suffix);
            // The first file that exists settles the matter: if confined_result refuses it, later
            // suffixes are not tried.
            if (probes.exists(with_suffix)) return confined_result(with_suffix, root, boundary, probes);
        }
        return std::nullopt;
    };
    // Extensions come before the candidate itself, so "./util" means util.ts even if a folder util
    // exists beside it. A name with a foreign extension takes this path too: "./user.service" is
    // tried as user.service.ts.
    if (context.extensions && !js_family) {
        for (const std::string& extension : context.extensions->in_probe_order) {
            fs::path with_extension = candidate.native() + "." + extension;
            if (probes.exists(with_extension)) return confined_result(with_extension, root, boundary, probes);
        }
        if (contains(*context.extensions, "ts")) {
            if (auto found = first_existing(candidate.native(), kDeclarationSuffixes)) return found;
        }
    }
    EntryKind kind = probes.kind(candidate);
    if (kind == EntryKind::missing) {
        const std::string& text = candidate.native();
        const std::size_t dot = text.rfind('.');
        if (!js_family || dot == std::string::npos) return std::nullopt;
        const std::string_view stem = std::string_view(text).substr(0, dot);
        for (const ScriptStandIn& stand_in : kScriptStandIns) {
            if (text::ascii_lower(std::string_view(text).substr(dot + 1)) == stand_in.written) {
                return first_existing(stem, stand_in.typescript);
            }
        }
        return std::nullopt;
    }
    // A folder whose own name looks like a script, such as "chart.js", is not searched for an
    // index file.
    if (kind == EntryKind::directory && !js_family) {
        for (std::string_view index : kIndexFiles) {
            fs::path index_file = candidate / index;
            if (probes.exists(index_file)) return confined_result(index_file, root, boundary, probes);
        }
    }
    return confined_result(candidate, root, boundary, probes);
}

std::string_view specifier_file_part(std::string_view specifier) {
    const std::size_t query = specifier.find('?');
    // The search for "#" starts at the second character, because a leading one belongs to the
    // name: "#internal/x" stays whole, while "./a.svg?raw#x" becomes "./a.svg". With neither mark,
    // both positions are npos and the whole text is kept.
    const std::size_t hash = specifier.size() > 1 ? specifier.find('#', 1) : std::string_view::npos;
    return specifier.substr(0, std::min(query, hash));
}

namespace {

bool is_page(const fs::path& file) {
    const std::string extension = text::ascii_lower(file.extension().native());
    return extension == ".html" || extension == ".htm";
}

// A root-relative "/src/main.ts" probed below `base`; "//host/..." names
// another host.
std::optional<std::string> resolve_root_relative(std::string_view specifier, const fs::path& base,
                                                 const fs::path& root, const ResolverContext& context) {
    if (specifier.starts_with("//")) return std::nullopt;
    while (specifier.starts_with('/')) specifier.remove_prefix(1);
    if (specifier.empty()) return std::nullopt;
    // The leading slashes are gone by now; with one left, the join would discard the base.
    return resolve_js_index_file(base / std::string(specifier), root, context);
}

}  // namespace

// Each step that finds nothing falls through to the next until the form of the specifier settles
// where to look. The resolver may be null, as load_js_aliases returns null without a usable
// tsconfig; relative, root-relative and package specifiers still work then.
std::optional<std::string> resolve_js_specifier(const JsImportResolver* resolver, std::string_view written,
                                                const fs::path& importer, const fs::path& root,
                                                const ResolverContext& context) {
    const std::string_view specifier = specifier_file_part(written);
    if (specifier.empty()) return std::nullopt;
    // A page's bundler serves "/..." from the page's folder first.
    if (specifier.front() == '/' && is_page(importer)) {
        if (auto found = resolve_root_relative(specifier, importer.parent_path(), root, context)) return found;
    }
    if (resolver != nullptr) {
        if (auto found = resolve_js_import(*resolver, specifier, context)) return found;
    }
    // resolve_js_import declines a leading dot at once, so relative specifiers reach this point
    // unresolved.
    if (specifier.front() == '.') {
        return resolve_js_index_file(importer.parent_path() / std::string(specifier), root, context);
    }
    if (specifier.front() == '/') return resolve_root_relative(specifier, root, root, context);
    if (context.js_packages == nullptr) return std::nullopt;
    return resolve_js_package_specifier(*context.js_packages, specifier, importer.parent_path(), root, context);
}

std::unique_ptr<JsImportResolver> load_js_aliases(const fs::path& root, const fs::path& boundary) {
    std::optional<fs::path> tsconfig = find_nearest_tsconfig(root, boundary);
    // Without a tsconfig there is no resolver at all, so package exports and the SvelteKit and
    // Vite aliases are not read either.
    if (!tsconfig) return nullptr;
    std::optional<nlohmann::json> document = follow_tsconfig_extends(*tsconfig, boundary);
    if (!document) return nullptr;

    auto resolver = std::make_unique<JsImportResolver>();
    resolver->root = root;
    std::string base_url = ".";
    if (document->is_object()) {
        auto options = document->find("compilerOptions");
        if (options != document->end() && options->is_object()) {
            auto url = options->find("baseUrl");
            if (url != options->end() && url->is_string()) base_url = url->get<std::string>();
            auto paths = options->find("paths");
            if (paths != options->end() && paths->is_object()) {
                for (const auto& [key, value] : paths->items()) {
                    if (!value.is_array()) continue;
                    // The number of stars is kept with the pattern, as resolve_uncached uses it to
                    // choose between an exact comparison and captures.
                    PathPattern pattern{key, {}, count_stars(key)};
                    for (const auto& target : value) {
                        if (target.is_string()) pattern.targets.push_back(target.get<std::string>());
                    }
                    if (!pattern.targets.empty()) resolver->path_patterns.push_back(std::move(pattern));
                }
            }
        }
    }

    fs::path tsconfig_dir = tsconfig->has_parent_path() ? tsconfig->parent_path() : root;
    fs::path base_dir = tsconfig_dir / base_url;
    // A base URL outside the project is no base: nothing there is probed,
    // and its host path would end up in the snapshot's resolver settings.
    if (!fs_utils::lexically_within(boundary, base_dir)) base_dir = tsconfig_dir;
    std::error_code error;
    fs::path canonical_base = fs::canonical(base_dir, error);
    // The test above saw only the text of the path; a base folder that is a link out of the
    // project shows up here, once canonical. A base that cannot be made canonical keeps its
    // textual form.
    if (!error && !paths::starts_with(canonical_base.native(), boundary.native())) canonical_base = tsconfig_dir;
    resolver->base_dir = error ? base_dir : canonical_base;
    // Targets above the project can never resolve; they are left out so
    // that their host paths do not reach the snapshot either.
    for (PathPattern& pattern : resolver->path_patterns) {
        // The base folder must be settled before this step, since targets are judged relative to
        // it. The lambda takes its target by value, so the stars are removed from a copy and the
        // stored target keeps them.
        std::erase_if(pattern.targets, [&](std::string target) {
            std::erase(target, '*');
            return !fs_utils::lexically_within(boundary, resolver->base_dir / target);
        });
    }
    std::erase_if(resolver->path_patterns, [](const PathPattern& pattern) { return pattern.targets.empty(); });

    resolver->package_exports = read_package_exports(root);

    for (const auto& [key, target] : read_sveltekit_aliases(root)) {
        // One alias becomes two patterns, for what lies below it and for the name alone: with
        // "$ui" set to "src/ui", "$ui/Button" leads to "src/ui/Button" and "$ui" to "src/ui". They
        // are added behind the tsconfig patterns, which are therefore tried first.
        resolver->path_patterns.push_back(PathPattern{key + "/*", {target + "/*"}, 1});
        resolver->path_patterns.push_back(PathPattern{key, {target}, 0});
    }
    resolver->aliases = read_vite_aliases(root, boundary);
    return resolver;
}

std::optional<std::string> resolve_js_import(const JsImportResolver& resolver, std::string_view specifier,
                                             const ResolverContext& context) {
    // The answer for a relative specifier depends on the importing file, which is neither passed
    // in nor part of the cache key.
    if (!specifier.empty() && specifier.front() == '.') return std::nullopt;
    std::string key = cache_key(context, specifier);
    {
        // The lock covers the lookup only and is released before the disk is probed, so a slow
        // resolution does not hold up other threads.
        std::lock_guard lock(resolver.cache_mutex);
        auto hit = resolver.cache.find(key);
        // A stored failure is a hit as well and is returned as an empty optional.
        if (hit != resolver.cache.end()) return hit->second;
    }
    std::string s(specifier);
    // Backslashes count as slashes for the search, but the cache key keeps the specifier as
    // written.
    std::replace(s.begin(), s.end(), '\\', '/');
    std::optional<std::string> answer = resolve_uncached(resolver, s, context);
    std::lock_guard lock(resolver.cache_mutex);
    // Two threads can miss on the same key and both resolve it; the later one simply overwrites
    // the entry.
    resolver.cache.insert_or_assign(std::move(key), answer);
    return answer;
}

}  // namespace corv::analyzer
