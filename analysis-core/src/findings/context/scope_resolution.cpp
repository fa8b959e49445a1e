/*
 * Turns the request's scope entries into the set of snapshot files they select. Entries with a
 * known selector kind are used as typed; others are looked up as named scopes and replaced by that
 * scope's selectors, and parse_selector then makes a matcher of each text. A file must satisfy all
 * matchers, so another selector can only narrow the result. Failures travel as plain strings in
 * the variant, and the first one ends the work before any file is matched. The fingerprint covers
 * the expanded list, so it follows changes to a named scope's selectors.
 */
#include "findings/context/scope_resolution.h"

#include <algorithm>
#include <array>
#include <set>

#include "common/glob/glob.h"
#include "common/hash/hex.h"
#include "common/hash/sha256.h"
#include "common/text/levenshtein.h"
#include "common/text/matching.h"
#include "findings/scopes/named_scopes.h"
#include "findings/scopes/scope_selector.h"
#include "findings/slices/slice_paths.h"

namespace corv::analyzer::findings {

namespace {

// Largest edit distance that still earns a suggestion: 3 is accepted, 4 is not.
constexpr std::size_t kSuggestionDistance = 3;
constexpr std::array<std::string_view, 4> kSelectorKinds = {"path", "tag", "import", "reach"};

// Only a known kind before the first colon counts: "path:src" gives "path", while "foo:bar" gives
// nothing and is looked up as a named scope. The result is a view into `text` and must not outlive
// it.
std::optional<std::string_view> selector_kind(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view kind = text.substr(0, colon);
    return text::is_one_of(kind, kSelectorKinds) ? std::optional(kind) : std::nullopt;
}

std::string scope_not_found(const std::string& requested, const NamedScopes& scopes) {
    std::string message = "scope not found: '" + requested +
                          "' is not a known selector kind or named scope.\nSupported selector kinds: path:, tag:, "
                          "import:, reach:\n";
    if (scopes.empty()) {
        return message +
               "No named scopes are configured. Use explicit selector syntax, e.g. `--scope path:core/` or `--scope "
               "path:src/agent/`.";
    }
    std::string names;
    std::optional<std::pair<std::size_t, std::string>> best;
    for (const auto& [name, scope] : scopes) {  // a std::map: byte order
        names += (names.empty() ? "" : ", ") + name;
        const std::size_t distance = text::levenshtein_distance(requested, name);
        // The strict comparison keeps the earlier name on a tie: "cord" and "core" are both one
        // edit from "cor", and "cord" is suggested because the map lists it first.
        if (distance <= kSuggestionDistance && (!best || distance < best->first)) best.emplace(distance, name);
    }
    return message + "Available named scopes: [" + names + "]" + (best ? "\nDid you mean '" + best->second + "'?" : "");
}

std::set<std::string> reach_set(const snapshot::Snapshot& snapshot, const std::string& symbol) {
    std::set<std::string> files;
    if (const auto& facts = snapshot.semantic_facts) {
        for (const auto* symbols : {&facts->reachability.reached_symbols, &facts->reachability.unreached_symbols}) {
            for (const std::string& candidate : *symbols) {
                const std::size_t separator = candidate.find("::");
                if (separator == std::string::npos) continue;  // a bare match names no file
                // The symbol may be a full key or the part after the first "::", so
                // "src/a.cpp::Foo::run" is found by "Foo::run" but not by "run".
                if (candidate == symbol || candidate.substr(separator + 2) == symbol) {
                    files.insert(candidate.substr(0, separator));
                }
            }
        }
        for (const snapshot::DispatchEdge& edge : facts->dispatch_edges) {
            // Handlers also match by suffix, so here "run" does find "Foo::run". The "::" in front
            // keeps it from matching "rerun".
            if (edge.handler_symbol != symbol && !edge.handler_symbol.ends_with("::" + symbol)) continue;
            if (edge.handler_file) files.insert(*edge.handler_file);
            // The calling file belongs to the set too, even when the edge names no handler file.
            files.insert(edge.from_file);
        }
    }
    // Exports are searched even when the snapshot has no semantic facts, so a symbol can still be
    // found there.
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        if (std::any_of(file.exports.begin(), file.exports.end(),
                        [&symbol](const snapshot::ExportSymbol& e) { return e.name == symbol; })) {
            files.insert(file.path);
        }
    }
    return files;
}

std::variant<ScopeSelector, std::string> parse_selector(const std::string& text, const snapshot::Snapshot& snapshot,
                                                        const std::string& named_from) {
    const std::optional<std::string_view> kind = selector_kind(text);
    // Typed entries have already passed selector_kind, so only a selector inside a named scope can
    // fail here, for instance one that names another scope.
    if (!kind) return "invalid selector '" + text + "' in named scope '" + named_from + "'";
    // Skips the kind and its colon: in "path:src" the kind has 4 characters and the value starts
    // at index 5.
    const std::string value = text.substr(kind->size() + 1);
    if (*kind == "tag") return scope_selector::Tag{value};
    if (*kind == "import") return scope_selector::Import{relativize_to_roots(snapshot.metadata.roots, value)};
    if (*kind == "reach") {
        std::set<std::string> files = reach_set(snapshot, value);
        // A reach symbol without files is an error, whereas a path or tag that matches nothing
        // leads to an empty scope.
        if (files.empty()) {
            return "symbol not found in dispatch graph: '" + value +
                   "'. Run `corv find --mode where-symbol <name>` to verify.";
        }
        return scope_selector::FileSet{std::move(files)};
    }
    std::string normalized(text::trim_start_matches(value, "./"));
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    if (normalized.find_first_of("*?[") == std::string::npos) return scope_selector::PathPrefix{normalized};
    Result<glob::Glob> compiled = glob::compile_glob(normalized, {.literal_separator = true});
    if (!compiled) return "invalid glob pattern '" + normalized + "': " + render_display(compiled.error());
    return scope_selector::PathGlob{std::move(*compiled)};
}

}  // namespace

std::string scope_fingerprint(const std::vector<std::string>& resolved_selectors) {
    hash::Sha256Hasher hasher;
    // The NUL closes each selector, so {"ab", "c"} and {"a", "bc"} hash differently. Reordering
    // the selectors changes the fingerprint as well.
    for (const std::string& selector : resolved_selectors) {
        hasher.update(selector);
        // The length is explicit because a view made from the bare literal would end at the NUL
        // and add no byte.
        hasher.update(std::string_view("\0", 1));
    }
    return hash::encode_hex(hash::digest_bytes(hasher.finish())).substr(0, 12);
}

std::variant<std::monostate, ScopeResolution, std::string> resolve_context_scope(
    const ContextOptions& request, const std::filesystem::path& project_root, const snapshot::Snapshot& snapshot) {
    if (request.scope.empty() || request.file) return std::monostate{};
    // Loaded before any entry is examined, so a failure here is returned even if the request holds
    // typed selectors only.
    std::variant<NamedScopes, NamedScopesFailure> loaded = load_named_scopes(project_root);
    if (const auto* failure = std::get_if<NamedScopesFailure>(&loaded)) return failure->message();
    const NamedScopes& scopes = std::get<NamedScopes>(loaded);
    // Each resolved selector with the named scope it came from (empty: typed).
    std::vector<std::pair<std::string, std::string>> resolved;
    std::vector<std::string> used_names;
    for (const std::string& requested : request.scope) {
        if (selector_kind(requested)) {
            resolved.emplace_back(requested, "");
            continue;
        }
        const auto found = scopes.find(requested);
        if (found == scopes.end()) return scope_not_found(requested, scopes);
        used_names.push_back(requested);
        for (const std::string& selector : found->second.selectors) resolved.emplace_back(selector, requested);
    }
    // Stays parallel to `resolved`: index i means the same selector in both, which the counts
    // below rely on.
    std::vector<ScopeSelector> selectors;
    for (const auto& [text, named_from] : resolved) {
        std::variant<ScopeSelector, std::string> parsed = parse_selector(text, snapshot, named_from);
        if (auto* message = std::get_if<std::string>(&parsed)) return std::move(*message);
        selectors.push_back(std::move(std::get<ScopeSelector>(parsed)));
    }
    ScopeResolution resolution;
    ContextPackScope& scope = resolution.scope;
    scope.selectors = request.scope;
    for (const auto& entry : resolved) scope.resolved_selectors.push_back(entry.first);
    // With a single selector its count would equal matched_files, so counts are listed from two
    // selectors on.
    if (selectors.size() >= 2) {
        for (std::size_t i = 0; i < selectors.size(); ++i) {
            const auto count = std::count_if(snapshot.files.begin(), snapshot.files.end(), [&](const auto& file) {
                return selector_pattern_regex(selectors[i], file.path, snapshot);
            });
            scope.selector_match_counts.push_back({resolved[i].first, static_cast<std::uint64_t>(count)});
        }
    }
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        if (std::all_of(selectors.begin(), selectors.end(), [&](const ScopeSelector& selector) {
                return selector_pattern_regex(selector, file.path, snapshot);
            })) {
            resolution.matched.insert(file.path);
        }
    }
    scope.matched_files = resolution.matched.size();
    scope.empty = resolution.matched.empty();
    scope.fingerprint = scope_fingerprint(scope.resolved_selectors);
    if (!used_names.empty()) {
        std::string joined;
        for (const std::string& name : used_names) joined += (joined.empty() ? "" : ", ") + name;
        scope.named_resolved_from = std::move(joined);
    }
    return resolution;
}

}  // namespace corv::analyzer::findings
