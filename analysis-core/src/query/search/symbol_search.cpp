/*
 * Runs a whole symbol search as a fixed sequence of steps that fill one result, with a time check
 * after each. The query is first turned into a pattern, which the steps then read in different
 * ways: as an expression, as separate lower-cased terms, or as one plain text. The dead-export
 * step needs a costly index, which is taken from the caller when given and otherwise built for
 * this search alone. Limits on the listed entries are applied last.
 */
#include "query/search/symbol_search.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

#include "common/concurrency/indexed_tasks.h"
#include "common/text/matching.h"
#include "common/text/split.h"
#include "common/text/unicode.h"
#include "query/search/cross_matches.h"
#include "query/search/search_bound.h"
#include "query/search/silencers.h"
#include "query/search/similar_symbols.h"
#include "query/search/symbol_matches.h"

namespace corv::query::search {

namespace {

constexpr double kSemanticThreshold = 0.7;

// The pattern's "|" pieces, trimmed and lower-cased; empty pieces stay.
std::vector<std::string> lowered_terms(std::string_view pattern) {
    // The result has one term more than the pattern has bars, so it is never empty and
    // `terms.front()` exists for the caller. "Foo | bar" gives "foo" and "bar".
    std::vector<std::string> terms;
    while (true) {
        const std::size_t bar = pattern.find('|');
        terms.push_back(text::to_lower(text::trim(pattern.substr(0, bar))));
        if (bar == std::string_view::npos) break;
        pattern.remove_prefix(bar + 1);
    }
    return terms;
}

// `lowered` must already be in lower case, since only `text` is converted here.
bool lower_contains(std::string_view text, std::string_view lowered) {
    return text::contains(text::to_lower(text), lowered);
}

// The line is that of the export, also for a parameter written further down.
ParamMatch param_match(const snapshot::FileAnalysis& file, const snapshot::ExportSymbol& symbol,
                       const snapshot::ParamInfo& param) {
    return ParamMatch{.line = symbol.line,
                      .file = file.path,
                      .function = symbol.name,
                      .param_name = param.name,
                      .param_type = param.type_annotation};
}

// The parameter matches of one file.
void file_param_matches(const std::vector<std::string>& terms, const snapshot::FileAnalysis& file,
                        std::vector<ParamMatch>& matches) {
    // A single term is compared with parameter names only. The types count just in the case of
    // several terms below.
    if (terms.size() == 1) {
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            for (const snapshot::ParamInfo& param : symbol.params) {
                if (lower_contains(param.name, terms.front())) matches.push_back(param_match(file, symbol, param));
            }
        }
        return;
    }
    // Several terms: an export's parameters count only when the export (its
    // name and its parameters together) covers two distinct terms.
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        // A set of views compares by content, so a term repeated in the pattern counts once. The
        // views point into `terms`, which outlives the set.
        std::set<std::string_view> covered;
        std::vector<ParamMatch> candidates;
        const std::string name = text::to_lower(symbol.name);
        for (const std::string& term : terms) {
            // The export's own name adds to the coverage but gives no entry. With the terms "user"
            // and "id", `load_user(id)` covers both, and only the parameter `id` is listed.
            if (text::contains(name, term)) covered.insert(term);
        }
        for (const snapshot::ParamInfo& param : symbol.params) {
            const std::string param_name = text::to_lower(param.name);
            const std::string param_type = text::to_lower(param.type_annotation.value_or(""));
            for (const std::string& term : terms) {
                if (!text::contains(param_name, term) && !text::contains(param_type, term)) continue;
                covered.insert(term);
                candidates.push_back(param_match(file, symbol, param));
            }
        }
        // Entries wait in `candidates` until all parameters are seen, because a later one may
        // supply the second term.
        if (covered.size() >= 2) matches.insert(matches.end(), candidates.begin(), candidates.end());
    }
}

// Runs of files are matched on every core and joined in file order.
std::vector<ParamMatch> find_param_matches(const std::vector<std::string>& terms,
                                           const std::vector<snapshot::FileAnalysis>& files) {
    constexpr std::size_t kFilesPerRun = 256;
    return concurrency::gather_in_blocks<ParamMatch>(
        files.size(), kFilesPerRun, [&](std::size_t begin, std::size_t end, std::vector<ParamMatch>& matches) {
            for (std::size_t at = begin; at < end; ++at) file_param_matches(terms, files[at], matches);
        });
}

// The pattern is compared as one plain text here, so a "|" in it does not separate terms.
DeadStatus dead_status_of(std::string_view pattern, const std::vector<snapshot::FileAnalysis>& files,
                          const SearchSources& sources) {
    const std::string lowered = text::to_lower(pattern);
    const auto named = [&lowered](std::string_view name) { return lower_contains(name, lowered); };
    DeadStatus status;
    // Only an export name decides: a symbol hit may be the definition of an
    // unexported function, or a mere use.
    status.is_exported = std::any_of(files.begin(), files.end(), [&named](const snapshot::FileAnalysis& file) {
        return std::any_of(file.exports.begin(), file.exports.end(),
                           [&named](const snapshot::ExportSymbol& symbol) { return named(symbol.name); });
    });
    // Only the exports the query names are judged: without one, none is dead.
    if (!status.is_exported) return status;
    // Declared outside the next expression so that an index built here lives as long as the
    // reference to it. An index passed in must have been built over these same `files`.
    std::optional<DeadExportIndex> own_index;
    DeadExportIndex& index = sources.dead_index ? *sources.dead_index : own_index.emplace(files);
    // The `named` test that decided `is_exported` is passed on, so both answers concern the same
    // export names.
    const std::vector<analyzer::findings::DeadExport> dead = analyzer::findings::find_dead_exports(
        index.usage(), false, std::nullopt, analyzer::findings::DeadFilterConfig{}, sources.recorded_roots, named);
    for (const analyzer::findings::DeadExport& entry : dead) status.dead_in_files.push_back(entry.file);
    status.is_dead = !status.dead_in_files.empty();
    return status;
}

}  // namespace

// The first call builds the index and later ones return it. That first call writes `usage_`
// without a lock, so calls on a shared index must not overlap. The returned reference is valid
// while this object lives.
const analyzer::findings::DeadExportUsage& DeadExportIndex::usage() {
    if (!usage_) usage_.emplace(files_);
    return *usage_;
}

std::string search_pattern(std::string_view query) {
    if (query.find('|') != std::string_view::npos) return std::string(query);
    std::string pattern;
    std::size_t used = 0;
    for (std::string_view piece : text::split_whitespace(query)) {
        // The size is in bytes, so a lone ASCII letter is dropped: "get a user" becomes
        // "get|user".
        if (piece.size() < 2) continue;
        if (used++ > 0) pattern += '|';
        pattern += piece;
    }
    // When each piece was too short, as in "a b", the query is kept as it stands, with its spaces.
    return used == 0 ? std::string(query) : pattern;
}

SymbolSearchResults search_symbols(std::string_view query, const std::vector<snapshot::FileAnalysis>& files,
                                   const SearchSources& sources) {
    SymbolSearchResults result;
    result.query = search_pattern(query);
    // A reference into `result`, so `result.query` must stay unchanged while the steps run.
    const std::string& pattern = result.query;
    const auto deadline = std::chrono::steady_clock::now() + search_budget;
    // Checked between the steps: each is linear in the files it reads.
    const auto past_budget = [&] {
        // Each check writes the flag anew. A step that is already running is not interrupted, so a
        // search can end later than the deadline. On an early return the finished steps keep their
        // results and the later fields stay as they were initialised.
        result.budget_exceeded = std::chrono::steady_clock::now() > deadline;
        return result.budget_exceeded;
    };
    result.symbol_matches = collect_symbol_matches(pattern, files);
    if (past_budget()) return result;
    result.param_matches = find_param_matches(lowered_terms(pattern), files);
    if (past_budget()) return result;
    for (SemanticMatch& match : find_similar_symbols(pattern, files)) {
        // The matcher has already cut its list to the best 20. As that list is sorted best first,
        // filtering afterwards loses no match above this threshold in favour of a weaker one.
        if (match.score >= kSemanticThreshold) result.semantic_matches.push_back(std::move(match));
    }
    if (past_budget()) return result;
    result.dead_status = dead_status_of(pattern, files, sources);
    if (past_budget()) return result;
    result.suppression_matches = search_silencers(pattern, sources.texts);
    if (past_budget()) return result;
    result.cross_matches = find_cross_matches(pattern, files);
    if (past_budget()) return result;
    bound_search_results(result, sources.limits);
    return result;
}

}  // namespace corv::query::search
