/*
 * Turns an index of export names into ranked duplicate groups in three stages. Names are first
 * filtered into candidates, then one pass over the file records collects lines for all the
 * surviving groups, and last each candidate becomes a scored record and the records are sorted.
 * Candidates point into the caller's index and records, so both must outlive the ranking.
 */
#include "findings/duplicate_exports/duplicate_ranking.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/text/unicode.h"
#include "discover/story_paths.h"
#include "findings/twins/ignored_twin_names.h"
#include "findings/twins/twin_rules.h"

namespace corv::analyzer::findings {

namespace {

using reports::RankedDup;

// A group that passed the filters, before its lines are known.
struct Candidate {
    const std::string* name = nullptr;
    std::vector<std::string> files;
    std::uint64_t dev_count = 0;
    // Keys view the paths inside the file records, not the strings in `files`, so moving `files`
    // out leaves them valid.
    std::unordered_map<std::string_view, std::optional<std::uint64_t>> lines;  // file -> line of the name
};

std::optional<Candidate> candidate(const std::string& name, const std::vector<std::string>& listed,
                                   const DuplicateFilter& filter) {
    // A cheap first test on the raw list. Repeats still count here: a name listed twice for one
    // file passes, then falls at the second size test once repeats and excluded files are gone.
    if (listed.size() < 2 || is_common_duplicate_name(name)) return std::nullopt;
    Candidate group{&name, unique_in_order(listed), 0, {}};
    if (filter.exclude_report) {
        std::erase_if(group.files, [&](const std::string& file) { return filter.exclude_report->matches(file); });
    }
    if (group.files.size() < 2) return std::nullopt;
    for (const std::string& file : group.files) group.dev_count += is_story_or_fixture_path(file) ? 1 : 0;
    // One file outside stories and fixtures is enough to keep the group.
    if (group.dev_count == group.files.size()) return std::nullopt;
    // The focus selects whole groups: one matching file keeps the others too, even those outside
    // the focus.
    if (filter.focus && std::none_of(group.files.begin(), group.files.end(),
                                     [&](const std::string& file) { return filter.focus->matches(file); })) {
        return std::nullopt;
    }
    return group;
}

// Every export of the root counts for its line, re-exports included; a later
// export of the same name in the same file wins.
void collect_lines(std::vector<Candidate>& groups, const std::vector<snapshot::FileAnalysis>& files) {
    std::unordered_map<std::string_view, Candidate*> by_name;
    // The pointers refer to elements of `groups`, which must not grow or be reordered during the
    // pass.
    for (Candidate& group : groups) by_name.emplace(*group.name, &group);
    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            if (auto found = by_name.find(symbol.name); found != by_name.end()) {
                // Matched by name alone, so re-exporting files outside the group may get an entry
                // too; the ranking looks up just the group's own files.
                found->second->lines[file.path] = symbol.line;
            }
        }
    }
}

RankedDup ranked(Candidate& group) {
    const auto line_of = [&](const std::string& file) {
        auto found = group.lines.find(file);
        return found == group.lines.end() ? std::nullopt : found->second;
    };
    RankedDup dup;
    dup.name = *group.name;
    dup.dev_count = group.dev_count;
    dup.prod_count = group.files.size() - group.dev_count;
    // A production file counts twice, a development file once: three files with one fixture give 2
    // production files and a score of 3 + 2 = 5.
    dup.score = group.files.size() + dup.prod_count;
    // The first file left after filtering, so the order of the index's list decides which file the
    // others are to be folded into.
    dup.canonical = group.files.front();
    dup.canonical_line = line_of(dup.canonical);
    for (const std::string& file : group.files) {
        dup.locations.push_back({file, line_of(file)});
        if (file != dup.canonical) dup.refactors.push_back(file);
    }
    std::set<std::string> packages;
    for (const std::string& file : group.files) packages.insert(module_dir_of_path(file));
    dup.packages.assign(packages.begin(), packages.end());
    dup.is_cross_lang = spans_multiple_languages(group.files);
    TwinReason reason = explain_twin_reason(dup.name, group.files, dup.packages);
    dup.severity = reason.severity;
    dup.reason = std::move(reason.text);
    // Moved last, because the steps above still read the group's files.
    dup.files = std::move(group.files);
    return dup;
}

}  // namespace

// The ranking compares names case-insensitively: every capitalisation of a
// common name is as common.
bool is_common_duplicate_name(std::string_view name) { return is_ignored_twin_name(text::to_lower(name)); }

std::vector<RankedDup> rank_duplicates(const std::map<std::string, std::vector<std::string>>& export_index,
                                       const std::vector<snapshot::FileAnalysis>& files, DuplicateFilter filter) {
    std::vector<Candidate> groups;
    for (const auto& [name, listed] : export_index) {
        if (std::optional<Candidate> group = candidate(name, listed, filter)) groups.push_back(std::move(*group));
    }
    collect_lines(groups, files);
    std::vector<RankedDup> dups;
    dups.reserve(groups.size());
    for (Candidate& group : groups) dups.push_back(ranked(group));
    // Stability matters: the groups arrive in the map's name order, which equal severity and score
    // must keep.
    std::stable_sort(dups.begin(), dups.end(), [](const RankedDup& a, const RankedDup& b) {
        if (a.severity != b.severity) return a.severity > b.severity;
        return a.score > b.score;
    });
    return dups;
}

}  // namespace corv::analyzer::findings
