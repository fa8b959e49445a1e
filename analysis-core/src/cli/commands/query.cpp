/*
 * Answers one question about the snapshot and prints it. The answer is rendered to a string while
 * the snapshot is still held, and the snapshot is given up before anything is written. An empty
 * answer means that the target was not found, which the caller turns into an error and exit code
 * 1.
 */
#include "cli/commands/query.h"

#include "cli/commands/snapshot_frame.h"
#include "common/memory/leave_to_exit.h"
#include "findings/query_answers/component_of.h"
#include "findings/query_answers/where_symbol.h"
#include "findings/query_answers/who_imports_answer.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace findings = analyzer::findings;

namespace {

// The printed answer; nothing when the target names no snapshot file.
std::optional<std::string> answer(const snapshot::Snapshot& snapshot, const QueryCommand& command, bool json) {
    // Shared by the two kinds that yield a `QueryResult`; only the JSON form gets a line end
    // added.
    const auto printed = [json](const findings::QueryResult& result) {
        return json ? findings::render_query_json(result) + "\n" : findings::render_query_text(result);
    };
    switch (command.kind) {
        case QueryKind::WhoImports: {
            const std::optional<findings::WhoImportsAnswer> found = findings::answer_who_imports(snapshot, command.target);
            // The one path without an answer: the other two kinds always return printed text,
            // whatever they found.
            if (!found) return std::nullopt;
            return json ? findings::render_who_imports_json(*found) + "\n" : findings::render_who_imports_text(*found);
        }
        case QueryKind::WhereSymbol: return printed(findings::resolve_where_symbol(snapshot.files, command.target));
        // Leaves the switch for the return below it, so the function ends in a return for this
        // kind as well.
        case QueryKind::ComponentOf: break;
    }
    return printed(findings::query_component_of(snapshot, command.target));
}

}  // namespace

Exit run_query_command(const QueryCommand& command, const GlobalFlags& flags) {
    std::optional<snapshot::Snapshot> snapshot = load_lookup_snapshot(flags);
    if (!snapshot) return Exit{1};
    const std::optional<std::string> text = answer(*snapshot, command, flags.json);
    // `text` is a string of its own, so moving the snapshot away does not touch it.
    memory::leave_to_exit(std::move(*snapshot));
    if (!text) {
        platform::write_stderr("[corv][error] " + findings::file_not_found_message(output::visible(command.target)) +
                               "\n");
        return Exit{1};
    }
    platform::write_stdout(*text);
    return Exit{0};
}

}  // namespace corv::cli
