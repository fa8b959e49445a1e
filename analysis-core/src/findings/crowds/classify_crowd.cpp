#include "findings/crowds/classify_crowd.h"

#include "findings/dependents/direct_importers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>

#include "common/text/unicode.h"
#include "support/sorted_ranges.h"

namespace corv::analyzer::findings {

namespace {

constexpr float kListedSimilarity = 0.3F;
constexpr float kOverlapSimilarity = 0.6F;

struct RoleRule {
    CrowdContextType type;
    std::span<const std::string_view> name_words;
    std::span<const std::string_view> path_segments;
};

constexpr std::array<std::string_view, 6> kRailWords{"nav", "sidebar", "drawer", "rail", "menu", "toolbar"};
constexpr std::array<std::string_view, 3> kRailPaths{"/nav/", "/navigation/", "/sidebar/"};
constexpr std::array<std::string_view, 7> kModalWords{"modal", "dialog", "popup", "overlay", "toast", "alert", "confirm"};
constexpr std::array<std::string_view, 2> kModalPaths{"/modal/", "/dialog/"};
constexpr std::array<std::string_view, 8> kFormWords{"form",   "input", "field", "select",
                                                     "picker", "checkbox", "radio", "textarea"};
constexpr std::array<std::string_view, 3> kFormPaths{"/form/", "/forms/", "/inputs/"};
constexpr std::array<std::string_view, 6> kListWords{"list", "table", "grid", "row", "column", "data"};
constexpr std::array<std::string_view, 2> kListPaths{"/list/", "/table/"};
constexpr std::array<std::string_view, 6> kPanelWords{"panel", "card", "section", "content", "view", "page"};
constexpr std::array<std::string_view, 2> kPanelPaths{"/panel/", "/cards/"};
constexpr std::array<std::string_view, 7> kStateWords{"hook", "store", "context", "state", "provider", "reducer", "atom"};
constexpr std::array<std::string_view, 4> kStatePaths{"/hooks/", "/store/", "/stores/", "/context/"};
constexpr std::array<std::string_view, 6> kApiWords{"api", "service", "client", "fetch", "request", "endpoint"};
constexpr std::array<std::string_view, 3> kApiPaths{"/api/", "/services/", "/clients/"};
constexpr std::array<std::string_view, 5> kUtilWords{"util", "helper", "common", "shared", "lib"};
constexpr std::array<std::string_view, 3> kUtilPaths{"/utils/", "/helpers/", "/lib/"};

// Tried in this order; the first rule that holds names the role.
constexpr std::array<RoleRule, 8> kRoleRules{{
    {CrowdContextType::Rail, kRailWords, kRailPaths},
    {CrowdContextType::Modal, kModalWords, kModalPaths},
    {CrowdContextType::Form, kFormWords, kFormPaths},
    {CrowdContextType::List, kListWords, kListPaths},
    {CrowdContextType::Panel, kPanelWords, kPanelPaths},
    {CrowdContextType::State, kStateWords, kStatePaths},
    {CrowdContextType::Api, kApiWords, kApiPaths},
    {CrowdContextType::Util, kUtilWords, kUtilPaths},
}};

bool contains_any(std::string_view text, std::span<const std::string_view> needles) {
    return std::any_of(needles.begin(), needles.end(),
                       [text](std::string_view needle) { return text.find(needle) != std::string_view::npos; });
}

std::string_view file_name_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

struct Pair {
    std::size_t i;
    std::size_t j;
    float similarity;
};

// Each member's distinct import sources, as numbers shared by all members.
struct SourceSets {
    std::vector<std::vector<std::uint32_t>> of_member;
    std::size_t source_count = 0;
};

SourceSets source_sets_of(const std::vector<snapshot::FileAnalysis>& files, const std::vector<std::size_t>& records) {
    SourceSets sets;
    std::unordered_map<std::string_view, std::uint32_t> ids;
    sets.of_member.reserve(records.size());
    for (std::size_t record : records) {
        std::vector<std::uint32_t>& member = sets.of_member.emplace_back();
        for (const snapshot::ImportEntry& entry : files[record].imports) {
            member.push_back(ids.try_emplace(entry.source, static_cast<std::uint32_t>(ids.size())).first->second);
        }
        std::sort(member.begin(), member.end());
        member.erase(std::unique(member.begin(), member.end()), member.end());
    }
    sets.source_count = ids.size();
    return sets;
}

// The number of leading sources of a set, rarest first, that any set more
// than 0.3 similar to it shares one of. Such a pair has more than 0.3 of the
// larger set in common (even after the float division's rounding, more than
// 0.29 of it), so at least `needed` of this one's; two sets with that many
// common sources share one among their first size - needed + 1.
std::size_t prefix_length(std::size_t size) {
    const std::size_t needed = (29 * size + 99) / 100;
    return needed == 0 ? size : size - needed + 1;
}

// The fewest common sources with which sets of these sizes can be more
// than 0.3 (with rounding, more than 0.29) similar: c / (a + b - c) > 0.29
// holds only for c > 29 (a + b) / 129.
std::size_t least_common_count(std::size_t a, std::size_t b) { return 29 * (a + b) / 129 + 1; }

// Pairs above the listing threshold, most similar first, then in (i, j)
// order. A pair sharing no source has similarity 0, so candidates come from
// an inverted index of sources; only each set's rarest sources are indexed
// (see prefix_length), so that a source most members import does not make
// every pair a candidate; a pair whose size ratio (an upper bound of the
// similarity) cannot exceed the threshold is never counted.
std::vector<Pair> similar_pairs(const SourceSets& source_sets) {
    const std::vector<std::vector<std::uint32_t>>& given = source_sets.of_member;
    // Sources renumbered rarest first (equal counts by number), each set sorted so.
    std::vector<std::uint32_t> holder_count(source_sets.source_count, 0);
    for (const std::vector<std::uint32_t>& set : given) {
        for (std::uint32_t source : set) ++holder_count[source];
    }
    std::vector<std::uint32_t> by_rarity(source_sets.source_count);
    for (std::uint32_t source = 0; source < by_rarity.size(); ++source) by_rarity[source] = source;
    std::stable_sort(by_rarity.begin(), by_rarity.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return holder_count[a] < holder_count[b]; });
    std::vector<std::uint32_t> rank(source_sets.source_count);
    for (std::uint32_t r = 0; r < by_rarity.size(); ++r) rank[by_rarity[r]] = r;
    std::vector<std::vector<std::uint32_t>> sets(given.size());
    for (std::size_t m = 0; m < given.size(); ++m) {
        sets[m].reserve(given[m].size());
        for (std::uint32_t source : given[m]) sets[m].push_back(rank[source]);
        std::sort(sets[m].begin(), sets[m].end());
    }
    // Each source's holders with its place in their sets, filled in member
    // order, so each list is sorted by member.
    struct Held {
        std::uint32_t member;
        std::uint32_t place;
    };
    std::vector<std::vector<Held>> holders(source_sets.source_count);
    for (std::uint32_t m = 0; m < sets.size(); ++m) {
        for (std::uint32_t k = 0; k < prefix_length(sets[m].size()); ++k) holders[sets[m][k]].push_back({m, k});
    }
    std::vector<Pair> pairs;
    std::vector<std::uint32_t> seen_with(sets.size(), 0);  // 1 + the last i that met it
    std::vector<std::uint32_t> candidates;
    for (std::uint32_t i = 0; i < sets.size(); ++i) {
        const std::size_t size_i = sets[i].size();
        for (std::uint32_t k = 0; k < prefix_length(size_i); ++k) {
            const std::vector<Held>& held = holders[sets[i][k]];
            const auto after_i = std::upper_bound(held.begin(), held.end(), i,
                                                  [](std::uint32_t m, const Held& h) { return m < h.member; });
            for (auto it = after_i; it != held.end(); ++it) {
                const std::size_t size_j = sets[it->member].size();
                if (static_cast<float>(std::min(size_i, size_j)) / static_cast<float>(std::max(size_i, size_j)) <=
                    kListedSimilarity) {
                    continue;
                }
                if (seen_with[it->member] == i + 1) continue;
                seen_with[it->member] = i + 1;
                // The first source two similar sets share is where they first
                // meet here, and all they share lies at or after it in both:
                // too few sources left there rule the pair out.
                const std::size_t left = 1 + std::min(size_i - k - 1, size_j - it->place - 1);
                if (left >= least_common_count(size_i, size_j)) candidates.push_back(it->member);
            }
        }
        std::sort(candidates.begin(), candidates.end());
        for (std::uint32_t j : candidates) {
            const std::size_t common = sorted_ranges::common_count(sets[i], sets[j]);
            const std::size_t all = sets[i].size() + sets[j].size() - common;
            const float similarity = static_cast<float>(common) / static_cast<float>(all);
            if (similarity > kListedSimilarity) pairs.push_back({i, j, similarity});
        }
        candidates.clear();
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        if (a.similarity != b.similarity) return a.similarity > b.similarity;
        return a.i != b.i ? a.i < b.i : a.j < b.j;
    });
    return pairs;
}

std::optional<CrowdContextType> context_type_of(std::string_view pattern, const std::vector<CrowdMember>& members) {
    const std::string name = text::to_lower(pattern);
    std::string joined;
    for (const CrowdMember& member : members) {
        if (!joined.empty()) joined += ' ';
        joined += member.file;
    }
    const std::string paths = text::to_lower(joined);
    for (const RoleRule& rule : kRoleRules) {
        if (contains_any(name, rule.name_words) || contains_any(paths, rule.path_segments)) return rule.type;
    }
    return std::nullopt;
}

std::vector<CrowdIssue> issues_of(const std::vector<CrowdMember>& members, const std::vector<Pair>& pairs,
                                  const std::vector<std::string>& paths) {
    std::vector<CrowdIssue> issues;
    if (members.size() < 2) return issues;
    const std::uint64_t threshold = members.front().importer_count / 3;
    crowd_issue::UsageAsymmetry asymmetry{members.front().file, {}};
    for (std::size_t m = 1; m < members.size(); ++m) {
        if (members[m].importer_count <= threshold) asymmetry.underused.push_back(members[m].file);
    }
    if (!asymmetry.underused.empty()) issues.emplace_back(std::move(asymmetry));
    crowd_issue::ExportOverlap overlap;
    for (const Pair& pair : pairs) {
        if (pair.similarity <= kOverlapSimilarity) continue;
        overlap.files.push_back(std::string(file_name_of(paths[pair.i])) + " \u2194 " +
                                std::string(file_name_of(paths[pair.j])));
    }
    if (!overlap.files.empty()) {
        overlap.overlap = {"high import similarity"};
        issues.emplace_back(std::move(overlap));
    }
    if (members.size() >= 3) {
        crowd_issue::NameCollision collision;
        for (const CrowdMember& member : members) collision.files.emplace_back(file_name_of(member.file));
        issues.emplace_back(std::move(collision));
    }
    return issues;
}

float score_of(std::size_t member_count, const std::vector<CrowdIssue>& issues) {
    if (member_count == 0) return 0.0F;
    std::size_t underused = 0;
    for (const CrowdIssue& issue : issues) {
        if (const auto* asymmetry = std::get_if<crowd_issue::UsageAsymmetry>(&issue)) {
            underused = asymmetry->underused.size();
        }
    }
    const float raw = static_cast<float>(std::min<std::size_t>(member_count - 1, 3)) +
                      1.5F * static_cast<float>(issues.size()) + 0.5F * static_cast<float>(underused);
    return std::min(raw, 10.0F);
}

// Importer counts by exact import source, for callers without edges.
std::vector<std::uint64_t> counts_by_source(const std::vector<snapshot::FileAnalysis>& files,
                                            const std::vector<std::string>& paths) {
    std::unordered_map<std::string_view, std::uint64_t> by_source;
    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::ImportEntry& entry : file.imports) ++by_source[entry.source];
    }
    std::vector<std::uint64_t> counts;
    for (const std::string& path : paths) {
        auto found = by_source.find(path);
        counts.push_back(found == by_source.end() ? 0 : found->second);
    }
    return counts;
}

}  // namespace

CrowdMatches match_crowd_members(const std::vector<snapshot::FileAnalysis>& files, const CrowdPattern& pattern) {
    CrowdMatches found;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const snapshot::FileAnalysis& file = files[f];
        bool matches = crowd_pattern_matches(pattern, file.path);
        for (std::size_t e = 0; !matches && e < file.exports.size(); ++e) {
            matches = crowd_pattern_matches(pattern, file.exports[e].name);
        }
        if (!matches) continue;
        found.paths.push_back(file.path);
        found.records.push_back(f);
    }
    return found;
}

Crowd build_crowd(const std::vector<snapshot::FileAnalysis>& files, const CrowdPattern& pattern,
                  const CrowdMatches& found, const std::vector<std::uint64_t>& importer_counts) {
    Crowd crowd{pattern.text, {}, 0.0F, {}, std::nullopt};
    if (found.paths.empty()) return crowd;
    const std::vector<Pair> pairs = similar_pairs(source_sets_of(files, found.records));

    std::vector<CrowdMember> members(found.paths.size());
    for (std::size_t m = 0; m < members.size(); ++m) {
        members[m].file = found.paths[m];
        members[m].match_reason = match_reason::NameMatch{pattern.text};
        members[m].importer_count = importer_counts[m];
        members[m].is_test = files[found.records[m]].is_test;
    }
    for (const Pair& pair : pairs) {
        members[pair.i].similarity_scores.emplace_back(found.paths[pair.j], pair.similarity);
        members[pair.j].similarity_scores.emplace_back(found.paths[pair.i], pair.similarity);
    }
    std::stable_sort(members.begin(), members.end(), [](const CrowdMember& a, const CrowdMember& b) {
        return a.importer_count > b.importer_count;
    });
    crowd.issues = issues_of(members, pairs, found.paths);
    crowd.score = score_of(members.size(), crowd.issues);
    crowd.context_type = context_type_of(pattern.text, members);
    crowd.members = std::move(members);
    return crowd;
}

std::vector<std::string> find_crowd_members(const std::vector<snapshot::FileAnalysis>& files,
                                            const CrowdPattern& pattern) {
    return match_crowd_members(files, pattern).paths;
}

Crowd classify_crowd(const std::vector<snapshot::FileAnalysis>& files, const CrowdPattern& pattern,
                     const std::vector<snapshot::GraphEdge>* edges) {
    const CrowdMatches found = match_crowd_members(files, pattern);
    if (found.paths.empty()) return build_crowd(files, pattern, found, {});
    if (edges == nullptr) return build_crowd(files, pattern, found, counts_by_source(files, found.paths));
    // The edge index is built only for a crowd that has members.
    const DirectImporters importers(*edges);
    std::vector<std::uint64_t> counts;
    counts.reserve(found.paths.size());
    for (const std::string& path : found.paths) counts.push_back(importers.count(path));
    return build_crowd(files, pattern, found, counts);
}

Crowd classify_crowd(const std::vector<snapshot::FileAnalysis>& files, std::string_view pattern,
                     const std::vector<snapshot::GraphEdge>* edges) {
    return classify_crowd(files, compile_crowd_pattern(pattern), edges);
}

}  // namespace corv::analyzer::findings
