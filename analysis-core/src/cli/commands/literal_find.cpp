/*
 * Searches the snapshot of the current directory for one text and prints a single answer. The
 * query is settled before anything is loaded, so a blank one costs no snapshot work. The search
 * returns an answer that holds both the report and the suggestions, and everything printed after
 * that comes from the answer, not from the snapshot. Errors and the notice about unsearched files
 * go to stderr, which leaves stdout to the result alone.
 */
#include "cli/commands/literal_find.h"

#include <filesystem>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "cli/commands/snapshot_frame.h"
#include "common/json/value_writer.h"
#include "common/memory/leave_to_exit.h"
#include "common/text/unicode.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "query/search/literal_find_query.h"
#include "query/search/literal_render.h"
#include "snapshot/project_root.h"

namespace corv::cli {

namespace fs = std::filesystem;
namespace search = query::search;

namespace {

// The first positional query, else --symbol/--pattern, else --similar.
std::optional<std::string> typed_query(const FindCommand& command) {
    // Presence decides here, not content: an empty first query still wins over --symbol, so `""`
    // together with --symbol foo ends in the usage error.
    if (!command.queries.empty()) return command.queries.front();
    if (command.symbol) return command.symbol;
    return command.similar;
}

}  // namespace

Exit run_literal_find(const FindCommand& command, const GlobalFlags& flags) {
    const std::optional<std::string> typed = typed_query(command);
    const std::string query = typed ? std::string(text::trim(*typed)) : std::string();
    // Catches a missing query and one made of blanks alike. Past this point `typed` must hold a
    // value, which the `*typed` in the JSON branch relies on.
    if (query.empty()) {
        platform::write_stderr("[corv][error] 'find --literal' requires a query. Usage: corv find --literal <query>\n");
        return Exit{1};
    }
    GlobalFlags snapshot_flags = flags;
    // Overrides the caller's own quiet flag for the load alone: with --verbose the notices show,
    // without it they do not.
    snapshot_flags.quiet = !flags.verbose;
    const std::vector<fs::path> roots{fs::path(".")};
    Result<snapshot::Snapshot> snapshot = load_snapshot_for_roots(roots, snapshot_flags, true);
    if (!snapshot) {
        platform::write_stderr("[corv][error] " + render_display(snapshot.error()) + "\n");
        return Exit{1};
    }

    const search::LiteralFindAnswer answer =
        search::run_literal_find_query(*snapshot, snapshot::recorded_roots(*snapshot, roots),
                                       {.query = query,
                                        .whole_token = command.whole_token,
                                        .file = command.file,
                                        .paging = {.limit = command.limit,
                                                   .offset = command.offset,
                                                   .group_by_file = command.group_by_file,
                                                   .count_only = command.count_only},
                                        .with_suggestions = true});
    // The snapshot is moved from here, so nothing below may read it.
    memory::leave_to_exit(std::move(*snapshot));
    // Skipped files only warn; the run still prints its result and exits 0.
    if (!answer.unanalysed.empty()) {
        platform::write_stderr(fmt::format("[corv][warn] find --literal: {} file(s) not searched, recorded without "
                                           "analysis (over 16 MiB or binary), e.g. {}\n",
                                           answer.unanalysed.size(), output::visible(answer.unanalysed.front())));
    }
    const search::OccurrenceReport& report = answer.report;
    const std::vector<search::SemanticMatch>& suggestions = answer.suggestions;
    if (flags.json) {
        // Takes the query as typed, blanks included, while the search ran on the trimmed form.
        Result<nlohmann::json> document = search::literal_find_to_json(*typed, report, suggestions);
        if (!document) {
            platform::write_stderr("[corv][error] Failed to serialize results: " + render_display(document.error()) + "\n");
            return Exit{1};
        }
        platform::write_stdout(json::value_to_text(*document) + "\n");
    } else {
        platform::write_stdout(search::render_literal_find_text(report, suggestions));
    }
    return Exit{0};
}

}  // namespace corv::cli
