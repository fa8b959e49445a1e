/*
 * Prints the source of a symbol's definition. The symbol is first resolved against the files of
 * the snapshot, then the bodies are extracted from those matches under the line cap. JSON output
 * prints whatever was found, while text output insists on exactly one body: none gives a hint, and
 * several give a list to choose from. The exit code follows that difference.
 */
#include "cli/commands/body.h"

#include <fmt/format.h>

#include <filesystem>
#include <string>

#include "cli/commands/snapshot_frame.h"
#include "common/memory/leave_to_exit.h"
#include "findings/query_answers/where_symbol.h"
#include "findings/symbol_bodies/symbol_body.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "snapshot/project_root.h"

namespace corv::cli {

namespace {

using analyzer::findings::SymbolBodies;
using analyzer::findings::SymbolBody;
using output::visible;

std::string render_one_body(const SymbolBody& body) {
    std::string out = fmt::format("── {} [{}] {}:{}-{} ──\n", visible(body.symbol), visible(body.language),
                                  visible(body.file), body.start_line, body.end_line);
    out += output::visible_lines(body.source) + "\n";
    if (body.truncated) {
        out += fmt::format("  … truncated: showing {} of {} lines (cap {}). Use --max-lines to widen.\n",
                           body.end_line - body.start_line + 1, body.total_lines, body.line_cap);
    }
    return out + "\n";
}

std::string render_body_choices(const SymbolBodies& found) {
    std::string out =
        fmt::format("body '{}': multiple exact definitions found; choose one:\n", visible(found.symbol));
    for (const SymbolBody& body : found.bodies) {
        out += fmt::format("  {}:{}-{} [{}]\n", visible(body.file), body.start_line, body.end_line,
                           visible(body.language));
    }
    return out + "  hint: use a qualified symbol when available, e.g. Type::method.\n";
}

}  // namespace

Exit run_body_command(const BodyCommand& command, const GlobalFlags& flags) {
    std::optional<snapshot::Snapshot> snapshot = load_lookup_snapshot(flags);
    if (!snapshot) return Exit{1};
    // The project root is picked from the current directory, while the roots are those recorded in
    // the snapshot; the extraction receives both.
    const analyzer::findings::BodySources sources{.project_root = snapshot::pick_project_root({"."}, false),
                                                  .roots = snapshot->metadata.roots};
    const SymbolBodies found = analyzer::findings::extract_symbol_body(
        sources, command.symbol, analyzer::findings::resolve_where_symbol(snapshot->files, command.symbol).results,
        command.max_lines);
    // Given up only now, since the roots and the file list used above come from it. It must not be
    // read below.
    memory::leave_to_exit(std::move(*snapshot));
    if (flags.json) {
        platform::write_stdout(analyzer::findings::render_symbol_bodies_json(found) + "\n");
        // Several bodies count as success here, because a JSON reader can choose among them.
        return Exit{found.bodies.empty() ? 1u : 0u};
    }
    if (found.bodies.empty()) {
        platform::write_stdout(fmt::format("body '{}': (no source body found)\n  hint: run `corv query where-symbol "
                                           "{}` to locate the symbol first.\n",
                                           visible(found.symbol), visible(found.symbol)));
        return Exit{1};
    }
    // Nothing of the source is printed in this case, only where each candidate lies.
    if (found.bodies.size() > 1) {
        platform::write_stdout(render_body_choices(found));
        return Exit{1};
    }
    platform::write_stdout(render_one_body(found.bodies.front()));
    return Exit{0};
}

}  // namespace corv::cli
