/*
 * Renders an EnvTruthReport as Markdown by appending to one string: header, summary, a section per
 * declaration, orphan reads and the active ranks. Names and paths pass through markdown_code_span,
 * directly or by way of cell and joined, so that they show as code and not as markup. The totals
 * come from the summary, while the sections come from the lists themselves.
 */
#include "findings/env_truth/env_report_markdown.h"

#include <fmt/format.h>

#include <string_view>
#include <vector>

#include "output/markdown_code.h"

namespace corv::analyzer::findings {

namespace {

using output::markdown_code_span;

// For text inside a table row, where the span has to suit a cell; text outside tables calls
// markdown_code_span without a place.
std::string cell(std::string_view text) { return markdown_code_span(text, output::MarkdownPlace::TableCell); }

// Names from the repository, each its own code span.
std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) out += (out.empty() ? "" : ", ") + markdown_code_span(text);
    return out;
}

// Describes what is known of a value without showing the value itself. A plain one appears as its
// hash with "sha256:" in front, and a secret gets a fixed text that does not use `detail`.
std::string value_cell(const EnvValueState& state) {
    switch (state.kind) {
        case EnvValueState::Kind::Plain: return "plain hash " + cell("sha256:" + state.detail);
        case EnvValueState::Kind::Encrypted: return fmt::format("**encrypted** ({})", state.detail);
        case EnvValueState::Kind::EnvFrom: return "envFrom " + cell(state.detail);
        case EnvValueState::Kind::Secret: return "**k8s secret** (base64, never decoded)";
        // Leaves the switch for the return below, which also gives the function a result on its
        // last path.
        case EnvValueState::Kind::Empty: break;
    }
    return "_empty_";
}

// Gives one line of text per warning type, without bullet or line break, which the caller adds.
// The labels are the JSON kind names with hyphens in place of underscores; they are written out
// here, so renaming a kind means changing both.
struct WarningText {
    std::string operator()(const StaleOverridesFresh& w) const {
        return fmt::format("stale-overrides-fresh: {} (stale) overrides {} (fresh) by {} days",
                           markdown_code_span(w.stale_source), markdown_code_span(w.fresh_source), w.age_delta_days);
    }
    std::string operator()(const MultiSourceValueMismatch& w) const {
        return fmt::format("multi-source-value-mismatch across [{}]", joined(w.sources));
    }
    std::string operator()(const OrphanCodeReference& w) const {
        return fmt::format("orphan-code-reference: read in [{}] but no declaration found", joined(w.read_sites));
    }
    std::string operator()(const OrphanDeclaration& w) const {
        return fmt::format("orphan-declaration: declared in [{}] but never read", joined(w.sources));
    }
    std::string operator()(const SealedSecretSuspectedStale& w) const {
        return fmt::format("sealed-secret-suspected-stale: {} is {}d old vs plain {}d — Meridale pattern",
                           markdown_code_span(w.sealed_path), w.sealed_age_days, w.plain_age_days);
    }
    std::string operator()(const EncryptedDecodeBlocked& w) const {
        return fmt::format("encrypted-decode-blocked: {} (intentional)", markdown_code_span(w.source));
    }
};

void declaration_section(std::string& out, const EnvDeclaration& declaration) {
    out += fmt::format("### {}\n\n", markdown_code_span(declaration.name));
    // A declaration without sources gets no table, so no bare header row appears.
    if (!declaration.sources.empty()) {
        out += "| Rank | Kind | Path | Line | mtime | Age | Value |\n";
        out += "|---:|---|---|---:|---|---:|---|\n";
        for (const EnvSource& source : declaration.sources) {
            // fmt prints a std::uint8_t as a number, so rank 30 appears as 30 and not as a
            // character. A missing line shows as "-", an unknown age as "?", and an unknown mtime
            // leaves its cell empty.
            out += fmt::format("| {} | {} | {} | {} | {} | {} | {} |\n", source.precedence_rank,
                               names_of(source.kind).report, cell(source.path),
                               source.line ? std::to_string(*source.line) : "-", source.mtime,
                               source.mtime_age_days ? fmt::format("{}d", *source.mtime_age_days) : "?",
                               value_cell(source.value_present));
        }
    }
    if (!declaration.reads.empty()) {
        // The leading line break ends the table above; without the blank line Markdown would take
        // this line as a further table row. The same holds for the warnings when there are no
        // reads.
        out += "\n**Reads:**\n";
        for (const EnvReadSite& read : declaration.reads) out += "- " + markdown_code_span(read.file) + "\n";
    }
    if (!declaration.precedence_warnings.empty()) {
        out += "\n**Warnings:**\n";
        for (const EnvTruthWarning& warning : declaration.precedence_warnings) {
            out += fmt::format("- {}\n", std::visit(WarningText{}, warning));
        }
    }
    // The blank line separates this section from the next heading.
    out += "\n";
}

}  // namespace

std::string render_env_truth_markdown(const EnvTruthReport& report) {
    std::string out = "# corv env-truth report\n\n";
    out += fmt::format("_Generated: {} · schema {} · roots: {}_\n\n", report.generated_at, report.schema_version,
                       joined(report.roots));
    out += "## Summary\n\n";
    out += fmt::format("- Declarations: **{}**\n- Sources: **{}**\n- Orphan reads: **{}**\n",
                       report.summary.total_declarations, report.summary.total_sources, report.summary.orphan_reads);
    // With no warnings the whole table is left out, heading included.
    if (!report.summary.warnings_by_kind.empty()) {
        out += "\n### Warnings by kind\n\n| Kind | Count |\n|---|---|\n";
        for (const auto& [kind, count] : report.summary.warnings_by_kind) out += fmt::format("| {} | {} |\n", cell(kind), count);
    }
    out += "\n## Declarations\n\n";
    if (report.declarations.empty()) out += "_No env declarations or reads discovered in scope._\n";
    for (const EnvDeclaration& declaration : report.declarations) declaration_section(out, declaration);
    if (!report.orphan_reads.empty()) {
        out += "## Orphan code references (read but never declared)\n\n";
        for (const EnvOrphanRead& orphan : report.orphan_reads) {
            out += "- " + markdown_code_span(orphan.name) + " — read in:\n";
            // The two spaces of indent make each file a sub-item of the variable's bullet.
            for (const EnvReadSite& read : orphan.read_sites) out += "  - " + markdown_code_span(read.file) + "\n";
        }
    }
    out += "\n## Precedence table (active)\n\n| Source kind | Rank |\n|---|---:|\n";
    // Lists the ranks stored in the summary, overrides included if they were applied to them, in
    // order of kind name and not of rank.
    for (const auto& [name, rank] : report.summary.precedence_table) out += fmt::format("| {} | {} |\n", cell(name), rank);
    out += "\n> See `docs/env-truth-precedence.md` for the doctrine. Override via `.corvane/config.toml [env_truth] "
           "precedence = ...`.\n";
    return out;
}

}  // namespace corv::analyzer::findings
