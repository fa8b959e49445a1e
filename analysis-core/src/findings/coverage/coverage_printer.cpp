/*
 * Renders finished findings as text or JSON without computing or reordering any of them. The text
 * functions append line by line to one string, cut long lists and say how many entries were left
 * out. JSON takes two routes: a single document is streamed through the writer in declared order,
 * while the combined one is assembled from two value trees. A failure on either route comes back
 * as the error of the `Result`, never as partial text.
 */
#include "findings/coverage/coverage_printer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <string_view>

#include "common/json/value_writer.h"
#include "common/json/writer.h"
#include "snapshot/json_writer.h"
#include "snapshot/value_view.h"

namespace corv::analyzer::findings {

namespace {

// Applies to both lists of the coverage report; the gap sections carry their own limits.
constexpr std::size_t kListedItems = 10;

// One severity's block in the gap text. `header` is a format string whose single placeholder takes
// the number of gaps held, not the number shown.
struct GapSection {
    CoverageSeverity severity;
    std::string_view header;
    std::string_view item_mark;
    std::string_view recommendation_indent;  // empty: no recommendation line
    std::size_t shown;
};

// Sections print in this order. Every severity needs a row here: gaps of one without a row would
// count in the title yet appear in no section.
constexpr std::array<GapSection, 4> kGapSections{{
    {CoverageSeverity::Critical, "CRITICAL - Handlers without tests ({}):", "  [!!] ", "       ", 10},
    {CoverageSeverity::High, "HIGH - Events without tests ({}):", "  [!] ", "      ", 10},
    {CoverageSeverity::Medium, "MEDIUM - Exports without tests ({}):", "  [?] ", "", 5},
    {CoverageSeverity::Low, "LOW - Tested but unused ({}):", "  [-] ", "", 5},
}};

// Counts over all handlers, so the totals do not depend on how many the lists show.
std::size_t count_status(const TestCoverageReport& report, CoverageStatus status) {
    return static_cast<std::size_t>(std::count_if(report.handlers.begin(), report.handlers.end(),
                                                  [status](const HandlerCoverage& h) { return h.coverage_status == status; }));
}

std::size_t count_kind(const std::vector<CoverageGap>& gaps, CoverageGapKind kind) {
    return static_cast<std::size_t>(
        std::count_if(gaps.begin(), gaps.end(), [kind](const CoverageGap& gap) { return gap.kind == kind; }));
}

// Serves both single-document functions, since any record or list that `snapshot::write_json`
// accepts will do. The writer appends to `text`, which is dropped if writing fails.
template <class M>
Result<std::string> declared_order_json(const M& value) {
    std::string text;
    json::Writer out(text);
    if (Result<void> written = snapshot::write_json(value, out); !written) return written.error();
    return text;
}

}  // namespace

std::string render_test_coverage_text(const TestCoverageReport& report) {
    std::string text = "Structural Test Coverage:\n";
    text += fmt::format("  Test files:   {}\n", report.test_file_count);
    text += fmt::format("  Prod files:   {}\n", report.prod_file_count);
    text += fmt::format("  Coverage:     {:.1f}%\n", report.coverage_percent);
    // Counted once up front because the summary line, the heading and the "more" line all need the
    // same number.
    const std::size_t missing = count_status(report, CoverageStatus::MissingTests);
    text += fmt::format("  Handlers:     {} missing tests, {} test-only, {} uncovered\n", missing,
                        count_status(report, CoverageStatus::TestOnly), count_status(report, CoverageStatus::Uncovered));
    text += fmt::format("  Exports w/o tests: {}\n", report.exports_without_tests.size());
    if (missing > 0) {
        text += fmt::format("\nHandlers missing tests ({}):\n", missing);
        std::size_t shown = 0;
        for (const HandlerCoverage& handler : report.handlers) {
            // Once ten are shown the rest are skipped. With 12 missing handlers, ten lines are
            // printed, followed by "... and 2 more".
            if (handler.coverage_status != CoverageStatus::MissingTests || shown == kListedItems) continue;
            ++shown;
            text += fmt::format("  [!] {} ({}:{})\n", handler.name, handler.backend_file, handler.line);
        }
        if (missing > kListedItems) text += fmt::format("  ... and {} more\n", missing - kListedItems);
    }
    const std::vector<ExportCoverage>& untested = report.exports_without_tests;
    if (!untested.empty()) {
        text += fmt::format("\nExports without tests ({}):\n", untested.size());
        for (std::size_t e = 0; e < untested.size() && e < kListedItems; ++e) {
            text += fmt::format("  [?] {} ({}:{})\n", untested[e].symbol, untested[e].defined_in, untested[e].line);
        }
        if (untested.size() > kListedItems) text += fmt::format("  ... and {} more\n", untested.size() - kListedItems);
    }
    return text;
}

std::string render_coverage_gaps_text(const std::vector<CoverageGap>& gaps) {
    // An empty list gets this one line alone, without title, sections or summary.
    if (gaps.empty()) return "[OK] No coverage gaps found - all production code is tested!\n";
    std::string text = fmt::format("Test Coverage Gaps ({} found):\n\n", gaps.size());
    for (const GapSection& section : kGapSections) {
        // Pointers avoid copying the gaps and stay valid because the caller's list does not change
        // here. They keep its order, so each section is sorted only if the input was.
        std::vector<const CoverageGap*> held;
        for (const CoverageGap& gap : gaps) {
            if (gap.severity == section.severity) held.push_back(&gap);
        }
        // A severity without gaps leaves no heading behind.
        if (held.empty()) continue;
        // The header comes from the table at run time, so fmt cannot check it while compiling and
        // needs `fmt::runtime`. A header asking for a second argument would throw here.
        text += fmt::format(fmt::runtime(section.header), held.size()) + "\n";
        for (std::size_t g = 0; g < held.size() && g < section.shown; ++g) {
            text += fmt::format("{}{} ({})\n", section.item_mark, held[g]->target, held[g]->location);
            // The medium and low rows have an empty indent, so their gaps take one line each and
            // the advice appears only in JSON.
            if (!section.recommendation_indent.empty()) {
                text += std::string(section.recommendation_indent) + held[g]->recommendation + "\n";
            }
        }
        if (held.size() > section.shown) text += fmt::format("  ... and {} more\n", held.size() - section.shown);
        text += "\n";
    }
    // Counts by kind rather than severity and names only two kinds; export gaps and
    // tested-but-unused names are not in this line.
    text += fmt::format("Summary: {} handlers, {} events without test coverage\n",
                        count_kind(gaps, CoverageGapKind::HandlerWithoutTest),
                        count_kind(gaps, CoverageGapKind::EventWithoutTest));
    text += "\nRun `corv coverage --json` for machine-readable output.\n";
    return text;
}

Result<std::string> test_coverage_json(const TestCoverageReport& report) { return declared_order_json(report); }

Result<std::string> coverage_gaps_json(const std::vector<CoverageGap>& gaps) { return declared_order_json(gaps); }

// Puts both findings in one document. Each conversion is checked before its value is used, and the
// first failure is returned, so a document with only one half is never produced.
Result<std::string> coverage_combined_json(const std::vector<CoverageGap>& gaps, const TestCoverageReport& report) {
    // The value tree keeps keys in byte order and holds the percentage as a
    // double.
    Result<nlohmann::json> gap_values = snapshot::to_value(gaps);
    if (!gap_values) return gap_values.error();
    Result<nlohmann::json> report_value = snapshot::to_value(report);
    if (!report_value) return report_value.error();
    nlohmann::json document = nlohmann::json::object();
    // Moves the trees instead of copying them; neither result is read again.
    document["gaps"] = std::move(*gap_values);
    document["tests"] = std::move(*report_value);
    return json::value_to_text(document);
}

}  // namespace corv::analyzer::findings
