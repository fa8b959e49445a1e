#include "findings/query_answers/who_imports.h"

#include <algorithm>
#include <array>
#include <forward_list>
#include <optional>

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
    constexpr std::string_view kIndexName = "/index.";
    const std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos || dot + 1 < kIndexName.size()) return std::nullopt;
    const std::size_t name_start = dot + 1 - kIndexName.size();
    if (text.substr(name_start, kIndexName.size()) != kIndexName) return std::nullopt;
    const std::string_view extension = text.substr(dot + 1);
    if (std::find(kIndexExtensions.begin(), kIndexExtensions.end(), extension) == kIndexExtensions.end()) {
        return std::nullopt;
    }
    return std::string(text.substr(0, name_start));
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
    const std::vector<snapshot::GraphEdge>& all = snapshot.edges;
    // Number the distinct importing files (a file's edges mostly come
    // together), then rank the numbers by the files' texts.
    std::vector<std::string_view> files;
    std::unordered_map<std::string_view, std::uint32_t> ids;
    std::vector<std::uint32_t> id_of_edge(all.size());
    for (std::size_t edge = 0; edge < all.size(); ++edge) {
        if (edge > 0 && all[edge].from == all[edge - 1].from) {
            id_of_edge[edge] = id_of_edge[edge - 1];
            continue;
        }
        const auto [found, added] = ids.try_emplace(all[edge].from, static_cast<std::uint32_t>(files.size()));
        if (added) files.push_back(all[edge].from);
        id_of_edge[edge] = found->second;
    }
    std::vector<std::uint32_t> by_text(files.size());
    for (std::uint32_t id = 0; id < by_text.size(); ++id) by_text[id] = id;
    std::sort(by_text.begin(), by_text.end(), [&files](std::uint32_t a, std::uint32_t b) { return files[a] < files[b]; });
    std::vector<std::uint32_t> rank_of_id(files.size());
    for (std::uint32_t rank = 0; rank < by_text.size(); ++rank) rank_of_id[by_text[rank]] = rank;
    file_rank_.resize(all.size());
    for (std::size_t edge = 0; edge < all.size(); ++edge) file_rank_[edge] = rank_of_id[id_of_edge[edge]];
    file_count_ = static_cast<std::uint32_t>(files.size());

    stems_.reserve(all.size());
    for (const snapshot::GraphEdge& edge : all) stems_.emplace_back(query_target_stem(edge.to));
    by_parent_and_name_.reserve(stems_.size());
    for (std::size_t edge = 0; edge < stems_.size(); ++edge) {
        if (const auto tail = last_two_components(stems_[edge])) by_parent_and_name_[*tail].push_back(edge);
    }
}

const std::unordered_map<std::string_view, std::vector<std::size_t>>& ImporterIndex::by_name() const {
    if (!by_name_built_) {
        by_name_.reserve(stems_.size());
        for (std::size_t edge = 0; edge < stems_.size(); ++edge) by_name_[last_component(stems_[edge])].push_back(edge);
        by_name_built_ = true;
    }
    return by_name_;
}

std::vector<std::size_t> ImporterIndex::edges_to(std::string_view stem) const {
    std::vector<std::size_t> edges;
    const std::optional<std::string_view> tail = last_two_components(stem);
    const auto& buckets = tail ? by_parent_and_name_ : by_name();
    const auto found = buckets.find(tail ? *tail : stem);
    if (found == buckets.end()) return edges;
    for (std::size_t edge : found->second) {
        const std::string_view to = stems_[edge];
        if (names_stem(to, stem)) edges.push_back(edge);
    }
    return edges;
}

namespace {

// The edges answering a followed target from any source of the edges that
// name a stem.
template <class EdgesTo>
std::vector<std::size_t> edges_of_followed(std::string_view stem, EdgesTo edges_to) {
    const std::optional<std::string> directory = strip_index_suffix(stem);
    return directory ? merged_edges(edges_to(stem), edges_to(*directory)) : edges_to(stem);
}

// The importing edges of a target, one per importing file (the first found),
// sorted by file. `followed_edges(stem, is_barrel)` gives a followed
// target's edges; a barrel is a file some edge re-exports from, so its text
// lives in the snapshot. `file_rank(edge)` orders edges as their importing
// files' texts do.
template <class FollowedEdges, class FileRank>
std::vector<std::size_t> importer_edges_with(const snapshot::Snapshot& snapshot, std::string_view target,
                                             FollowedEdges followed_edges, FileRank file_rank) {
    const std::vector<std::string> initial = initial_targets(snapshot, target);
    std::forward_list<std::string> folder_indexes;  // owns the index-file names tried for folders
    std::vector<std::pair<std::string_view, bool>> stack;
    for (const std::string& text : initial) stack.emplace_back(text, false);
    // At most the cap of targets is ever processed: a short list to search.
    std::vector<std::string_view> seen;
    const auto was_seen = [&seen](std::string_view text) { return std::find(seen.begin(), seen.end(), text) != seen.end(); };
    std::vector<std::size_t> found;
    while (!stack.empty() && seen.size() < kWhoImportsTargetCap) {
        const auto [current, is_barrel] = stack.back();
        stack.pop_back();
        if (was_seen(current)) continue;
        seen.push_back(current);
        if (!has_source_extension(current)) {
            for (std::string_view extension : kIndexExtensions) {
                std::string index_file = std::string(current) + "/index." + std::string(extension);
                if (!was_seen(index_file)) stack.emplace_back(folder_indexes.emplace_front(std::move(index_file)), false);
            }
        }
        for (std::size_t position : followed_edges(query_target_stem(current), is_barrel)) {
            const snapshot::GraphEdge& edge = snapshot.edges[position];
            if (edge.label != "reexport") {
                found.push_back(position);
            } else if (!was_seen(edge.from)) {
                stack.emplace_back(edge.from, true);
            }
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [&file_rank](std::size_t a, std::size_t b) { return file_rank(a) < file_rank(b); });
    found.erase(std::unique(found.begin(), found.end(),
                            [&file_rank](std::size_t a, std::size_t b) { return file_rank(a) == file_rank(b); }),
                found.end());
    return found;
}

QueryResult result_of(const snapshot::Snapshot& snapshot, std::string_view target,
                      const std::vector<std::size_t>& edges) {
    QueryResult result{.kind = "who-imports", .target = std::string(target), .results = {}};
    result.results.reserve(edges.size());
    for (std::size_t position : edges) {
        const snapshot::GraphEdge& edge = snapshot.edges[position];
        result.results.push_back({edge.from, std::nullopt, "imports via " + edge.label});
    }
    return result;
}

}  // namespace

const std::vector<std::size_t>& ImporterIndex::barrel_edges(std::string_view barrel) const {
    auto found = barrels_.find(barrel);
    if (found == barrels_.end()) {
        found = barrels_.emplace(barrel, edges_of_followed(barrel, [this](std::string_view part) { return edges_to(part); }))
                    .first;
    }
    return found->second;
}

std::vector<std::size_t> importer_edges(const ImporterIndex& index, std::string_view target) {
    std::vector<std::size_t> fresh;
    return importer_edges_with(index.snapshot(), target,
                               [&index, &fresh](std::string_view stem, bool is_barrel) -> const std::vector<std::size_t>& {
                                   if (is_barrel) return index.barrel_edges(stem);
                                   fresh = edges_of_followed(stem, [&index](std::string_view part) { return index.edges_to(part); });
                                   return fresh;
                               },
                               [&index](std::size_t edge) { return index.file_rank(edge); });
}

QueryResult resolve_query_target(const ImporterIndex& index, std::string_view target) {
    return result_of(index.snapshot(), target, importer_edges(index, target));
}

// One query scans the edges per followed target: cheaper than building the
// index it would use once.
QueryResult resolve_query_target(const snapshot::Snapshot& snapshot, std::string_view target) {
    return result_of(snapshot, target, importer_edges_with(snapshot, target, [&snapshot](std::string_view stem, bool) {
        return edges_of_followed(stem, [&snapshot](std::string_view part) {
            std::vector<std::size_t> edges;
            for (std::size_t edge = 0; edge < snapshot.edges.size(); ++edge) {
                if (names_stem(query_target_stem(snapshot.edges[edge].to), part)) edges.push_back(edge);
            }
            return edges;
        });
    }, [&snapshot](std::size_t edge) -> std::string_view { return snapshot.edges[edge].from; }));
}

}  // namespace corv::analyzer::findings
