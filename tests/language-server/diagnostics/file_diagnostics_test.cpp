/*
 * Scans a small project into a snapshot and checks which dead-export and circular-import
 * diagnostics come back for one document at a time. One fixture, built on first use, serves the
 * table test and the cycle test, which load an editor snapshot from it and hand fixture paths to
 * file_diagnostics. The ignore-file test builds a fixture of its own because it writes into the
 * project. The empty-slot test goes through compute_file_diagnostics and needs no scan.
 */
#include "language-server/src/diagnostics/file_diagnostics.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/language-server/snapshot/scanned_fixture.h"

namespace corv::lsp::diagnostics {
namespace {

using testing::ScannedFixture;

ScannedFixture& fixture() {
    static ScannedFixture scanned({
        {"src/late.ts", std::string(11, '\n') + "export const late = 1;\n"},
        {"a.ts", "export const rootLevel = 1;\n"},
        {"src/data.ts", "export const data = 1;\n"},
        {"lib.sh", "foo() {\n  echo hi\n}\n"},
        {"src/p.ts", "import { q } from './q';\nexport const p = q;\n"},
        {"src/q.ts", "import { r } from './r';\nexport const q = r;\n"},
        {"src/r.ts", "\n\nimport { p } from './p';\nexport const r = p;\n"},
        // Two files naming each other's types only: no cycle.
        {"src/shape.ts", "import type { Paint } from './paint';\nexport type Shape = { paint: Paint };\n"},
        {"src/paint.ts", "import type { Shape } from './shape';\nexport type Paint = { shape?: Shape };\n"},
        // Two files using each other's values: a cycle that breaks.
        {"src/ping.ts", "import { pong } from './pong';\nexport const ping = () => pong();\n"},
        {"src/pong.ts", "import { ping } from './ping';\nexport const pong = () => ping();\n"},
    });
    return scanned;
}

// Flattens a diagnostic to "code line N severity S: message", so that one string comparison covers
// four fields.
std::vector<std::string> summary(const nlohmann::json& diagnostics) {
    std::vector<std::string> lines;
    for (const auto& d : diagnostics) {
        lines.push_back(d["code"].get<std::string>() + " line " + std::to_string(d["range"]["start"]["line"].get<int>()) +
                        " severity " + std::to_string(d["severity"].get<int>()) + ": " +
                        d["message"].get<std::string>());
    }
    return lines;
}

TEST(FileDiagnostics, PerDocument) {
    ASSERT_TRUE(fixture().snapshot());
    const auto loaded = snapshot_state::editor_snapshot(fixture().snapshot(), fixture().root());
    struct Case {
        const char* document;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"src/late.ts", {"dead-export line 11 severity 2: Dead export 'late' [very-high confidence]: "}},
        {"lib.sh", {"dead-export line 0 severity 4: Dead export 'foo' [medium confidence]: Shell"}},
        // The root-level a.ts is no part of it.
        {"src/data.ts", {"dead-export line 0 severity 2: Dead export 'data' [very-high confidence]: "}},
        {"src/r.ts", {"circular-import line 2 severity 3: Circular import: src/p.ts -> src/q.ts -> src/r.ts"}},
        {"src/shape.ts", {}},
        {"src/paint.ts", {}},
        {"src/ping.ts", {"circular-import line 0 severity 2: Circular import: src/ping.ts -> src/pong.ts"}},
        {"src/pong.ts", {"circular-import line 0 severity 2: Circular import: src/ping.ts -> src/pong.ts"}},
        {"src/none.ts", {}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> found = summary(file_diagnostics(loaded, fixture().path(c.document)));
        // Must be fatal: the loop below indexes expected by found's size. The loop compares
        // prefixes, so a row may stop before the end of the message.
        ASSERT_EQ(found.size(), c.expected.size()) << c.document;
        for (std::size_t at = 0; at < found.size(); ++at) EXPECT_TRUE(found[at].starts_with(c.expected[at])) << found[at];
    }
}

TEST(FileDiagnostics, ACycleLinksItsOtherMembersBelowTheRoot) {
    const auto loaded = snapshot_state::editor_snapshot(fixture().snapshot(), fixture().root());
    const nlohmann::json found = file_diagnostics(loaded, fixture().path("src/p.ts"));
    ASSERT_EQ(found.size(), 1U);
    std::vector<std::string> uris;
    // The document asked about, src/p.ts, is not among its own related locations; the other two
    // members follow in cycle order.
    for (const auto& related : found[0]["relatedInformation"]) uris.push_back(related["location"]["uri"]);
    EXPECT_EQ(uris, (std::vector<std::string>{"file://" + fixture().path("src/q.ts"), "file://" + fixture().path("src/r.ts")}));
    EXPECT_FALSE(found[0].contains("tags") || found[0].contains("codeDescription") || found[0].contains("data"));
}

TEST(FileDiagnostics, AnEmptySlotGivesNone) {
    // A default-constructed slot has no snapshot loaded. The result must still be an empty array,
    // which nlohmann::json tells apart from null.
    const backend::SnapshotSlot slot;
    EXPECT_EQ(compute_file_diagnostics(slot, "/w/p/a.ts"), nlohmann::json::array());
}

TEST(FileDiagnostics, TheDeadExportsFollowTheIgnoreFile) {
    ScannedFixture own(std::map<std::string, std::string>{{"src/a.ts", "export const gone = 1;\n"}});
    const auto loaded = snapshot_state::editor_snapshot(own.snapshot(), own.root());
    EXPECT_EQ(file_diagnostics(loaded, own.path("src/a.ts")).size(), 1U);
    // The same loaded snapshot is used before and after this write, so the second, empty result
    // shows that the ignore file takes effect without a rescan or reload.
    own.write(".corvignore", "@corvignore: dead-ok src/a.ts\n");
    EXPECT_EQ(file_diagnostics(loaded, own.path("src/a.ts")), nlohmann::json::array());
}

}  // namespace
}  // namespace corv::lsp::diagnostics
