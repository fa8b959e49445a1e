#include "cli/commands/query.h"

#include "cli/commands/snapshot_frame.h"
#include "cli/commands/unavailable.h"
#include "common/memory/leave_to_exit.h"
#include "findings/query_answers/component_of.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

Exit run_query_command(const QueryCommand& command, const GlobalFlags& flags) {
    switch (command.kind) {
        case QueryKind::WhoImports: return answer_not_available("query who-imports");
        case QueryKind::WhereSymbol: return answer_not_available("query where-symbol");
        case QueryKind::ComponentOf: break;
    }
    // The snapshot step stays silent unless --verbose.
    GlobalFlags quiet_flags = flags;
    quiet_flags.quiet = !flags.verbose;
    Result<snapshot::Snapshot> snapshot = load_snapshot_for_roots({"."}, quiet_flags, true);
    if (!snapshot) {
        platform::write_stderr("[corv][error] " + output::visible_lines(render_display(snapshot.error())) + "\n");
        return Exit{1};
    }
    const analyzer::findings::QueryResult result = analyzer::findings::query_component_of(*snapshot, command.target);
    memory::leave_to_exit(std::move(*snapshot));
    platform::write_stdout(flags.json ? analyzer::findings::render_query_json(result) + "\n"
                                      : analyzer::findings::render_query_text(result));
    return Exit{0};
}

}  // namespace corv::cli
