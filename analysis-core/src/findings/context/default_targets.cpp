#include "findings/context/default_targets.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "common/text/unicode.h"
#include "findings/context/pack_assembly.h"
#include "findings/context/slice_merging.h"

namespace corv::analyzer::findings {

namespace {

// The hub and modified caps are alternatives, so the list holds at most 5 + 3 + 5 = 13 paths.
constexpr std::size_t kHubTargets = 5;
constexpr std::size_t kModifiedTargets = 5;
constexpr std::size_t kSemanticTargets = 3;
constexpr std::size_t kStylesheetTargets = 5;

// The first "::" ends the file part: "src/a.ts::run" gives "src/a.ts". A key without it gives an
// empty string, which semantic_top skips.
std::string key_file(const std::string& key) {
    const std::size_t cut = key.find("::");
    return cut == std::string::npos ? std::string() : key.substr(0, cut);
}

// 8 per environment contract using the file, 7 per dispatch edge from it,
// 6 per edge handled in it, 1 per idiom tag of its symbols.
std::vector<std::string> semantic_top(const snapshot::Snapshot& snapshot) {
    if (!snapshot.semantic_facts) return {};
    std::unordered_set<std::string> known;
    for (const auto& file : snapshot.files) known.insert(file.path);
    std::map<std::string, std::uint64_t> weights;
    const auto add = [&](const std::string& path, std::uint64_t weight) {
        // Weight goes only to paths in the snapshot, so a fact naming another path cannot make it
        // a target.
        if (known.contains(path)) weights[path] += weight;
    };
    const auto& facts = *snapshot.semantic_facts;
    for (const auto& contract : facts.env_contracts) {
        for (const auto& path : contract.used_in_files) add(path, 8);
    }
    for (const auto& edge : facts.dispatch_edges) {
        add(edge.from_file, 7);
        // An edge handled in the file it starts from counts twice, 7 + 6 = 13, which outranks a
        // single contract at 8.
        if (edge.handler_file) add(*edge.handler_file, 6);
    }
    for (const auto& [key, tags] : facts.idiom_tags) {
        const std::string file = key_file(key);
        if (!file.empty()) add(file, tags.size());
    }
    std::vector<std::pair<std::string, std::uint64_t>> ranked(weights.begin(), weights.end());
    // The map yields paths in ascending order and the stable sort keeps that order for equal
    // weights, so ties at the cut go to the smaller path.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> top;
    for (std::size_t i = 0; i < ranked.size() && i < kSemanticTargets; ++i) top.push_back(ranked[i].first);
    return top;
}

}  // namespace

bool is_stylesheet_path(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name == "..") return false;
    const std::string extension = corv::text::ascii_lower(name.substr(dot + 1));
    return extension == "css" || extension == "scss" || extension == "sass" || extension == "less";
}

int stylesheet_rank(std::string_view path) {
    const std::string lower = corv::text::ascii_lower(path);
    const auto has = [&lower](std::string_view part) { return lower.find(part) != std::string::npos; };
    // The tests run on the whole path and the first match wins: "design/main.css" ranks 0, not 2.
    if (has("token") || has("design")) return 0;
    if (has("font") || has("typography")) return 1;
    for (std::string_view end : {"main.css", "app.css", "style.css", "styles.css"}) {
        if (lower.ends_with(end)) return 2;
    }
    return 3;
}

std::vector<std::string> default_context_targets(const RepoActivity& activity, const snapshot::Snapshot& snapshot) {
    std::vector<std::string> targets;
    for (std::size_t i = 0; i < activity.hubs.size() && i < kHubTargets; ++i) targets.push_back(activity.hubs[i].first);
    if (activity.hubs.empty()) {
        std::vector<std::string> modified;
        for (const auto& file : snapshot.files) {
            const bool touched = std::any_of(activity.modified_files.begin(), activity.modified_files.end(),
                                             [&](const std::string& path) { return same_file_either_suffix(path, file.path); });
            // The snapshot's spelling is stored, so this group is spelled like the semantic and
            // style sheet groups and duplicates compare equal.
            if (touched) modified.push_back(file.path);
        }
        std::sort(modified.begin(), modified.end());
        // unique drops only neighbours, so it relies on the sort; the cut then keeps the first
        // five by path, not by recency.
        modified.erase(std::unique(modified.begin(), modified.end()), modified.end());
        if (modified.size() > kModifiedTargets) modified.resize(kModifiedTargets);
        targets.insert(targets.end(), modified.begin(), modified.end());
    }
    const std::vector<std::string> semantic = semantic_top(snapshot);
    targets.insert(targets.end(), semantic.begin(), semantic.end());
    std::vector<std::string> sheets;
    for (const auto& file : snapshot.files) {
        if (is_stylesheet_path(file.path)) sheets.push_back(file.path);
    }
    std::sort(sheets.begin(), sheets.end(), [](const std::string& a, const std::string& b) {
        const int rank_a = stylesheet_rank(a), rank_b = stylesheet_rank(b);
        return rank_a != rank_b ? rank_a < rank_b : a < b;
    });
    if (sheets.size() > kStylesheetTargets) sheets.resize(kStylesheetTargets);
    targets.insert(targets.end(), sheets.begin(), sheets.end());
    dedup_keep_first(targets);
    return targets;
}

}  // namespace corv::analyzer::findings
