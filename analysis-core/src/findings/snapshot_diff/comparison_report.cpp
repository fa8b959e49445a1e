/*
 * Lays out a snapshot comparison as a heading, a summary with the risk score, and a run of titled
 * sections. The helpers turn each list into finished lines, and append_section alone decides on
 * the heading, the cap and the closing empty line. The view picks the heading and the caps and
 * whether added exports appear; the figures themselves come ready-made from the comparison.
 */
#include "findings/snapshot_diff/comparison_report.h"

#include <cstddef>

#include <fmt/format.h>

#include "output/visible_text.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

// One section: its header word, its items' lines, at most `cap` of them
// (none: all), and whether an empty line closes it.
struct Section {
    std::string_view title;
    std::vector<std::string> lines;
    std::optional<std::size_t> cap;
    // Sections that leave out the fourth initialiser are closed by an empty line.
    bool blank_after = true;
};

// Formats all the paths, even those a cap will hide, because append_section takes its counts from
// the number of lines.
std::vector<std::string> path_lines(std::string_view marker, const std::vector<fs::path>& paths) {
    std::vector<std::string> lines;
    lines.reserve(paths.size());
    for (const fs::path& path : paths) lines.push_back(fmt::format("  {} {}", marker, output::visible(path.native())));
    return lines;
}

std::vector<std::string> export_lines(std::string_view marker, const std::vector<ComparedExport>& exports) {
    std::vector<std::string> lines;
    lines.reserve(exports.size());
    for (const ComparedExport& symbol : exports) {
        lines.push_back(fmt::format("  {} {} ({}) in {}", marker, output::visible(symbol.name),
                                    output::visible(symbol.kind), output::visible(symbol.file)));
    }
    return lines;
}

void append_section(std::string& out, const Section& section) {
    // An empty list leaves no trace, not even a heading with a zero.
    if (section.lines.empty()) return;
    out += fmt::format("{} ({}):\n", section.title, section.lines.size());
    // Without a cap the limit is the full size. With 23 lines and a cap of 20, the heading says
    // 23, 20 lines follow, and the last one reads "... and 3 more".
    const std::size_t shown = std::min(section.lines.size(), section.cap.value_or(section.lines.size()));
    for (std::size_t index = 0; index < shown; ++index) out += section.lines[index] + "\n";
    if (shown < section.lines.size()) out += fmt::format("  ... and {} more\n", section.lines.size() - shown);
    if (section.blank_after) out += "\n";
}

}  // namespace

std::string render_comparison_text(const SnapshotComparison& comparison, ComparisonView view, std::string_view from,
                                   const std::optional<std::string>& to) {
    const bool auto_scanned = view == ComparisonView::AutoScanned;
    std::string out;
    if (auto_scanned) {
        out += "Snapshot Diff (auto-scanned):\n";
        out += fmt::format("  From: {} (scanned in worktree)\n", output::visible(from));
    } else {
        out += "Snapshot Diff:\n";
        out += fmt::format("  From: {}\n", output::visible(from));
    }
    out += fmt::format("  To:   {}\n\n", to ? output::visible(*to) : std::string("(current)"));
    // Needs no output::visible, as compare_snapshots builds it from counts and fixed words.
    out += fmt::format("Summary: {}\n", comparison.impact.summary);
    out += fmt::format("Risk Score: {:.2f}\n\n", comparison.impact.risk_score);

    const std::optional<std::size_t> file_cap = auto_scanned ? std::optional<std::size_t>(20) : std::nullopt;
    const std::optional<std::size_t> export_cap = auto_scanned ? std::optional<std::size_t>(10) : std::nullopt;
    const FileChanges& files = comparison.files;
    append_section(out, {"Files Added", path_lines("+", files.added), file_cap});
    append_section(out, {"Files Removed", path_lines("-", files.removed), file_cap});
    append_section(out, {"Files Modified", path_lines("~", files.modified), file_cap});
    // In the auto-scanned view this is the last section, so it is not followed by an empty line.
    append_section(out, {"Exports Removed", export_lines("-", comparison.exports.removed), export_cap, !auto_scanned});
    if (!auto_scanned) append_section(out, {"Exports Added", export_lines("+", comparison.exports.added), std::nullopt});
    return out;
}

}  // namespace corv::analyzer::findings
