/*
 * A selector is tested by visiting its variant with one overload per alternative. Globs, prefixes
 * and file sets are decided from the path alone, while tags and imports also search the snapshot,
 * which is only read. Import tests go through import_stem, so a target and an import may differ in
 * their file extension and still match.
 */
#include "findings/scopes/scope_selector.h"

#include <algorithm>

namespace corv::analyzer::findings {

namespace {

bool prefix_matches(std::string_view prefix, std::string_view path) {
    // An empty prefix, or one that ends with "/", needs no separator check.
    if (prefix.empty() || prefix.ends_with('/')) return path.starts_with(prefix);
    // When the path differs from the prefix but starts with it, it is longer, so the index is in
    // range.
    return path == prefix || (path.starts_with(prefix) && path[prefix.size()] == '/');
}

bool tag_matches(std::string_view name, std::string_view path, const snapshot::Snapshot& snapshot) {
    if (!snapshot.semantic_facts) return false;
    for (const auto& [key, tags] : snapshot.semantic_facts->idiom_tags) {
        const std::size_t split = key.find("::");
        // The part of a key before its first "::" is compared with the path: "src/a.ts::run"
        // belongs to "src/a.ts". Several keys can belong to one file, so a key without the wanted
        // tag does not end the search.
        if (split == std::string::npos || std::string_view(key).substr(0, split) != path) continue;
        if (std::any_of(tags.begin(), tags.end(), [&](const snapshot::IdiomTag& tag) { return tag.name == name; })) {
            return true;
        }
    }
    return false;
}

bool import_matches(std::string_view target, std::string_view path, const snapshot::Snapshot& snapshot) {
    const std::string_view stem = import_stem(target);
    for (const snapshot::GraphEdge& edge : snapshot.edges) {
        // Graph edges are tried first; the file's own import entries are the second source.
        // Comparing stems lets the target "src/a" accept an edge to "src/a.ts".
        if (edge.from == path && (edge.to == target || import_stem(edge.to) == stem)) return true;
    }
    const auto file = std::find_if(snapshot.files.begin(), snapshot.files.end(),
                                   [&](const snapshot::FileAnalysis& candidate) { return candidate.path == path; });
    if (file == snapshot.files.end()) return false;
    return std::any_of(file->imports.begin(), file->imports.end(), [&](const snapshot::ImportEntry& entry) {
        return (entry.resolved_path && *entry.resolved_path == target) || entry.source == target ||
               import_stem(entry.source) == stem;
    });
}

}  // namespace

std::string_view import_stem(std::string_view text) {
    const std::size_t component = text.rfind('/') == std::string_view::npos ? 0 : text.rfind('/') + 1;
    const std::size_t dot = text.rfind('.');
    // A dot at or before the start of the last component is no extension. In "v1.2/run" the dot is
    // at 2 and the component starts at 5, so the whole text is returned; "a.test.ts" gives
    // "a.test".
    if (dot == std::string_view::npos || dot <= component) return text;
    return text.substr(0, dot);
}

bool selector_pattern_regex(const ScopeSelector& selector, std::string_view path, const snapshot::Snapshot& snapshot) {
    struct Test {
        std::string_view path;
        const snapshot::Snapshot& snapshot;
        bool operator()(const scope_selector::PathGlob& s) const { return s.glob.matches(path); }
        bool operator()(const scope_selector::PathPrefix& s) const { return prefix_matches(s.prefix, path); }
        bool operator()(const scope_selector::Tag& s) const { return tag_matches(s.name, path, snapshot); }
        bool operator()(const scope_selector::Import& s) const { return import_matches(s.target, path, snapshot); }
        bool operator()(const scope_selector::FileSet& s) const { return s.paths.contains(std::string(path)); }
    };
    // The visit needs an overload for each alternative, so a new selector type does not compile
    // until Test handles it.
    return std::visit(Test{path, snapshot}, selector);
}

}  // namespace corv::analyzer::findings
