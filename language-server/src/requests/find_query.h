// The analysed answer of `corvane/find`: the search mode's query expansion
// and bucket rule, the language, dead-export and definition filters, the
// cap, and the five paged buckets behind one cursor. Also the literal
// answer, built from a finished occurrence scan. Pure: the search and the
// scan are the caller's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "language-server/src/protocol/page_cursor.h"
#include "language-server/src/requests/result_rules.h"
#include "query/search/occurrence_records.h"
#include "query/search/search_records.h"

namespace corv::lsp::requests {

namespace search = query::search;

// A bucket page of the symbol matches: the page's file groups with their
// counts recomputed.
struct SymbolMatchesPage {
    static constexpr std::string_view record_name = "SymbolMatchesPage";
    std::uint32_t chunk = 0;
    std::uint32_t total_chunks = 1;
    std::optional<std::string> next_cursor;
    search::SymbolMatches data;
};
template <class V>
void describe(V& v, SymbolMatchesPage& r) {
    v("chunk", r.chunk, snapshot::rules::required_u32);
    v("total_chunks", r.total_chunks, snapshot::rules::required_u32);
    v("next_cursor", r.next_cursor, snapshot::rules::nullable);
    v("data", r.data, snapshot::rules::required);
}

// A similar name offered beside literal occurrences.
struct FuzzySuggestion {
    static constexpr std::string_view record_name = "FuzzySuggestion";
    std::string symbol;
    std::string file;
    std::optional<std::uint64_t> line;
    double score = 0.0;
    std::string source = "fuzzy";
};
template <class V>
void describe(V& v, FuzzySuggestion& r) {
    v("symbol", r.symbol, snapshot::rules::required);
    v("file", r.file, snapshot::rules::required);
    v("line", r.line, kOmittedWhenAbsent);
    v("score", r.score, snapshot::rules::required);
    v("source", r.source, snapshot::rules::required);
}

struct FindResult {
    static constexpr std::string_view record_name = "FindResult";
    std::string query;
    SymbolMatchesPage symbol_matches;
    protocol::Page<search::ParamMatch> param_matches;
    protocol::Page<search::SemanticMatch> semantic_matches;
    protocol::Page<search::SuppressionMatch> suppression_matches;
    protocol::Page<search::CrossMatch> cross_matches;
    search::DeadStatus dead_status;
    std::uint64_t total_matches = 0;
    std::optional<std::string> symbol_id;
    std::string symbol_id_version = "v1-string";
    std::optional<search::OccurrenceReport> literal_matches;
    std::optional<std::vector<FuzzySuggestion>> literal_fuzzy;
};
template <class V>
void describe(V& v, FindResult& r) {
    v("query", r.query, snapshot::rules::required);
    v("symbol_matches", r.symbol_matches, snapshot::rules::required);
    v("param_matches", r.param_matches, snapshot::rules::required);
    v("semantic_matches", r.semantic_matches, snapshot::rules::required);
    v("suppression_matches", r.suppression_matches, snapshot::rules::required);
    v("cross_matches", r.cross_matches, snapshot::rules::required);
    v("dead_status", r.dead_status, snapshot::rules::required);
    v("total_matches", r.total_matches, snapshot::rules::required);
    v("symbol_id", r.symbol_id, kOmittedWhenAbsent);
    v("symbol_id_version", r.symbol_id_version, snapshot::rules::required);
    v("literal_matches", r.literal_matches, kOmittedWhenAbsent);
    v("literal_fuzzy", r.literal_fuzzy, kOmittedWhenAbsent);
}

// What the analysed road applies to a search result.
struct FindFilters {
    std::string mode = "single";
    std::optional<std::string> lang{};
    bool dead_only = false;
    bool exported_only = false;
    std::optional<std::uint64_t> limit{};  // per bucket; 50 when absent
    std::optional<std::string> cursor{};
    std::optional<std::string> symbol_id{};
};

// "literal" in any ASCII letter case.
bool is_literal_mode(std::string_view mode);

// Exactly "split" or "and": the white-space separated pieces joined by "|".
// Any other mode leaves the query as it is.
std::string expand_find_query(std::string_view query, std::string_view mode);

// The path-language tag a `lang` value stands for ("typescript" -> "ts");
// none switches the filter off.
std::optional<std::string> normalize_lang_tag(std::string_view lang);

// The five buckets' keys, in the order cursors name them.
extern const std::vector<std::string_view> kFindBucketKeys;

Result<FindResult, protocol::CursorError> run_find_query(search::SymbolSearchResults results,
                                                         const FindFilters& filters, std::uint64_t page_size,
                                                         std::string_view identity);

// The literal answer: `scan` shaped by `paging` (roll-up, page, slim), the
// suggestions that score at least 0.7, every analysed bucket empty.
FindResult literal_find_result(std::string query, search::OccurrenceReport scan,
                               const search::OccurrenceOptions& paging,
                               const std::vector<search::SemanticMatch>& similar,
                               std::optional<std::string> symbol_id);

}  // namespace corv::lsp::requests
