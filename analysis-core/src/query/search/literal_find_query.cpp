#include "query/search/literal_find_query.h"

#include "query/search/literal_occurrences.h"
#include "query/search/literal_render.h"
#include "query/search/similar_symbols.h"
#include "query/search/snapshot_texts.h"

namespace corv::query::search {

LiteralFindAnswer run_literal_find_query(const snapshot::Snapshot& snapshot,
                                         const std::vector<std::filesystem::path>& roots,
                                         const LiteralFindRequest& request) {
    LiteralFindAnswer answer;
    const auto texts = read_search_texts(snapshot.files, roots, &answer.unanalysed);
    answer.report = scan_literal_occurrences(texts, request.query, request.whole_token, request.file);
    group_occurrences_by_file(answer.report, request.paging);
    if (request.with_suggestions) {
        answer.suggestions = fuzzy_suggestions(find_similar_symbols(request.query, snapshot.files));
    }
    return answer;
}

}  // namespace corv::query::search
