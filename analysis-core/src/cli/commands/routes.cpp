/*
 * Flattens the routes of a snapshot's files into rows, filters and sorts them, and prints them as
 * JSON or as a text list. The command lowercases the filters, `collect_routes` does the matching
 * and ordering, and one of two formatters turns the same rows into output. Status and errors go to
 * stderr, so stdout carries just the answer.
 */
#include "cli/commands/routes.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands/snapshot_frame.h"
#include "common/json/value_writer.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "platform/stdio.h"
#include "output/visible_text.h"

namespace corv::cli {

namespace {

using text::contains;

struct RouteRow {
    std::string file;
    std::string framework;
    std::optional<std::string> handler;
    std::uint64_t line = 0;
    std::string method;
    std::optional<std::string> path;
};

// Both filters must already be lowercase, since only the snapshot's side is lowercased here; a
// filter such as "FastAPI" passed in directly would match nothing. An absent filter lets every
// route through.
std::vector<RouteRow> collect_routes(const snapshot::Snapshot& snapshot, const std::optional<std::string>& framework,
                                     const std::optional<std::string>& path) {
    std::vector<RouteRow> rows;
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        for (const snapshot::RouteInfo& route : file.routes) {
            if (framework && text::to_lower(route.framework) != *framework) continue;
            // The path filter is a substring test on the route path or the file path. With "user",
            // a route "/Users/{id}" is kept, and so is "/login" when its file is
            // "src/user_api.py". A route without a path can match by its file alone.
            if (path && !(route.path && contains(text::to_lower(*route.path), *path)) &&
                !contains(text::to_lower(file.path), *path)) {
                continue;
            }
            // The values are positional and must follow the field order of RouteRow; `handler` is
            // filled from the route's `name`.
            rows.push_back({file.path, route.framework, route.name, route.line, route.method, route.path});
        }
    }
    // Rows that tie on framework and path keep their snapshot order, which the stable sort
    // guarantees. A missing path compares as empty text and so comes before the non-empty paths of
    // its framework.
    std::stable_sort(rows.begin(), rows.end(), [](const RouteRow& a, const RouteRow& b) {
        if (a.framework != b.framework) return a.framework < b.framework;
        return a.path.value_or("") < b.path.value_or("");
    });
    return rows;
}

nlohmann::json optional_text(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

std::string routes_json(const std::vector<RouteRow>& rows) {
    nlohmann::json routes = nlohmann::json::array();
    for (const RouteRow& row : rows) {
        routes.push_back({{"file", row.file},
                          {"framework", row.framework},
                          {"handler", optional_text(row.handler)},
                          {"line", row.line},
                          {"method", row.method},
                          {"path", optional_text(row.path)}});
    }
    // The count is of the rows left after filtering, so it equals the length of `routes`.
    const nlohmann::json document = {{"routes", std::move(routes)}, {"summary", {{"count", rows.size()}}}};
    return json::value_to_text(document) + "\n";
}

std::string routes_text(const std::vector<RouteRow>& rows) {
    if (rows.empty()) return "No routes detected.\n";
    std::string text = fmt::format("Detected routes ({}):\n", rows.size());
    for (const RouteRow& row : rows) {
        text += fmt::format("  [{}] {} {} -> {}:{} ({})\n", row.framework, row.method, row.path.value_or("(no path)"),
                            row.file, row.line, row.handler.value_or("(anon)"));
    }
    return text + "\nTip: use --framework fastapi or --path <substr> to filter.\n";
}

}  // namespace

Exit run_routes_command(const RoutesCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress = start_handler_progress(flags, "Detecting backend routes...");
    const std::string root = command.paths.empty() ? std::string(".") : command.paths.front();
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    std::optional<std::string> framework;
    std::optional<std::string> path;
    if (command.framework) framework = text::to_lower(*command.framework);
    if (command.path) path = text::to_lower(*command.path);
    const std::vector<RouteRow> rows = collect_routes(*snapshot, framework, path);
    finish_handler_progress(progress, fmt::format("Found {} route(s)", rows.size()));
    // Only the text form goes through `visible_lines`; the JSON text is written as the serialiser
    // gives it.
    platform::write_stdout(flags.json ? routes_json(rows) : output::visible_lines(routes_text(rows)));
    return Exit{0};
}

}  // namespace corv::cli
