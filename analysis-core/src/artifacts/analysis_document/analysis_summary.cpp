/*
 * Builds the console text for one root by appending sections to a single string in a fixed order.
 * The entry point decides from the document's flags and from empty lists which sections appear;
 * the helpers only append, so each adds its own header and leading blank line. Names and paths go
 * through `visible` as they are formatted, after any joining, so the terminal receives the escaped
 * form while comparisons use the raw text.
 */
#include "artifacts/analysis_document/analysis_summary.h"

#include <fmt/format.h>

#include <algorithm>

#include "artifacts/analysis_document/document_sections.h"
#include "output/visible_text.h"

namespace corv::analyzer {
namespace {

using output::visible;

// Without a default case, a value outside the listed enumerators falls through to the empty label.
std::string_view category_label(findings::DupSeverity category) {
    switch (category) {
        case findings::DupSeverity::CrossLangExpected: return "[CROSS_LANG]";
        case findings::DupSeverity::ReExportOrGeneric: return "[REEXPORT]";
        case findings::DupSeverity::SamePackage: return "[SAME_PKG]";
        case findings::DupSeverity::CrossModule: return "[CROSS_MODULE]";
        case findings::DupSeverity::CrossCrate: return "[CROSS_CRATE]";
    }
    return "";
}

// Joins what `text` returns for each item. The separator depends on `out` being non-empty, not on
// the index, so leading empty items leave no stray comma: "", "a", "b" gives "a, b".
template <class Items, class Text>
std::string joined(const Items& items, Text text) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ", ";
        out += text(item);
    }
    return out;
}

// Filters before it limits, so expected cross-language duplicates take no places in the list. With
// 8 ranked entries, 3 of them expected, and a limit of 4, the header says 4 actionable and 3
// silenced, and four rows follow. The ranked order is kept. If nothing is actionable, or the limit
// is 0, only the header is written.
void append_duplicates(std::string& out, const std::vector<const RankedDup*>& ranked, std::uint64_t limit) {
    std::vector<const RankedDup*> actionable;
    for (const RankedDup* dup : ranked) {
        if (dup->severity != findings::DupSeverity::CrossLangExpected) actionable.push_back(dup);
    }
    const std::size_t shown = std::min<std::uint64_t>(limit, actionable.size());
    out += fmt::format("\nTop duplicate exports (showing {} actionable, {} cross-lang silenced):\n", shown,
                       ranked.size() - actionable.size());
    for (std::size_t i = 0; i < shown; ++i) {
        const RankedDup& dup = *actionable[i];
        // The line number is optional; without it the bare path stands for the canonical place.
        const std::string canonical =
            dup.canonical_line ? fmt::format("{}:{}", dup.canonical, *dup.canonical_line) : dup.canonical;
        std::string import_from;
        for (const auto& [file, line] : dup.locations) {
            // Compares paths only, so every location in the canonical file is left out, even one
            // on another line. When all locations are there, the text after "import from:" is
            // empty.
            if (file == dup.canonical) continue;
            if (!import_from.empty()) import_from += ", ";
            import_from += line ? fmt::format("{}:{}", file, *line) : file;
        }
        out += fmt::format("  - {} {} (score {},{} {} files) canonical: {} | import from: {}\n",
                           category_label(dup.severity), visible(dup.name), dup.score,
                           dup.is_cross_lang ? " cross-lang" : "", dup.files.size(), visible(canonical),
                           visible(import_from));
    }
}

// Lists the files with the most dynamic import sources first. The limit counts files, not sources:
// a listed file shows all its sources.
void append_dynamic_imports(std::string& out, const std::vector<std::pair<std::string, std::vector<std::string>>>& pairs,
                            std::uint64_t limit) {
    out += fmt::format("\nDynamic imports (showing up to {}):\n", limit);
    // Sorting pointers leaves the root's own list in its order and avoids copying the source
    // vectors.
    std::vector<const std::pair<std::string, std::vector<std::string>>*> sorted;
    for (const auto& pair : pairs) sorted.push_back(&pair);
    // The stable sort keeps files with equal source counts in their incoming order, so the same
    // input gives the same text.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return a->second.size() > b->second.size(); });
    const std::size_t shown = std::min<std::uint64_t>(limit, sorted.size());
    for (std::size_t i = 0; i < shown; ++i) {
        const auto& [file, sources] = *sorted[i];
        // The mark needs more than `kManyDynamicSources` sources; a file exactly at that number
        // goes unmarked.
        out += fmt::format("  - {}: {}{}\n", visible(file),
                           visible(joined(sources, [](const std::string& s) -> const std::string& { return s; })),
                           sources.size() > kManyDynamicSources ? "  [many sources]" : "");
    }
}

std::string gap_names(const std::vector<const findings::CommandGap*>& gaps) {
    return visible(joined(gaps, [](const findings::CommandGap* gap) -> const std::string& { return gap->name; }));
}

// Writes its header unconditionally, so the caller must first check that there are missing or
// unused handlers to list.
void append_command_coverage(std::string& out, const AnalysisInputs& inputs) {
    out += "\nTauri command coverage:\n";
    if (!inputs.missing_handlers.empty()) {
        std::vector<const findings::CommandGap*> missing;
        for (const findings::CommandGap& gap : inputs.missing_handlers) missing.push_back(&gap);
        out += fmt::format("  Missing handlers (frontend calls without backend): {}\n", gap_names(missing));
    }
    // Sorts the unused handlers into groups that are printed from the strongest confidence down. A
    // gap with no confidence value goes to `plain`, and any value other than Certain or High lands
    // in `smell`. The groups point into `inputs`, which therefore has to stay unchanged until the
    // text is built.
    std::vector<const findings::CommandGap*> certain, high, smell, plain;
    for (const findings::CommandGap& gap : inputs.unused_handlers) {
        if (!gap.confidence) {
            plain.push_back(&gap);
        } else if (*gap.confidence == findings::GapConfidence::Certain) {
            certain.push_back(&gap);
        } else if (*gap.confidence == findings::GapConfidence::High) {
            high.push_back(&gap);
        } else {
            smell.push_back(&gap);
        }
    }
    if (!certain.empty()) out += fmt::format("  Unused handlers (CERTAIN confidence): {}\n", gap_names(certain));
    if (!high.empty()) out += fmt::format("  Unused handlers (HIGH confidence): {}\n", gap_names(high));
    // These get a line each instead of a joined list, because each name carries its own count of
    // string literal matches; a count of zero is left out.
    if (!smell.empty()) {
        out += "  Unused handlers (SMELL confidence - possible dynamic usage):\n";
        for (const findings::CommandGap* gap : smell) {
            const std::size_t matches = gap->string_literal_matches.size();
            out += fmt::format("    - {}{}\n", visible(gap->name),
                               matches == 0 ? std::string() : fmt::format(" ({} string literal matches)", matches));
        }
    }
    if (!plain.empty()) out += fmt::format("  Unused handlers: {}\n", gap_names(plain));
}

}  // namespace

std::string render_analysis_summary(std::size_t root_index, const AnalysisDocument& document,
                                    std::uint64_t analyze_limit) {
    // The duplicate and dynamic import totals come from here, and the same ranked list feeds the
    // detailed section below, so the count and the rows agree.
    const ShownSections shown = shown_sections(document);
    const RootScanResult& root = document.root;
    std::string out;
    if (root_index != 0) out += "\n";
    out += fmt::format("Import/export analysis for {}/\n", visible(root.root));
    // Goes through `files()` because the records may be the run's shared ones, in which case
    // `root.files` is not the list to count.
    out += fmt::format("  Files analyzed: {}\n", document.files().size());
    out += document.no_duplicates ? std::string("  Duplicate exports: (hidden by --no-duplicates)\n")
                                  : fmt::format("  Duplicate exports: {}\n", shown.ranked.size());
    out += fmt::format("  Files with re-exports: {}\n", document.reexport_file_count);
    out += document.no_dynamic_imports ? std::string("  Dynamic imports: (hidden by --no-dynamic-imports)\n")
                                       : fmt::format("  Dynamic imports: {}\n", shown.dynamic_imports);
    // The total is always the full count; the note is added only when it exceeds the top limit.
    // With a limit of 20, 25 dead exports print "25 (showing top 20)" and 20 print just "20".
    if (document.dead.count != 0) {
        out += fmt::format("  Dead exports (high confidence): {}{}\n", document.dead.count,
                           document.dead.count > document.top_dead_symbols
                               ? fmt::format(" (showing top {})", document.top_dead_symbols)
                               : std::string());
    }
    if (!document.no_duplicates && !shown.ranked.empty()) append_duplicates(out, shown.ranked, analyze_limit);
    // Cascades are printed in full; `analyze_limit` does not apply to them.
    if (!root.reexport_cascades.empty()) {
        out += "\nRe-export cascades:\n";
        for (const auto& [from, to] : root.reexport_cascades) {
            out += fmt::format("  - {} -> {}\n", visible(from), visible(to));
        }
    }
    if (!document.no_dynamic_imports && !root.dynamic_imports.empty()) {
        append_dynamic_imports(out, root.dynamic_imports, analyze_limit);
    }
    // `inputs` is null by default and is dereferenced here for every document, so it must be set
    // before rendering.
    const AnalysisInputs& inputs = *document.inputs;
    if (!inputs.missing_handlers.empty() || !inputs.unused_handlers.empty()) append_command_coverage(out, inputs);
    out += "\nTip: rerun with --json for machine-readable output.\n";
    return out;
}

}  // namespace corv::analyzer
