// The context pill: the whole document of an empty pack (golden), the hub
// table caps, idiom clusters, memory counts and the 1000-line ceiling.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "findings/context/context_pill_markdown.h"
#include "tests/support/golden.h"

namespace corv::analyzer::findings {
namespace {

// The time, the elapsed duration and the counts are fixed, so the document comes out the same on
// each run. The 12 files and 30 edges are passed in directly, not counted from the pack, which is
// why they also appear for packs without any files.
std::string pill(const ContextPack& pack, const RepoActivity& activity, MemoryOverlayStatus overlay) {
    return render_context_pill_markdown({.project_name = "app",
                                         .generated_at = "2026-12-18T12:00:00Z",
                                         .elapsed = std::chrono::milliseconds(42),
                                         .pack = pack,
                                         .activity = activity,
                                         .file_count = 12,
                                         .import_edge_count = 30,
                                         .memory_overlay = overlay});
}

TEST(ContextPill, EmptyPackGolden) {
    const std::string actual = pill(new_context_pack({}), {}, MemoryOverlayStatus::Unavailable);
    const std::string expected = testing::read_golden("context_pill_empty.md");
    // The actual document is written out only when it differs, and in binary mode, so that line
    // ends do not add differences of their own.
    if (actual != expected) std::ofstream("actual_context_pill_empty.md", std::ios::binary) << actual;
    EXPECT_EQ(actual, expected);
}

TEST(ContextPill, HubTableCaps) {
    ContextPack pack = new_context_pack({});
    // The hotspots go in with the fewest importers first, so f59 heading the table proves the
    // sort. The rows run from f59 down to f13, which is 47, and the note reports the 13 left over,
    // f0 to f12. With the two header lines and the note, the table takes 50 lines.
    for (int i = 0; i < 60; ++i) pack.risk.hotspots.push_back({.file = "f" + std::to_string(i), .importers = std::uint64_t(i)});
    const std::string where = render_where_you_are_markdown(pack, {}).text;
    EXPECT_NE(where.find("|---|---:|---|\n| `f59` | 59 | CorvaneDerived |\n"), std::string::npos);
    EXPECT_NE(where.find("| `f13` | 13 | CorvaneDerived |\n+ 13 more, run `corv context --full` for full data\n"),
              std::string::npos);
    RepoActivity activity;
    // These hubs come from the activity, as this pack was given no hotspots. All have the same
    // count, so they keep their given order: h0 to h8 fill nine rows and the note stands for h9,
    // h10 and h11.
    for (int i = 0; i < 12; ++i) activity.hubs.emplace_back("h" + std::to_string(i), 1);
    const std::string hubs = render_where_you_are_markdown(new_context_pack({}), activity).text;
    EXPECT_NE(hubs.find("| `h8` | 1 | CorvaneDerived |\n+ 3 more, run `corv context --full` for full data\n"),
              std::string::npos);
}

TEST(ContextPill, AHostileHubNameStaysOneCodeSpanInItsRow) {
    ContextPack pack = new_context_pack({});
    pack.risk.hotspots.push_back({.file = "a`b|<img src=x>.ts", .importers = 7});
    const std::string where = render_where_you_are_markdown(pack, {}).text;
    // The row must directly follow the header rule, with the pipe escaped and the span fenced by
    // two backticks. An unescaped pipe would add a column and push the importer count out of its
    // place.
    EXPECT_NE(where.find("|---|---:|---|\n| ``a`b\\|<img src=x>.ts`` | 7 | CorvaneDerived |\n"), std::string::npos)
        << where;
}

TEST(ContextPill, TldrFacts) {
    ContextPack pack = new_context_pack({});
    // The spaces and the line break around the text are there to be trimmed: the intent line below
    // expects `ship it` alone.
    pack.memory.entries.push_back({.kind = "intent", .text = " ship it \n", .authority = Authority::SorrelAgent,
                                   .agent = "bot", .date = "2026-12-01"});
    RepoActivity activity;
    activity.recent_commits = {"a1 one", "b2 two", "c3 three", "d4 four", "e5 five"};
    activity.focus = "";
    activity.worktree_dirty = true;
    const std::string text = pill(pack, activity, MemoryOverlayStatus::RowsPresent);
    // No branch was given, so the title shows a fixed word in its place rather than an empty code
    // span.
    EXPECT_NE(text.find("# Corvane Context · `app` @ `<no-branch>` · 2026-12-18T12:00:00Z\n"), std::string::npos);
    EXPECT_NE(text.find("_12 files · 30 import edges · snapshot fresh · dirty worktree_\n"), std::string::npos);
    EXPECT_NE(text.find("**What this is.** `app` repository (12 files, 30 import edges).\n"), std::string::npos);
    EXPECT_NE(text.find("Branch `<detached>`, clean worktree"), std::string::npos);
    // The number tells how many commits were given, 5, but only the first three are listed.
    EXPECT_NE(text.find("Last 5 commits: `a1 one` · `b2 two` · `c3 three`\n"), std::string::npos);
    EXPECT_NE(text.find("Active intent (SORREL): `ship it` — `bot` on `2026-12-01`.\n"), std::string::npos);
    // A single entry takes the singular form.
    EXPECT_NE(text.find(" · 1 memory entry · "), std::string::npos);
    EXPECT_NE(text.find("**What's stale.** None.\n"), std::string::npos);
}

TEST(ContextPill, IdiomClusters) {
    ContextPack pack = new_context_pack({});
    const auto tag = [](std::string symbol, std::string name, std::string classifier) {
        return PackIdiomTag{.symbol = std::move(symbol), .name = std::move(name), .classifier = std::move(classifier)};
    };
    // The first four tags fall into one cluster, although their classifiers differ. Hits count
    // tags, so there are 4, while the names are listed once each in order of first appearance:
    // main, a, b. The second tag named a adds a hit but no name. The last tag forms a cluster of
    // its own through its dispatch_handler classifier.
    pack.runtime.idiom_tags = {tag("tool.py::main", "main", "python_decorator"),
                               tag("a.sh::a", "a", "custom"),
                               tag("b.sh::b", "b", "custom"),
                               tag("c.sh::a", "a", "custom"),
                               tag("app.ts::invoke", "invoke", "dispatch_handler")};
    const std::string live = render_whats_live_markdown(pack).text;
    EXPECT_NE(live.find("- `idiom:shell-helper` (4 hits) — main/a/b shell helpers (CorvaneDerived)\n"
                        "- `idiom:tauri-command` (1 hits) — invoke Tauri command/event bridge patterns (CorvaneDerived)\n"),
              std::string::npos);
}

TEST(ContextPill, GlobalCeiling) {
    std::string exact;
    // Exactly 1000 lines is still allowed and comes back unchanged.
    for (int i = 0; i < 1000; ++i) exact += "l\n";
    EXPECT_EQ(apply_pill_ceiling(exact), exact);
    // With 1001 lines the result must again have 1000: 999 lines of content and the note as the
    // last one. Cutting to 1000 and then adding the note would exceed the ceiling.
    const std::string capped = apply_pill_ceiling(exact + "extra\n");
    EXPECT_EQ(line_count(capped), 1000u);
    EXPECT_TRUE(capped.ends_with("l\nl\n+ pill exceeded global ceiling, run `corv context --full` for full data\n"));
}

}  // namespace
}  // namespace corv::analyzer::findings
