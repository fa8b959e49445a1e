/*
 * Describes one directory of a snapshot in two passes: the files give the listing and totals, then
 * the import edges give the traffic inside the directory and across its border. run_focus obtains
 * the snapshot and focus_document builds the JSON, with Directory deciding membership in both
 * passes. When the first pass finds no file, the document carries an "error" key and the names
 * ranked by similar_directories instead. run_focus tests for that key to turn the answer into a
 * failure.
 */
#include "mcp-server/src/tools/focus.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "mcp-server/src/tools/project_snapshot.h"

namespace corv::mcp {

namespace {

using nlohmann::json;

// Caps the names in each of the two outside lists; the summary counts still cover the whole sets.
constexpr std::size_t outside_files_listed = 20;
constexpr std::size_t suggestions_listed = 3;

// "src/components" and "src/components/" name the same directory: a path is
// in it when it starts with the prefix (with its slash) or is the bare text.
struct Directory {
    std::string prefix;
    std::string bare;

    explicit Directory(std::string_view text) : prefix(text), bare(text) {
        // The slash stops "src/comp" from holding "src/components/a.ts".
        if (!prefix.ends_with('/')) prefix += '/';
        while (bare.ends_with('/')) bare.pop_back();
    }
    bool holds(std::string_view path) const { return path.starts_with(prefix) || path == bare; }
    // Not the negation of holds: a path equal to the bare name satisfies both tests.
    bool outside(std::string_view path) const { return !path.starts_with(prefix); }
};

// The set is ordered, so a list cut at the cap keeps the first names in byte order, whatever the
// order of the edges.
json first_names(const std::set<std::string_view>& names) {
    json listed = json::array();
    for (const std::string_view name : names) {
        if (listed.size() == outside_files_listed) break;
        listed.push_back(std::string(name));
    }
    return listed;
}

std::string_view trim_slashes(std::string_view text) {
    while (text.starts_with('/')) text.remove_prefix(1);
    while (text.ends_with('/')) text.remove_suffix(1);
    return text;
}

// Keeps empty parts: "a//b" split on "/" gives "a", "" and "b", and an empty text gives one empty
// part. The parts are views into the text, which has to outlive them.
std::vector<std::string_view> split_on_any(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the last byte so that the final part is pushed without a separator behind
    // it.
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() || separators.find(text[at]) != std::string_view::npos) {
            parts.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }
    return parts;
}

// Works on UTF-8 bytes: "é" (C3 A9) and "è" (C3 A8) agree in their first byte, and the back-off
// then returns 0 characters, not half of one.
std::size_t common_prefix_characters(std::string_view a, std::string_view b) {
    std::size_t bytes = 0;
    while (bytes < a.size() && bytes < b.size() && a[bytes] == b[bytes]) ++bytes;
    // Count whole characters only: back off to the start of a cut one.
    while (bytes > 0 && bytes < a.size() && (static_cast<unsigned char>(a[bytes]) & 0xC0) == 0x80) --bytes;
    return text::char_count(a.substr(0, bytes));
}

json suggestion_document(const snapshot::Snapshot& snapshot, const std::string& directory, const std::string& project) {
    json suggestions = json::array();
    for (const std::string& name : similar_directories(snapshot.files, directory)) suggestions.push_back(name);
    return {{"directory", directory},
            {"error", "No files found in this directory. Check the path."},
            {"project", project},
            {"suggestions", std::move(suggestions)}};
}

}  // namespace

// Adds up a score per candidate. For "src/util", the candidate "src/utils" gets 150 for the leaf
// "util", 80 for eight shared leading characters and 6 for the tokens "src" and "util", 236 in
// all; "src/core" gets 40 + 3 = 43.
std::vector<std::string> similar_directories(const std::vector<snapshot::FileAnalysis>& files,
                                             std::string_view directory) {
    std::set<std::string> candidates;
    for (const snapshot::FileAnalysis& file : files) {
        std::string path = file.path;
        std::replace(path.begin(), path.end(), '\\', '/');
        const std::size_t slash = path.rfind('/');
        // A file at the root has no directory to offer. Otherwise just the immediate parent is
        // taken: "src/a/b.ts" adds "src/a" but not "src".
        if (slash == std::string::npos) continue;
        path.resize(slash);
        if (!path.empty() && path != ".") candidates.insert(std::move(path));
    }

    const std::string_view trimmed = trim_slashes(directory);
    const std::string needle = text::ascii_lower(trimmed);
    std::string_view leaf = trimmed;
    // The last non-empty segment wins, so "src/ui//" still has the leaf "ui".
    for (const std::string_view segment : split_on_any(directory, "/")) {
        if (!segment.empty()) leaf = segment;
    }
    const std::string leaf_lower = text::ascii_lower(leaf);
    std::vector<std::string_view> tokens;
    for (const std::string_view part : split_on_any(needle, "-_./")) {
        // One-byte parts would match nearly any path and tell candidates apart poorly.
        if (part.size() >= 2) tokens.push_back(part);
    }

    // The views point into the strings of candidates, so that set must stay alive and unchanged
    // until best has copied the names.
    std::vector<std::pair<std::uint64_t, std::string_view>> scored;
    for (const std::string& candidate : candidates) {
        const std::string lowered = text::ascii_lower(candidate);
        std::uint64_t score = 0;
        if (!leaf_lower.empty()) score = candidate.find(leaf) != std::string::npos ? 100 : 0;
        // Replaces the score set above. A leaf of three bytes or more earns 150 in the same case
        // and 50 in another; a shorter one keeps 100 for the exact case and gets nothing for a
        // match that ignores case.
        if (leaf_lower.size() > 2 && lowered.find(leaf_lower) != std::string::npos) {
            score = candidate.find(leaf) != std::string::npos ? 150 : 50;
        }
        score += 10 * common_prefix_characters(lowered, needle);
        for (const std::string_view token : tokens) {
            if (lowered.find(token) != std::string::npos) score += 3;
        }
        if (score > 0) scored.emplace_back(score, candidate);
    }
    // Candidates are distinct, so breaking ties by name gives one fixed order for equal scores.
    std::sort(scored.begin(), scored.end(),
              [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    std::vector<std::string> best;
    for (std::size_t i = 0; i < std::min(suggestions_listed, scored.size()); ++i) best.emplace_back(scored[i].second);
    return best;
}

json focus_document(const snapshot::Snapshot& snapshot, const std::string& directory, const std::string& project) {
    const Directory wanted(directory);
    json files = json::array();
    std::uint64_t total_loc = 0;
    std::uint64_t total_exports = 0;
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        if (!wanted.holds(file.path)) continue;
        files.push_back({{"exports", file.exports.size()},
                         {"language", file.language},
                         {"loc", file.loc},
                         {"path", file.path}});
        total_loc += file.loc;
        total_exports += file.exports.size();
    }
    if (files.empty()) return suggestion_document(snapshot, directory, project);

    std::uint64_t internal_edges = 0;
    std::set<std::string_view> dependencies;
    std::set<std::string_view> consumers;
    // An internal edge counts once per record, while the two sets count distinct outside files:
    // three imports of "lib/a.ts" from inside add 1 to the dependencies.
    for (const snapshot::GraphEdge& edge : snapshot.edges) {
        const bool from_inside = wanted.holds(edge.from);
        const bool to_inside = wanted.holds(edge.to);
        if (from_inside && to_inside) ++internal_edges;
        if (from_inside && wanted.outside(edge.to)) dependencies.insert(edge.to);
        if (to_inside && wanted.outside(edge.from)) consumers.insert(edge.from);
    }
    // Taken before the braces below, which are evaluated left to right and move files away before
    // the summary is reached.
    const std::size_t file_count = files.size();
    return {{"directory", directory},
            {"external_consumers", first_names(consumers)},
            {"external_dependencies", first_names(dependencies)},
            {"files", std::move(files)},
            {"project", project},
            {"summary",
             {{"external_consumer_edges", consumers.size()},
              {"external_dependency_edges", dependencies.size()},
              {"files", file_count},
              {"internal_edges", internal_edges},
              {"total_exports", total_exports},
              {"total_loc", total_loc}}}};
}

ToolAnswer run_focus(CorvaneServer& server, const FocusParams& params) {
    auto frame = project_snapshot(server, params.project, params.force_no_git);
    if (auto* failure = std::get_if<ToolAnswer>(&frame)) return std::move(*failure);
    const auto& found = std::get<ProjectSnapshot>(frame);
    const nlohmann::json document = focus_document(*found.snapshot, params.directory, found.project);
    // A directory that holds nothing is a path to check, not an answer.
    if (document.contains("error")) return ToolAnswer::failure(pretty_json_text(document));
    return pretty_json_text(document);
}

}  // namespace corv::mcp
