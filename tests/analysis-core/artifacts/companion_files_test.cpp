// The companion files: exact bytes for an empty run, the item shapes of each
// file, and the handler explanations as a golden layout.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "artifacts/companion_files.h"
#include "tests/support/golden.h"

namespace corv::analyzer {
namespace {

using findings::CommandGap;
using findings::GapConfidence;

// Collects the streamed output in a string, so that this writer can be compared in the same way as
// the functions that return text.
std::string dead_json(std::span<const findings::DeadExport> dead) {
    std::string text;
    json::Writer out(text);
    write_dead_json(out, dead);
    return text;
}

// Fixes the top-level shapes: races are a bare array, the others are objects whose keys appear
// even when their lists are empty. Empty arrays stay on one line and no text ends with a newline.
TEST(CompanionFiles, EmptyRunBytes) {
    EXPECT_EQ(circular_json({}), "{\n  \"circularImports\": [],\n  \"lazyCircularImports\": []\n}");
    EXPECT_EQ(py_races_json({}), "[]");
    EXPECT_EQ(dead_json({}), "{\n  \"count\": 0,\n  \"deadExports\": []\n}");
    // The summary sits between the lists because keys are written in byte order: missingHandlers,
    // summary, unregisteredHandlers, unusedHandlers.
    EXPECT_EQ(handlers_json({}),
              "{\n  \"missingHandlers\": [],\n  \"summary\": {\n    \"missing\": 0,\n    \"unregistered\": 0,\n"
              "    \"unused\": 0\n  },\n  \"unregisteredHandlers\": [],\n  \"unusedHandlers\": []\n}");
}

TEST(CompanionFiles, CyclesKeepTheirKindAndOrder) {
    // Strict cycles go under circularImports and lazy ones under lazyCircularImports. Neither kind
    // is merged into the other, and the paths inside a cycle keep their given order.
    const findings::ImportCycles cycles{.strict = {{"src/a.ts", "src/b.ts"}}, .lazy = {{"src/c.py", "src/d.py"}},
                                          .strict_unlisted = {}, .capped = {}};
    EXPECT_EQ(circular_json(cycles),
              "{\n  \"circularImports\": [\n    [\n      \"src/a.ts\",\n      \"src/b.ts\"\n    ]\n  ],\n"
              "  \"lazyCircularImports\": [\n    [\n      \"src/c.py\",\n      \"src/d.py\"\n    ]\n  ]\n}");
}

TEST(CompanionFiles, RaceItemsFollowFilesThenIndicators) {
    // The lines come out as 4, 9, 1 and app/worker.py precedes app/pool.py, so the output is
    // sorted neither by line nor by path; it follows the input.
    std::vector<snapshot::FileAnalysis> files(3);
    files[0].path = "app/worker.py";
    // Each indicator becomes one flat item that repeats its file's path, and concurrency_type is
    // written under the shorter key type.
    files[0].py_race_indicators = {{.line = 4, .concurrency_type = "threading", .pattern = "shared", .risk = "high",
                                    .message = "m1"},
                                   {.line = 9, .concurrency_type = "asyncio", .pattern = "gather", .risk = "low",
                                    .message = "m2"}};
    // A file without indicators sits between two that have some; it must add neither an item nor a
    // stray comma.
    files[1].path = "app/quiet.py";
    files[2].path = "app/pool.py";
    files[2].py_race_indicators = {{.line = 1, .concurrency_type = "multiprocessing", .pattern = "pool",
                                    .risk = "medium", .message = "m3"}};
    EXPECT_EQ(py_races_json(files),
              "[\n"
              "  {\n    \"line\": 4,\n    \"message\": \"m1\",\n    \"path\": \"app/worker.py\",\n"
              "    \"pattern\": \"shared\",\n    \"risk\": \"high\",\n    \"type\": \"threading\"\n  },\n"
              "  {\n    \"line\": 9,\n    \"message\": \"m2\",\n    \"path\": \"app/worker.py\",\n"
              "    \"pattern\": \"gather\",\n    \"risk\": \"low\",\n    \"type\": \"asyncio\"\n  },\n"
              "  {\n    \"line\": 1,\n    \"message\": \"m3\",\n    \"path\": \"app/pool.py\",\n"
              "    \"pattern\": \"pool\",\n    \"risk\": \"medium\",\n    \"type\": \"multiprocessing\"\n  }\n"
              "]");
}

TEST(CompanionFiles, DeadExportWithoutLineIsNull) {
    // An unknown line is written as null rather than left out, so an item keeps the same keys. The
    // open_url field is also unset here, but it does not appear in the output. The count is the
    // length of the list, here 1.
    const std::vector<findings::DeadExport> dead{
        {.file = "src/a.ts", .symbol = "unused", .line = std::nullopt, .confidence = "high", .reason = "r", .open_url = std::nullopt}};
    EXPECT_EQ(dead_json(dead),
              "{\n  \"count\": 1,\n  \"deadExports\": [\n    {\n      \"confidence\": \"high\",\n"
              "      \"file\": \"src/a.ts\",\n      \"line\": null,\n      \"reason\": \"r\",\n"
              "      \"symbol\": \"unused\"\n    }\n  ]\n}");
}

// One gap of each kind, a confidence present and absent, a name that needs
// escaping, and evidence that the file never shows.
TEST(CompanionFiles, HandlerItemsLayout) {
    HandlerCoverage coverage;
    // The name is say, a quote, hi and a backslash, so both characters need escaping in the JSON.
    // Two locations are given, to show how a gap seen in more than one place is laid out.
    coverage.missing = {CommandGap{.name = "say\"hi\\",
                                   .implementation_name = "sayHi",
                                   .locations = {{"src/App.tsx", 12}, {"src/Other.tsx", 3}}}};
    // No confidence is named here, so this gap has the default of its type.
    coverage.unregistered = {
        CommandGap{.name = "load", .implementation_name = "load_cmd", .locations = {{"src-tauri/src/lib.rs", 7}}}};
    // The first gap has neither an implementation name nor a confidence, the second has both, so
    // the golden file covers the two layouts side by side. Only the second carries string matches,
    // which must leave no trace in the output.
    coverage.unused = {
        CommandGap{.name = "old",
                   .implementation_name = std::nullopt,
                   .locations = {{"src-tauri/src/old.rs", 2}},
                   .confidence = std::nullopt},
        CommandGap{.name = "maybe",
                   .implementation_name = "maybe",
                   .locations = {{"src-tauri/src/maybe.rs", 5}},
                   .confidence = GapConfidence::Smell,
                   .string_literal_matches = {{"src/a.ts", 1, "string \"maybe\""}}},
    };
    // The golden file holds the explanations too, so a changed wording needs the golden file
    // changed with it.
    EXPECT_EQ(handlers_json(coverage), testing::read_golden("artifact_handlers.json"));
}

}  // namespace
}  // namespace corv::analyzer
