/*
 * Runs a literal find as a fixed sequence over one set of file texts: read, scan, replace the
 * context of secret lines, then group into the requested page. The scan and the replacement must
 * use the same texts, since hits are matched to redacted lines by file and line number.
 * Suggestions come from the snapshot's records and do not depend on the hits.
 */
#include "query/search/literal_find_query.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <unordered_map>

#include "findings/env_truth/secret_lines.h"

#include "query/search/literal_occurrences.h"
#include "query/search/literal_render.h"
#include "query/search/similar_symbols.h"
#include "query/search/snapshot_texts.h"

namespace corv::query::search {

namespace {

// A hit on a line that may hold a secret (an environment file's value) shows
// the line with its value withheld.
void withhold_secret_values(OccurrenceReport& report, const std::vector<std::pair<std::string, std::string>>& texts) {
    // Views into `texts`, which must outlive this map; the first text wins if a path occurs twice.
    std::unordered_map<std::string_view, std::string_view> text_of;
    for (const auto& [path, text] : texts) text_of.emplace(path, text);
    // Filled at a file's first hit, so a file with many hits is redacted once and one without hits
    // never. A path with no text gets an empty map, and its hits keep their context.
    std::unordered_map<std::string, std::map<std::uint64_t, std::string>> redacted_of;
    for (LiteralOccurrence& hit : report.occurrences) {
        auto known = redacted_of.find(hit.file);
        if (known == redacted_of.end()) {
            const auto text = text_of.find(hit.file);
            known = redacted_of
                        .emplace(hit.file, text == text_of.end()
                                               ? std::map<std::uint64_t, std::string>{}
                                               : analyzer::findings::redacted_secret_lines(hit.file, text->second))
                        .first;
        }
        if (const auto line = known->second.find(hit.line); line != known->second.end()) hit.context = line->second;
    }
}

}  // namespace

LiteralFindAnswer run_literal_find_query(const snapshot::Snapshot& snapshot,
                                         const std::vector<std::filesystem::path>& roots,
                                         const LiteralFindRequest& request) {
    LiteralFindAnswer answer;
    const auto texts = read_search_texts(snapshot.files, roots, &answer.unanalysed);
    answer.report = scan_literal_occurrences(texts, request.query, request.whole_token, request.file);
    // Comes before grouping so that the grouping works on contexts already replaced.
    withhold_secret_values(answer.report, texts);
    group_occurrences_by_file(answer.report, request.paging);
    if (request.with_suggestions) {
        answer.suggestions = fuzzy_suggestions(find_similar_symbols(request.query, snapshot.files));
    }
    return answer;
}

}  // namespace corv::query::search
