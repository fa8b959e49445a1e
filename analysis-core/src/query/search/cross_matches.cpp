/*
 * Splits the pattern into terms, gathers each file's occurrences of every term in parallel, then
 * merges and filters them on the calling thread. The parallel step fills one list per file index,
 * and the later loop walks those lists in index order, so the result does not depend on which task
 * finished first. Records with the same path are joined into one entry before the test for two
 * different terms, so the terms may come from separate records of that path.
 */
#include "query/search/cross_matches.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "common/concurrency/indexed_tasks.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"

namespace corv::query::search {

namespace {

// Empty pieces are dropped and order is kept: "a||b|" gives "a" and "b". Repeated terms stay, so
// "a|a" gives two equal entries.
std::vector<std::string> non_empty_terms(std::string_view pattern) {
    std::vector<std::string> terms;
    while (true) {
        const std::size_t bar = pattern.find('|');
        if (std::string_view piece = pattern.substr(0, bar); !piece.empty()) terms.emplace_back(piece);
        if (bar == std::string_view::npos) break;
        pattern.remove_prefix(bar + 1);
    }
    return terms;
}

bool lower_contains(std::string_view text, std::string_view lowered_term) {
    return text::contains(text::to_lower(text), lowered_term);
}

// Matching ignores case by lowering both sides, while each match carries the term as it was typed.
// A line that was not recorded becomes 0.
void collect_term(const snapshot::FileAnalysis& file, const std::string& term, std::vector<CrossTermMatch>& out) {
    const std::string lowered = text::to_lower(term);
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        if (!lower_contains(symbol.name, lowered)) continue;
        out.push_back(CrossTermMatch{.term = term,
                                     .line = symbol.line.value_or(0),
                                     .context = fmt::format("{} {}", symbol.kind, symbol.name),
                                     .match_type = cross_match_type::Export{.kind = symbol.kind}});
    }
    for (const snapshot::ImportEntry& entry : file.imports) {
        for (const snapshot::ImportSymbol& symbol : entry.symbols) {
            if (!lower_contains(symbol.name, lowered)) continue;
            out.push_back(CrossTermMatch{.term = term,
                                         .line = entry.line.value_or(0),
                                         .context = fmt::format("import {} from {}", symbol.name, entry.source),
                                         .match_type = cross_match_type::Import{.source = entry.source}});
        }
    }
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        for (const snapshot::ParamInfo& param : symbol.params) {
            // A parameter counts once for its name and once for its type.
            const int found = int{lower_contains(param.name, lowered)} +
                              int{param.type_annotation && lower_contains(*param.type_annotation, lowered)};
            if (found == 0) continue;
            const CrossTermMatch occurrence{
                .term = term,
                .line = symbol.line.value_or(0),
                .context = fmt::format("{}({}: {})", symbol.name, param.name, param.type_annotation.value_or("?")),
                .match_type = cross_match_type::Parameter{.function = symbol.name, .param_type = param.type_annotation}};
            // The same occurrence goes in once per hit: for the term "user", a parameter `user:
            // UserId` gives found = 2 and two equal entries, which raises the file's count in the
            // final ordering.
            out.insert(out.end(), static_cast<std::size_t>(found), occurrence);
        }
    }
}

}  // namespace

std::vector<CrossMatch> find_cross_matches(std::string_view pattern, const std::vector<snapshot::FileAnalysis>& files) {
    if (pattern.find('|') == std::string_view::npos) return {};
    const std::vector<std::string> terms = non_empty_terms(pattern);
    // A bar alone is not enough: "foo|" leaves one term, which could never meet the two-term rule.
    if (terms.size() < 2) return {};

    // One entry per path, in the order of its first occurrence.
    // Each file's occurrences are found on every core, then gathered in file order.
    std::vector<std::vector<CrossTermMatch>> found_in(files.size());
    constexpr std::size_t kFilesPerRun = 256;
    // Each index belongs to one block, and `found_in` already has its full size, so tasks write to
    // separate elements without a lock.
    concurrency::run_in_blocks(files.size(), kFilesPerRun, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t at = begin; at < end; ++at) {
            for (const std::string& term : terms) collect_term(files[at], term, found_in[at]);
        }
    });
    std::vector<CrossMatch> entries;
    // Holds positions in `entries` rather than pointers, because push_back may move the elements.
    std::unordered_map<std::string, std::size_t> entry_of;
    for (std::size_t at = 0; at < files.size(); ++at) {
        const snapshot::FileAnalysis& file = files[at];
        std::vector<CrossTermMatch>& found = found_in[at];
        if (found.empty()) continue;
        auto [it, inserted] = entry_of.try_emplace(file.path, entries.size());
        if (inserted) entries.push_back(CrossMatch{.file = file.path, .matched_terms = {}});
        auto& list = entries[it->second].matched_terms;
        list.insert(list.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    std::vector<CrossMatch> kept;
    for (CrossMatch& entry : entries) {
        // Counts different terms, not occurrences: ten hits of one term do not keep a file, nor
        // does "a|a", whose equal terms collapse here. The views point into `entry`, so the count
        // is taken before the entry is moved.
        std::set<std::string_view> distinct;
        for (const CrossTermMatch& match : entry.matched_terms) distinct.insert(match.term);
        if (distinct.size() >= 2) kept.push_back(std::move(entry));
    }
    // The stable sort leaves files with equal counts in the order of their first occurrence.
    std::stable_sort(kept.begin(), kept.end(), [](const CrossMatch& a, const CrossMatch& b) {
        return a.matched_terms.size() > b.matched_terms.size();
    });
    return kept;
}

}  // namespace corv::query::search
