// The text summary's shapes beyond the command's fixtures: no chunks and no
// candidates, more candidates than are listed, a line-less export, a class
// name longer than its column, and control characters from repository text.
#include <gtest/gtest.h>

#include <string>

#include "findings/dist/dist_summary.h"

namespace corv::analyzer::dist {
namespace {

using reports::DistCandidate;
using reports::DistCandidateClass;
using reports::DistReport;

// Fills reports by hand and compares the text that render_dist_summary makes of them, so no maps
// are read and no analysis runs. This helper supplies candidates of one class and confidence, and
// the tests vary the name, the line, the notes and the counts. The optional second argument is the
// path of a written report, which adds a "Report:" line when present.
DistCandidate candidate(std::string name, std::uint64_t line) {
    DistCandidate c;
    c.file = "src/a.ts";
    c.line = line;
    c.name = std::move(name);
    c.kind = "function";
    c.candidateClass = DistCandidateClass::FeatureLocal;
    c.confidence = reports::DistConfidence::Medium;
    return c;
}

// The reduction is a ready-made string and is set by hand to match a report of zeros. With nothing
// to list, the class and candidate sections disappear, headings included, and one sentence takes
// their place.
TEST(DistSummary, WithoutChunksOrCandidates) {
    DistReport report;
    report.reduction = "0%";
    report.analysisLevel = reports::DistAnalysisLevel::File;
    EXPECT_EQ(render_dist_summary(report, std::nullopt),
              "Bundle Analysis:\n"
              "  Source maps:      0\n"
              "  Source exports:   0\n"
              "  Bundled exports: 0\n"
              "  Dead exports:    0\n"
              "  Runtime candidates: 0\n"
              "  Reduction:       0%\n"
              "  Analysis level:  file\n"
              "  Bundle coverage: 0%\n"
              "\n"
              "No runtime-local candidates found across analyzed chunks.\n");
}

// With 25 candidates, f0 to f19 are listed and the last line counts the other 5.
TEST(DistSummary, ListsTwentyCandidatesThenCountsTheRest) {
    DistReport report;
    for (int i = 0; i < 25; ++i) report.candidates.push_back(candidate("f" + std::to_string(i), 0));
    // Two notes, of which the first alone is printed; the last check makes sure that the second
    // stays out.
    report.candidates.front().notes = {"seen only in feature chunk(s): b.js.map", "second note"};
    // Classes print in name order. Names are padded to 20 columns and followed by a space, so the
    // 13 letters of `feature_local` are followed by 8 spaces, while the 24-letter name overruns
    // its column but keeps one space before its count.
    report.candidateCounts = {{"feature_local", 25}, {"a_class_name_past_twenty", 1}};
    const std::string text = render_dist_summary(report, "out/r.json");
    EXPECT_NE(text.find("  Report:          out/r.json\n\nCandidate classes:\n"
                        "  a_class_name_past_twenty 1\n"
                        "  feature_local        25\n\n"
                        "Top runtime candidates:\n"
                        "  [feature_local][medium] f0 (function) in src/a.ts:0\n"
                        "      seen only in feature chunk(s): b.js.map\n"
                        "  [feature_local][medium] f1 (function) in src/a.ts:0\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("  [feature_local][medium] f19 (function) in src/a.ts:0\n  ... and 5 more\n")) << text;
    EXPECT_EQ(text.find("second note"), std::string::npos);
}

TEST(DistSummary, ControlCharactersAreShownVisibly) {
    DistReport report;
    // The hex escape ends at "[", which is no hex digit, so the name holds an ESC byte and then
    // "[2J", the terminal sequence that clears the screen. The test requires the raw byte to be
    // gone and leaves open what is shown instead.
    report.candidates.push_back(candidate("evil\x1b[2J", 3));
    const std::string text = render_dist_summary(report, std::nullopt);
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
}

}  // namespace
}  // namespace corv::analyzer::dist
