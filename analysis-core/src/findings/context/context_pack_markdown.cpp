/*
 * Renders a whole ContextPack as one Markdown string, with a private helper for each slice.
 * render_context_pack_markdown writes the project identity itself, then appends the slices in a
 * fixed order. The slice helpers lean on table() and bullets(), which take a list plus a callback
 * that formats one entry, and on code_block() for shell commands. Pieces that print anything end
 * with a blank line, so they can be appended one after another without checking what came before.
 * The helpers share no state: each reads its slice and returns a string.
 */
#include "findings/context/context_pack_markdown.h"

#include <fmt/format.h>

#include "common/error/result.h"
#include "findings/context/pack_text_pieces.h"
#include "output/markdown_code.h"

namespace corv::analyzer::findings {

namespace {

using output::markdown_code_span;

// The TableCell place tells the shared helper that the span sits between column bars, so
// repository text in a table row goes through here and not through a plain markdown_code_span
// call.
std::string cell(std::string_view text) { return markdown_code_span(text, output::MarkdownPlace::TableCell); }

// Joins text as it stands, without code spans; where_you_are uses it for entrypoint kinds. An
// empty list gives an empty string, which leaves the cell blank but keeps the column.
std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i > 0 ? ", " : "") + parts[i];
    return out;
}

// Names from the repository, each its own code span in one table cell.
std::string joined_cells(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) out += (i > 0 ? ", " : "") + cell(names[i]);
    return out;
}

// A table (heading, header, rule, one row per entry) or nothing for an empty list.
template <class Entry, class Row>
std::string table(std::string_view heading, std::string_view header, std::string_view rule,
                  const std::vector<Entry>& entries, Row row) {
    // Returning early keeps a heading and column header from standing alone with no rows, and lets
    // callers append the result without testing the list first.
    if (entries.empty()) return {};
    std::string out = fmt::format("{}\n\n{}\n{}\n", heading, header, rule);
    // The callback returns its line without the newline. It must produce as many cells as the
    // header and rule have, because nothing here checks that the three agree.
    for (const Entry& entry : entries) out += row(entry) + "\n";
    return out + "\n";
}

// Works like table() for plain lists: the callback supplies the whole line, leading dash included,
// and an empty list yields nothing at all.
template <class Entry, class Line>
std::string bullets(std::string_view heading, const std::vector<Entry>& entries, Line line) {
    if (entries.empty()) return {};
    std::string out = fmt::format("{}\n\n", heading);
    for (const Entry& entry : entries) out += line(entry) + "\n";
    return out + "\n";
}

std::string code_block(std::string_view heading, const std::vector<std::string>& lines) {
    std::string body;
    for (const std::string& line : lines) body += line + "\n";
    // The fence is derived from the body, so the body has to be complete before this call. The
    // same string opens and closes the block, and since each body line ends in a newline the
    // closing fence starts on a line of its own.
    const std::string fence = output::markdown_code_fence(body);
    return fmt::format("{}\n\n{}bash\n{}{}\n\n", heading, fence, body, fence);
}

std::string quoted_option(const std::optional<std::string>& text) {
    if (!text) return "None";
    return "Some(" + debug_quote(*text) + ")";
}

std::string where_you_are(const StructuralSlice& slice) {
    std::string out = "## Where You Are\n\n";
    out += table("### Files", "| Path | Role | Language | LOC | Authority |", "|---|---|---|---|---|", slice.files,
                 [](const PackFile& f) {
                     return fmt::format("| {} | {} | {} | {} | *{}* |", cell(f.path), cell(display_name(f.role)), f.language,
                                        f.loc, display_name(f.authority));
                 });
    out += table("### Symbols", "| File | Name | Kind | Export Type | Line | Authority |", "|---|---|---|---|---|---|",
                 slice.symbols, [](const PackSymbol& s) {
                     // A symbol without a line number gets an empty string, so the row still has
                     // its six cells.
                     return fmt::format("| {} | {} | {} | {} | {} | *{}* |", cell(s.file), cell(s.name), s.kind, s.export_type,
                                        s.line ? std::to_string(*s.line) : std::string(), display_name(s.authority));
                 });
    out += table("### Imports", "| File | Source | Kind | Resolution | Authority |", "|---|---|---|---|---|",
                 slice.imports, [](const PackImport& i) {
                     return fmt::format("| {} | {} | {} | {} | *{}* |", cell(i.file), cell(i.source), i.kind, i.resolution,
                                        display_name(i.authority));
                 });
    out += table("### Consumers", "| File | Import Kind | Imports Used | Authority |", "|---|---|---|---|",
                 slice.consumers, [](const PackConsumer& c) {
                     return fmt::format("| {} | {} | {} | *{}* |", cell(c.file), cell(display_name(c.import_kind)),
                                        joined_cells(c.imports_used), display_name(c.authority));
                 });
    out += table("### Entrypoints", "| Path | Kinds | Authority |", "|---|---|---|", slice.entrypoints,
                 [](const PackEntrypoint& e) {
                     return fmt::format("| {} | {} | *{}* |", cell(e.path), join(e.kinds), display_name(e.authority));
                 });
    return out;
}

std::string runtime(const RuntimeSlice& slice) {
    std::string out = "## Runtime Slice\n\n";
    out += bullets("### Idiom Tags", slice.idiom_tags, [](const PackIdiomTag& t) {
        return fmt::format("- **{}** ({}): {} (Role: {}, Source: {}) *{}*", t.name, markdown_code_span(t.symbol), t.reasoning,
                           t.runtime_role, t.source, display_name(t.authority));
    });
    out += bullets("### Dispatch Edges", slice.dispatch_edges, [](const PackDispatchEdge& e) {
        // An edge whose handler file is not known still gets its bullet, with the word unknown in
        // place of the path.
        return fmt::format("- {}:{} -> {} ({}) *{}*", markdown_code_span(e.from_file), e.from_line,
                           markdown_code_span(e.handler_symbol), markdown_code_span(e.handler_file.value_or("unknown")),
                           display_name(e.authority));
    });
    out += bullets("### Reachability", slice.reachability, [](const PackReachability& r) {
        // Reached and unreached symbols are both listed here, unlike in the pill, which keeps only
        // the reached ones.
        return fmt::format("- {}: {} ({}) *{}*", markdown_code_span(r.symbol), r.reached ? "Reached" : "Unreached", r.reason,
                           display_name(r.authority));
    });
    out += bullets("### Env Contracts", slice.env_contracts, [](const PackEnvContract& c) {
        // Only the number of files is printed; the file names themselves stay in the pack.
        return fmt::format("- {} used in {} files *{}*", markdown_code_span(c.name), c.used_in_files.size(),
                           display_name(c.authority));
    });
    out += bullets("### Tauri Commands", slice.tauri_commands, [](const PackTauriCommand& c) {
        return fmt::format("- {} (Handler: {}:{}) *{}*", markdown_code_span(c.name), quoted_option(c.handler_file),
                           c.handler_line ? fmt::format("Some({})", *c.handler_line) : std::string("None"),
                           display_name(c.authority));
    });
    out += bullets("### Tauri Events", slice.tauri_events, [](const PackTauriEvent& e) {
        return fmt::format("- {} (Emits: {}, Listens: {}) *{}*", markdown_code_span(e.name), e.emit_count, e.listen_count,
                           display_name(e.authority));
    });
    out += bullets("### Framework Hints", slice.framework_hints, [](const PackFrameworkHint& h) {
        return fmt::format("- {} at {}: {} *{}*", markdown_code_span(h.kind), markdown_code_span(h.file), markdown_code_span(h.symbol),
                           display_name(h.authority));
    });
    return out;
}

std::string risk(const RiskSlice& slice) {
    std::string out = fmt::format("## Risk Slice\n\n- Cache Scope: {} *{}*\n", markdown_code_span(display_name(slice.cache_scope)),
                                  display_name(slice.cache_scope_authority));
    // Snapshot health is optional and its line is simply left out when absent. The two flags after
    // it are always printed, as true or false.
    if (slice.snapshot_health) out += fmt::format("- Snapshot Health: {}\n", markdown_code_span(*slice.snapshot_health));
    out += fmt::format("- Stale Snapshot: {}\n- Dirty Worktree: {}\n\n", slice.stale_snapshot, slice.dirty_worktree);
    // Generic so that one formatter serves both tables below; it needs file, importers and
    // authority on whatever entry type each list holds.
    const auto row = [](const auto& entry) {
        return fmt::format("| {} | {} | *{}* |", cell(entry.file), entry.importers, display_name(entry.authority));
    };
    out += table("### Hotspots", "| File | Importers | Authority |", "|---|---|---|", slice.hotspots, row);
    out += table("### High Fan-In", "| File | Importers | Authority |", "|---|---|---|", slice.high_fan_in, row);
    return out;
}

std::string action(const ActionSlice& slice) {
    std::string out = "## Action Slice\n\n";
    if (!slice.next_safe_commands.empty()) out += code_block("### Next Safe Commands", slice.next_safe_commands);
    // Commands may disappear without a trace, but gates may not: with none known, the heading
    // stays and a placeholder tells the operator to define them.
    if (!slice.verification_gates.empty()) {
        out += code_block("### Verification Gates", slice.verification_gates);
    } else {
        out += "### Verification Gates\n\n- _no project stack detected (no Cargo.toml/pyproject.toml/package.json) - "
               "operator-defined gates required_ (*StaleOrUnknown*)\n\n";
    }
    out += bullets("### Likely Tests", slice.likely_tests, [](const std::string& test) { return "- " + markdown_code_span(test); });
    return out;
}

std::string memory(const MemorySlice& slice) {
    std::string out = "## Memory Slice\n\n";
    // This table has no heading of its own, which table() would always print, so the header and
    // rows are put together here. The seven cells per row must match the header.
    if (!slice.entries.empty()) {
        out += "| Kind | Agent | Date | Relevance | Text | Authority | Source Chunk |\n|---|---|---|---|---|---|---|\n";
        for (const MemoryEntry& e : slice.entries) {
            out += fmt::format("| {} | {} | {} | {} | {} | *{}* | {} |\n", cell(e.kind), cell(e.agent), cell(e.date),
                               e.relevance, cell(e.text), display_name(e.authority),
                               cell(source_chunk_id(e.source_chunk)));
        }
        out += "\n";
    }
    // The count is the size of the list. Nothing here removes duplicates, so the word unique
    // relies on the list already being distinct.
    if (!slice.source_chunks.empty()) {
        out += fmt::format(
            "### Source Chunks\n\n_{} unique chunk(s) reachable via `sorrel open <chunk:ref>` (resolved against the "
            "operator's local sorrel store; absolute paths intentionally redacted to keep this context-pack "
            "commitable)._\n\n",
            slice.source_chunks.size());
        // Ids come from the same source_chunk_id call as the table's last column, so a reader can
        // match a row to its chunk.
        for (const std::string& chunk : slice.source_chunks) out += "- " + markdown_code_span(source_chunk_id(chunk)) + "\n";
        out += "\n";
    }
    // The marker needs both lists to be empty; entries without chunks, or chunks without entries,
    // already show something under the heading.
    if (slice.entries.empty() && slice.source_chunks.empty()) out += "_Empty_\n\n";
    return out;
}

std::string authority(const AuthorityIndex& index) {
    // Titles are matched to index.keys by position alone, so their order must follow the order of
    // the key lists. Reordering either side would put counts under the wrong label without any
    // error.
    static constexpr std::array<std::string_view, 7> kTitles = {"Repo Verified",   "Corvane Derived", "SORREL Operator",
                                                                "SORREL Agent",    "SORREL Failure",  "Semantic Guess",
                                                                "Stale Or Unknown"};
    std::string out = "## Authority Slice\n\n";
    for (std::size_t label = 0; label < kTitles.size(); ++label) {
        // Prints how many keys each label holds, zero included, so the slice has the same seven
        // lines for every pack.
        out += fmt::format("- {}: {}\n", kTitles[label], index.keys[label].size());
    }
    return out + "\n";
}

}  // namespace

// Each identity line appears only when its value is known. The slice order is fixed by the calls
// below, and each slice brings its own heading.
std::string render_context_pack_markdown(const ContextPack& pack) {
    std::string out = "# Corvane Context Pack\n\n## Project Identity\n\n";
    const ProjectIdentity& project = pack.project;
    if (project.canonical_root) out += fmt::format("- **Root**: {}\n", markdown_code_span(*project.canonical_root));
    if (project.branch) out += fmt::format("- **Branch**: {}\n", markdown_code_span(*project.branch));
    if (project.commit) out += fmt::format("- **Commit**: {}\n", markdown_code_span(*project.commit));
    if (project.snapshot_id) out += fmt::format("- **Snapshot**: {}\n", markdown_code_span(*project.snapshot_id));
    // Ends the identity list, or follows the bare heading when none of the four values is set, so
    // the next heading starts after a blank line.
    out += "\n";
    out += where_you_are(pack.structural);
    out += runtime(pack.runtime);
    out += risk(pack.risk);
    out += action(pack.action);
    out += memory(pack.memory);
    out += authority(pack.authority);
    return out;
}

}  // namespace corv::analyzer::findings
