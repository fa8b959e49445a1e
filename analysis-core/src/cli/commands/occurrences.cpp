/*
 * Looks up one identifier through the same literal query that `find --literal` uses, but with
 * suggestions off and no file filter. Roots come from the command line, the snapshot is loaded for
 * them, and the answer's report is then printed as text or JSON.
 */
#include "cli/commands/occurrences.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands/snapshot_frame.h"
#include "common/memory/leave_to_exit.h"
#include "common/text/unicode.h"
#include "platform/stdio.h"
#include "query/search/literal_find_query.h"
#include "query/search/literal_render.h"
#include "snapshot/project_root.h"

namespace corv::cli {

namespace fs = std::filesystem;
namespace search = query::search;

Exit run_occurrences_command(const OccurrencesCommand& command, const GlobalFlags& flags) {
    std::vector<fs::path> roots(command.roots.begin(), command.roots.end());
    // With no roots given, the lookup covers the current directory.
    if (roots.empty()) roots.emplace_back(".");
    // Nothing but errors on stderr unless --verbose asks for the notices.
    std::optional<snapshot::Snapshot> snapshot = load_lookup_snapshot(flags, roots);
    // Adds no message of its own, only the failing exit code.
    if (!snapshot) return Exit{1};

    // The identifier is trimmed before the search, so ` foo ` finds what `foo` finds. The report
    // has to be complete here, because the snapshot is given up right after.
    const search::LiteralFindAnswer answer =
        search::run_literal_find_query(*snapshot, snapshot::recorded_roots(*snapshot, roots),
                                       {.query = std::string(text::trim(command.ident)),
                                        .whole_token = command.whole_token,
                                        .file = std::nullopt,
                                        .paging = {.limit = command.limit,
                                                   .offset = command.offset,
                                                   .group_by_file = command.group_by_file,
                                                   .count_only = command.count_only},
                                        .with_suggestions = false});
    // Moves the snapshot away; only `answer` may be used from here on.
    memory::leave_to_exit(std::move(*snapshot));
    if (flags.json) {
        Result<std::string> document = search::occurrences_to_json(answer.report);
        if (!document) {
            platform::write_stderr("[corv][error] Failed to serialize results: " + render_display(document.error()) + "\n");
            return Exit{1};
        }
        // Written exactly as the serializer returned it, with no line end added here.
        platform::write_stdout(*document);
    } else {
        platform::write_stdout(search::render_occurrences_text(answer.report));
    }
    return Exit{0};
}

}  // namespace corv::cli
