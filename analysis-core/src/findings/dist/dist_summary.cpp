/*
 * Builds the printed summary top to bottom from a finished report, without recounting or
 * reordering its candidates. The counts block comes first, followed by class counts when there are
 * some, then the leading candidates or a line saying there are none. Text from the repository
 * passes through output::visible before line breaks are added.
 */
#include "findings/dist/dist_summary.h"

#include <fmt/format.h>

#include <algorithm>

#include "output/visible_text.h"

namespace corv::analyzer::dist {

namespace {

// Limits the printed list only; the counts above it cover all candidates.
constexpr std::size_t kShownCandidates = 20;

// Uses the enum value as an index, so the name array must follow the enum's declaration order.
template <class Enum, std::size_t N>
std::string_view name_of(const std::array<std::string_view, N>& names, Enum value) {
    return names[static_cast<std::size_t>(value)];
}

}  // namespace

std::string render_dist_summary(const reports::DistReport& report, const std::optional<std::string>& report_path) {
    std::string text = "Bundle Analysis:\n";
    text += fmt::format("  Source maps:      {}\n", report.sourceMaps);
    text += fmt::format("  Source exports:   {}\n", report.sourceExports);
    text += fmt::format("  Bundled exports: {}\n", report.bundledExports);
    text += fmt::format("  Dead exports:    {}\n", report.deadExports.size());
    text += fmt::format("  Runtime candidates: {}\n", report.candidates.size());
    text += fmt::format("  Reduction:       {}\n", report.reduction);
    text += fmt::format("  Analysis level:  {}\n", name_of(reports::dist_analysis_level_names, report.analysisLevel));
    text += fmt::format("  Bundle coverage: {}%\n", report.coveragePct);
    if (!report.chunks.empty()) {
        // Roles are stored as text here, so this literal must match the boot entry of
        // chunk_role_names. Whatever is not boot is counted as a feature chunk.
        const auto boot = static_cast<std::size_t>(std::count_if(
            report.chunks.begin(), report.chunks.end(), [](const reports::DistChunk& chunk) { return chunk.role == "boot"; }));
        text += fmt::format("  Boot chunks:     {}\n", boot);
        text += fmt::format("  Feature chunks:  {}\n", report.chunks.size() - boot);
    }
    if (report_path) text += "  Report:          " + output::visible(*report_path) + "\n";
    text += "\n";
    if (!report.candidateCounts.empty()) {
        text += "Candidate classes:\n";
        // Pads names to 20 columns to line the counts up; a longer name is not cut.
        for (const auto& [name, count] : report.candidateCounts) text += fmt::format("  {:<20} {}\n", name, count);
        text += "\n";
    }
    if (report.candidates.empty()) {
        text += "No runtime-local candidates found across analyzed chunks.\n";
        return text;
    }
    text += "Top runtime candidates:\n";
    const std::size_t shown = std::min(report.candidates.size(), kShownCandidates);
    // The report's candidates are already ranked, so taking them from the front gives the top
    // ones.
    for (std::size_t i = 0; i < shown; ++i) {
        const reports::DistCandidate& candidate = report.candidates[i];
        // The line is made visible as a whole, and its line break is added outside the call so
        // that it remains a real one.
        text += output::visible(fmt::format("  [{}][{}] {} ({}) in {}:{}",
                                            name_of(reports::dist_candidate_class_names, candidate.candidateClass),
                                            name_of(reports::dist_confidence_names, candidate.confidence),
                                            candidate.name, candidate.kind, candidate.file, candidate.line)) +
                "\n";
        if (!candidate.notes.empty()) text += "      " + output::visible(candidate.notes.front()) + "\n";
    }
    // With 25 candidates, 20 are listed and this line says 5 more.
    if (report.candidates.size() > kShownCandidates) {
        text += fmt::format("  ... and {} more\n", report.candidates.size() - kShownCandidates);
    }
    return text;
}

}  // namespace corv::analyzer::dist
