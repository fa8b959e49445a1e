// Console printers of dead exports, raw cycles and entry points, and the
// lazy-edge sampler: text, JSON and JSON Lines forms, limits, markers and
// long chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "findings/cycles/cycles_printer.h"
#include "findings/dead_exports/dead_exports_printer.h"
#include "findings/entry_points/entry_points_printer.h"

namespace corv::analyzer::findings {
namespace {

using findings::DeadExport;

// Compares the exact text that the printers produce for dead exports, cycles and entry points, and
// checks which edges the lazy sampler picks. Small builders supply records and path lists of a
// chosen length, so that limits and shortened chains can be tested at their edges. Full strings
// are compared in most places because spacing, key order and the final newline are part of the
// output.
DeadExport dead(std::string symbol, std::optional<std::uint64_t> line, std::string confidence = "high") {
    DeadExport record;
    record.file = "src/a.ts";
    record.symbol = std::move(symbol);
    record.line = line;
    record.confidence = std::move(confidence);
    record.reason = "why";
    record.open_url = "corvane://open?f=src%2Fa.ts";
    return record;
}

std::vector<DeadExport> many(std::size_t n) {
    std::vector<DeadExport> list;
    for (std::size_t i = 0; i < n; ++i) list.push_back(dead("s" + std::to_string(i), i + 1));
    return list;
}

std::size_t count_lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(DeadExportsPrinter, TextHonoursTheLimit) {
    const std::string text = render_dead_exports(many(25), output::OutputFormat::Human, false, 20);
    EXPECT_TRUE(text.starts_with("Potential Dead Exports (25 found):\n  [!] HIGH - s0 in src/a.ts:1\n     why\n"));
    // One heading, two lines for each of the 20 records shown, and the closing line for the 5 left
    // over: 42 lines in all.
    EXPECT_EQ(count_lines(text), 1u + 40u + 1u);
    EXPECT_TRUE(text.ends_with("  ... and 5 more\n"));
    // A limit of 0 still prints the heading with the full count and puts all three records into
    // the closing line. The flag adds the high confidence note to the heading.
    EXPECT_EQ(render_dead_exports(many(3), output::OutputFormat::Human, true, 0),
              "Potential Dead Exports (3 found) (high confidence):\n  ... and 3 more\n");
    EXPECT_EQ(render_dead_exports({}, output::OutputFormat::Human, false, 20), "Potential Dead Exports (0 found):\n");
}

TEST(DeadExportsPrinter, MarkersByExactConfidence) {
    // The marker is chosen by the confidence exactly as spelled, while the printed label is
    // upper-cased. So High prints as HIGH but gets the fallback marker, and an empty confidence
    // leaves two spaces before the dash. A record without a line number ends at the path, with no
    // colon.
    const std::vector<DeadExport> list = {dead("a", 1, "certain"), dead("b", std::nullopt, "very-high"),
                                          dead("c", 3, "medium"),  dead("d", 4, "smell"),
                                          dead("e", 5, "High"),    dead("f", 6, "")};
    EXPECT_EQ(render_dead_exports(list, output::OutputFormat::Human, false, 20),
              "Potential Dead Exports (6 found):\n"
              "  [!!] CERTAIN - a in src/a.ts:1\n     why\n"
              "  [!] VERY-HIGH - b in src/a.ts\n     why\n"
              "  [?] MEDIUM - c in src/a.ts:3\n     why\n"
              "  [?] SMELL - d in src/a.ts:4\n     why\n"
              "  [-] HIGH - e in src/a.ts:5\n     why\n"
              "  [-]  - f in src/a.ts:6\n     why\n");
}

TEST(DeadExportsPrinter, JsonAndJsonLines) {
    const std::vector<DeadExport> list = {dead("a", 1), dead("b", std::nullopt)};
    // The builder sets open_url, but the output has no such key. A missing line becomes null, so
    // every record has the same keys.
    EXPECT_EQ(render_dead_exports(list, output::OutputFormat::Json, false, 20),
              "[\n  {\n    \"confidence\": \"high\",\n    \"file\": \"src/a.ts\",\n    \"line\": 1,\n"
              "    \"reason\": \"why\",\n    \"symbol\": \"a\"\n  },\n  {\n    \"confidence\": \"high\",\n"
              "    \"file\": \"src/a.ts\",\n    \"line\": null,\n    \"reason\": \"why\",\n    \"symbol\": \"b\"\n  }\n]\n");
    // With nothing to show, JSON must still be a valid document, hence the empty array, whereas
    // JSON Lines is an empty string with no newline.
    EXPECT_EQ(render_dead_exports(list, output::OutputFormat::Json, false, 0), "[]\n");
    EXPECT_EQ(render_dead_exports(list, output::OutputFormat::Jsonl, false, 1),
              "{\"confidence\":\"high\",\"file\":\"src/a.ts\",\"line\":1,\"reason\":\"why\",\"symbol\":\"a\"}\n");
    EXPECT_EQ(render_dead_exports(list, output::OutputFormat::Jsonl, false, 0), "");
}

std::vector<std::string> paths(std::size_t n) {
    std::vector<std::string> list;
    for (std::size_t i = 1; i <= n; ++i) list.push_back("p" + std::to_string(i));
    return list;
}

TEST(CyclesPrinter, TextAndJson) {
    EXPECT_EQ(render_cycles({}, false), "No circular imports detected.\n");
    EXPECT_EQ(render_cycles({}, true), "{\n  \"circularImports\": []\n}\n");
    // The text form prints a cycle from its last member to its first; the JSON form below keeps
    // the order given.
    EXPECT_EQ(render_cycles({{"a", "b", "c"}}, false), "Circular imports detected (1 cycles):\n  Cycle 1: c -> b -> a\n");
    EXPECT_EQ(render_cycles({{"a", "b"}}, true),
              "{\n  \"circularImports\": [\n    [\n      \"a\",\n      \"b\"\n    ]\n  ]\n}\n");
}

TEST(CyclesPrinter, LongChainsShowBothEnds) {
    // Twelve paths are the longest chain printed whole here. Thirteen show five at each end and
    // replace the three between them, p8, p7 and p6, with a count: 5 + 3 + 5 = 13.
    EXPECT_EQ(reversed_chain_text(paths(12)), "p12 -> p11 -> p10 -> p9 -> p8 -> p7 -> p6 -> p5 -> p4 -> p3 -> p2 -> p1");
    EXPECT_EQ(reversed_chain_text(paths(13)),
              "p13 -> p12 -> p11 -> p10 -> p9 -> ... (3 intermediate) ... -> p5 -> p4 -> p3 -> p2 -> p1");
}

TEST(EntryPointsPrinter, TextDeduplicatesJsonKeepsAll) {
    // The repeated bin shows the difference between the forms: text prints it once, in the order
    // first met, and JSON keeps both.
    const std::vector<EntryPointRow> rows = {{"src/main.rs", {"bin", "main", "bin"}}};
    EXPECT_EQ(render_entry_points(rows, false), "Entry points (1 found):\n  - src/main.rs: bin, main\n");
    EXPECT_EQ(render_entry_points(rows, true),
              "{\n  \"entryPoints\": [\n    {\n      \"path\": \"src/main.rs\",\n      \"types\": [\n"
              "        \"bin\",\n        \"main\",\n        \"bin\"\n      ]\n    }\n  ]\n}\n");
    EXPECT_EQ(render_entry_points({}, false), "No entry points detected.\n");
}

TEST(LazyEdgeSample, KeepsEdgesWhoseLabelMentionsLazy) {
    const std::vector<snapshot::GraphEdge> edges = {
        {"a", "b", "import"}, {"a", "c", "lazy_import"}, {"a", "d", "type_import"}, {"a", "e", "lazy_import"}};
    const auto sample = sample_lazy_edges(edges, 5);
    ASSERT_EQ(sample.size(), 2u);
    // The sample holds pointers into the caller's vector and not copies, so the edges must outlive
    // it and the vector must not reallocate meanwhile. Input order is kept.
    EXPECT_EQ(sample[0], &edges[1]);
    EXPECT_EQ(sample[1], &edges[3]);
    EXPECT_TRUE(sample_lazy_edges(edges, 0).empty());
    // Two edges qualify, so a limit of 1 shows that sampling stops at the limit.
    EXPECT_EQ(sample_lazy_edges(edges, 1).size(), 1u);
}

}  // namespace
}  // namespace corv::analyzer::findings
