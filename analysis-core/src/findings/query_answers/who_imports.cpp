#include "findings/query_answers/who_imports.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>

#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "findings/query_answers/where_symbol.h"

namespace corv::analyzer::findings {

namespace {

constexpr std::array<std::string_view, 5> kIndexExtensions = {"ts", "tsx", "js", "astro", "svelte"};
constexpr std::array<std::string_view, 8> kSourceExtensions = {".ts", ".tsx", ".js", ".jsx",
                                                               ".rs", ".py", ".astro", ".svelte"};

std::string_view query_target_stem(std::string_view text) {
    text = text::trim_start_matches(text, "./");
    while (text.ends_with('/')) text.remove_suffix(1);
    return text;
}

bool has_source_extension(std::string_view text) {
    return text.size() >= 3 && text::ends_with_any(text, kSourceExtensions);
}

std::optional<std::string> strip_index_suffix(std::string_view text) {
    for (std::string_view extension : kIndexExtensions) {
        const std::string suffix = "/index." + std::string(extension);
        if (text.ends_with(suffix)) return std::string(text.substr(0, text.size() - suffix.size()));
    }
    return std::nullopt;
}

// The stem of a path is its last segment up to that segment's last "."; a
// last segment without "." leaves the whole path as the stem.
std::string_view path_stem(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view segment = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = segment.rfind('.');
    return dot == std::string_view::npos ? path : segment.substr(0, dot);
}

std::string_view last_component(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The last two components ("dir/name"); nothing for a one-component path.
std::optional<std::string_view> last_two_components(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::size_t before = path.rfind('/', slash == 0 ? std::string_view::npos : slash - 1);
    return slash == 0 || before == std::string_view::npos ? path : path.substr(before + 1);
}

std::vector<std::string> initial_targets(const snapshot::Snapshot& snapshot, std::string_view target) {
    std::vector<std::string> targets;
    if (text::contains(target, "/") || has_source_extension(target)) {
        targets.emplace_back(query_target_stem(target));
    } else {
        for (QueryEntry& match : resolve_where_symbol(snapshot.files, target).results) {
            targets.push_back(std::move(match.file));
        }
        const std::string_view trimmed = text::trim(target);
        if (targets.empty() && !trimmed.empty()) {
            for (const snapshot::FileAnalysis& file : snapshot.files) {
                if (path_stem(file.path) == trimmed) targets.push_back(file.path);
            }
        }
    }
    const std::size_t given = targets.size();
    for (std::size_t i = 0; i < given; ++i) {
        if (std::optional<std::string> directory = strip_index_suffix(targets[i])) targets.push_back(*directory);
    }
    return targets;
}

// The edge target names the stem: equal, or ending with "/" + stem.
bool names_stem(std::string_view to, std::string_view stem) {
    return to == stem || (to.size() > stem.size() && to.ends_with(stem) && to[to.size() - stem.size() - 1] == '/');
}

// The edges of both lists, in graph order, each once.
std::vector<std::size_t> merged_edges(const std::vector<std::size_t>& first, const std::vector<std::size_t>& second) {
    std::vector<std::size_t> merged;
    merged.reserve(first.size() + second.size());
    std::set_union(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(merged));
    return merged;
}

}  // namespace

ImporterIndex::ImporterIndex(const snapshot::Snapshot& snapshot) : snapshot_(&snapshot) {
    stems_.reserve(snapshot.edges.size());
    for (const snapshot::GraphEdge& edge : snapshot.edges) stems_.emplace_back(query_target_stem(edge.to));
    by_name_.reserve(stems_.size());
    by_parent_and_name_.reserve(stems_.size());
    for (std::size_t edge = 0; edge < stems_.size(); ++edge) {
        by_name_[last_component(stems_[edge])].push_back(edge);
        if (const auto tail = last_two_components(stems_[edge])) by_parent_and_name_[*tail].push_back(edge);
    }
}

std::vector<std::size_t> ImporterIndex::edges_to(std::string_view stem) const {
    std::vector<std::size_t> edges;
    const std::optional<std::string_view> tail = last_two_components(stem);
    const auto& buckets = tail ? by_parent_and_name_ : by_name_;
    const auto found = buckets.find(tail ? *tail : stem);
    if (found == buckets.end()) return edges;
    for (std::size_t edge : found->second) {
        const std::string_view to = stems_[edge];
        if (names_stem(to, stem)) edges.push_back(edge);
    }
    return edges;
}

namespace {

// The query over any source of the edges that name a stem.
template <class EdgesTo>
QueryResult resolve_with(const snapshot::Snapshot& snapshot, std::string_view target, EdgesTo edges_to) {
    QueryResult result{.kind = "who-imports", .target = std::string(target), .results = {}};
    std::vector<std::string> stack = initial_targets(snapshot, target);
    std::unordered_set<std::string> seen;
    std::size_t processed = 0;
    while (!stack.empty() && processed < kWhoImportsTargetCap) {
        const std::string current = std::move(stack.back());
        stack.pop_back();
        if (!seen.insert(current).second) continue;
        ++processed;
        if (!has_source_extension(current)) {
            for (std::string_view extension : kIndexExtensions) {
                std::string index_file = current + "/index." + std::string(extension);
                if (!seen.contains(index_file)) stack.push_back(std::move(index_file));
            }
        }
        const std::string_view stem = query_target_stem(current);
        const std::optional<std::string> directory = strip_index_suffix(stem);
        const std::vector<std::size_t> edges =
            directory ? merged_edges(edges_to(stem), edges_to(*directory)) : edges_to(stem);
        for (std::size_t position : edges) {
            const snapshot::GraphEdge& edge = snapshot.edges[position];
            if (edge.label != "reexport") {
                result.results.push_back({edge.from, std::nullopt, "imports via " + edge.label});
            } else if (!seen.contains(edge.from)) {
                stack.push_back(edge.from);
            }
        }
    }
    std::stable_sort(result.results.begin(), result.results.end(),
                     [](const QueryEntry& a, const QueryEntry& b) { return a.file < b.file; });
    result.results.erase(std::unique(result.results.begin(), result.results.end(),
                                     [](const QueryEntry& a, const QueryEntry& b) { return a.file == b.file; }),
                         result.results.end());
    return result;
}

}  // namespace

QueryResult resolve_query_target(const ImporterIndex& index, std::string_view target) {
    return resolve_with(index.snapshot(), target, [&index](std::string_view stem) { return index.edges_to(stem); });
}

// One query scans the edges per followed target: cheaper than building the
// index it would use once.
QueryResult resolve_query_target(const snapshot::Snapshot& snapshot, std::string_view target) {
    return resolve_with(snapshot, target, [&snapshot](std::string_view stem) {
        std::vector<std::size_t> edges;
        for (std::size_t edge = 0; edge < snapshot.edges.size(); ++edge) {
            if (names_stem(query_target_stem(snapshot.edges[edge].to), stem)) edges.push_back(edge);
        }
        return edges;
    });
}

}  // namespace corv::analyzer::findings
