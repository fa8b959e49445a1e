/*
 * Resolves the symbol to its definitions in the snapshot, extracts their source text from under
 * the project root, then turns the bodies that pass the file filter into JSON.
 */
#include "language-server/src/body/body_request.h"

#include <optional>
#include <string>

#include "findings/query_answers/where_symbol.h"
#include "findings/symbol_bodies/symbol_body.h"
#include "language-server/src/protocol/param_values.h"

namespace corv::lsp::body {

using nlohmann::json;

bool matches_file_filter(std::string_view path, std::string_view file) {
    if (path == file) return true;
    // The size test comes first because it keeps the index from wrapping below zero. For
    // "src/a.ts" and "a.ts" the index is 8 - 4 - 1 = 3, the slash; for "src/data.ts" it is 6, a
    // "t", so the path is refused.
    return path.size() > file.size() && path.ends_with(file) && path[path.size() - file.size() - 1] == '/';
}

json run_body_query(const snapshot::Snapshot& snapshot, const std::filesystem::path& root, const json& params) {
    namespace found = analyzer::findings;
    const std::string symbol = params.at("symbol").get<std::string>();
    const std::optional<std::string> file = protocol::optional_text(params, "file");
    const found::BodySources sources{.project_root = root, .roots = snapshot.metadata.roots};
    const found::SymbolBodies bodies = found::extract_symbol_body(
        sources, symbol, found::resolve_where_symbol(snapshot.files, symbol).results,
        protocol::optional_count(params, "max_lines"));

    // Starts as an array so that no match answers `[]` rather than null.
    json kept = json::array();
    for (const found::SymbolBody& body : bodies.bodies) {
        if (file && !matches_file_filter(body.file, *file)) continue;
        kept.push_back({{"symbol", body.symbol},
                        {"file", body.file},
                        {"start_line", body.start_line},
                        {"end_line", body.end_line},
                        {"language", body.language},
                        {"source", body.source},
                        {"truncated", body.truncated},
                        {"total_lines", body.total_lines},
                        {"line_cap", body.line_cap}});
    }
    return {{"symbol", bodies.symbol}, {"bodies", std::move(kept)}};
}

}  // namespace corv::lsp::body
