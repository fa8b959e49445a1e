// The Python race listing: the empty answers, grouping by exact risk text
// with the total counting every indicator, and the JSON objects' key order.
#include "findings/py_races/py_races_printer.h"

#include <gtest/gtest.h>

namespace corv::analyzer::findings {
namespace {

// Compares whole rendered strings, so a changed space or blank line in either listing fails a
// test. Two small builders feed the tests: one fixes everything about an indicator but its line
// and risk, the other hangs indicators on a file record, whose path the listing prints. The
// renderer's flag picks text when false and JSON when true.
snapshot::FileAnalysis file(std::string path, std::vector<snapshot::PyRaceIndicator> indicators) {
    snapshot::FileAnalysis record;
    record.path = std::move(path);
    record.py_race_indicators = std::move(indicators);
    return record;
}

snapshot::PyRaceIndicator indicator(std::uint64_t line, std::string risk) {
    return {.line = line,
            .concurrency_type = "threading",
            .pattern = "shared-state",
            .risk = std::move(risk),
            .message = "shared list"};
}

TEST(PyRacesPrinter, EmptyAnswers) {
    const std::vector<snapshot::FileAnalysis> files = {file("a.py", {})};
    EXPECT_EQ(render_py_race_indicators(files, false), "No Python concurrency race indicators found.\n");
    EXPECT_EQ(render_py_race_indicators(files, true), "[]\n");
}

TEST(PyRacesPrinter, GroupsAndTotal) {
    const std::vector<snapshot::FileAnalysis> files = {file("a.py", {indicator(3, "info"), indicator(5, "Warning")}),
                                                       file("b.py", {indicator(7, "info")})};
    EXPECT_EQ(
        render_py_race_indicators(files, false),
        "Python Concurrency Race Indicators\n===================================\n\n"
        "\n[i] INFO (2):\n  a.py:3\n    [shared-state] shared list\n\n  b.py:7\n    [shared-state] shared list\n\n"
        "Total: 3 indicators (0 warnings, 2 info)\n");
    // Here the WARNINGS heading directly follows the title block, whereas the INFO heading above
    // brings an extra blank line of its own, even with no warnings before it.
    const std::vector<snapshot::FileAnalysis> warned = {file("c.py", {indicator(1, "warning")})};
    EXPECT_EQ(render_py_race_indicators(warned, false),
              "Python Concurrency Race Indicators\n===================================\n\n"
              "[!] WARNINGS (1):\n  c.py:1\n    [shared-state] shared list\n\n"
              "Total: 1 indicators (1 warnings, 0 info)\n");
    // Keys come out in alphabetical order, and concurrency_type is printed as "type".
    EXPECT_EQ(render_py_race_indicators(warned, true),
              "[\n  {\n    \"line\": 1,\n    \"message\": \"shared list\",\n    \"path\": \"c.py\",\n"
              "    \"pattern\": \"shared-state\",\n    \"risk\": \"warning\",\n    \"type\": \"threading\"\n  }\n]\n");
}

}  // namespace
}  // namespace corv::analyzer::findings
