#include "cli/commands/query.h"

#include "cli/commands/snapshot_frame.h"
#include "common/memory/leave_to_exit.h"
#include "findings/query_answers/component_of.h"
#include "findings/query_answers/where_symbol.h"
#include "findings/query_answers/who_imports.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace {

analyzer::findings::QueryResult answer(const snapshot::Snapshot& snapshot, const QueryCommand& command) {
    switch (command.kind) {
        case QueryKind::WhoImports: return analyzer::findings::resolve_query_target(snapshot, command.target);
        case QueryKind::WhereSymbol: return analyzer::findings::resolve_where_symbol(snapshot.files, command.target);
        case QueryKind::ComponentOf: break;
    }
    return analyzer::findings::query_component_of(snapshot, command.target);
}

}  // namespace

Exit run_query_command(const QueryCommand& command, const GlobalFlags& flags) {
    std::optional<snapshot::Snapshot> snapshot = load_lookup_snapshot(flags);
    if (!snapshot) return Exit{1};
    const analyzer::findings::QueryResult result = answer(*snapshot, command);
    memory::leave_to_exit(std::move(*snapshot));
    platform::write_stdout(flags.json ? analyzer::findings::render_query_json(result) + "\n"
                                      : analyzer::findings::render_query_text(result));
    return Exit{0};
}

}  // namespace corv::cli
