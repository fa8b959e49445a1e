/*
 * Passes the find parameters to the literal query, renders its report as JSON, and adds the
 * members that the shared rendering takes no part in here: the filter, the project and the total.
 */
#include "mcp-server/src/tools/find_literal.h"

#include "common/text/unicode.h"
#include "query/search/literal_find_query.h"
#include "query/search/literal_render.h"

namespace corv::mcp {

namespace search = query::search;
using nlohmann::json;

Result<json> find_literal(const FindContext& context, const FindParams& params) {
    // Only the name is trimmed; paging and the file filter go through unchanged, and suggestions
    // are always requested.
    search::LiteralFindAnswer answer = search::run_literal_find_query(
        context.snapshot, context.recorded_roots,
        {.query = std::string(text::trim(params.name)),
         .whole_token = params.whole_token,
         .file = params.file,
         .paging = {.limit = params.limit,
                    .offset = params.offset,
                    .group_by_file = params.group_by_file,
                    .count_only = params.count_only},
         .with_suggestions = true});
    // The scan looks for the trimmed name; the answer repeats it as given.
    answer.report.query = params.name;
    Result<json> document = search::literal_find_to_json(params.name, answer.report, answer.suggestions);
    // A rendering error is returned as it is, before `*document` is read, which would not be valid
    // then.
    if (!document) return document;
    json& result = *document;
    // Assigned after rendering, so these values replace any members of the same names.
    result["file_filter"] = params.file ? json(*params.file) : json(nullptr);
    result["project"] = context.project;
    result["total"] = answer.report.total;
    return document;
}

}  // namespace corv::mcp
