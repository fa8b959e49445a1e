// The task pack's action slice: its one gate source, its next safe
// commands, its scored likely tests and their limit.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "findings/context/request_targets.h"
#include "findings/context/task_action_slice.h"
#include "snapshot/new_file_analysis.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/scoped_env.h"

namespace corv::analyzer::findings {
namespace {

using testing::FixtureRepo;
namespace sn = snapshot;

// Fills in a snapshot, a request and ready-made slices, builds the action slice from them, and
// checks the lists of gates, commands and likely tests. Built gathers the inputs, and its run
// method makes the indexes anew on each call, so a test can change a field and run again. Where an
// authority is reported, it is compared too. Small repos on disk are needed for the gates; the
// other lists come from data in memory.
sn::ExportSymbol export_named(std::string name) {
    sn::ExportSymbol symbol;
    symbol.name = std::move(name);
    return symbol;
}

struct Built {
    sn::Snapshot snapshot;
    ContextOptions request;
    StructuralSlice structural;
    RuntimeSlice runtime;
    std::vector<PackHotspot> hotspots;
    // A path that is not there, so tests without a fixture repo pick up no files from disk.
    std::filesystem::path root = "/nonexistent-root";

    TaskActionSlice run() const {
        const SnapshotFileIndex importers = snapshot_file_index(snapshot);
        // Both indexes are locals that have to live until the slice is built, as the call receives
        // them together with the snapshot.
        const ImporterIndex index(snapshot);
        return build_task_action_slice(request, {snapshot, importers, index, root}, structural, runtime, hotspots);
    }
};

TEST(TaskActionSlice, GatesComeFromOneSource) {
    struct Case {
        std::string name;
        std::vector<testing::FixtureFile> files;
        std::vector<std::pair<std::string, Authority>> gates;
    };
    // One source wins and the others are ignored: Cargo.toml beats Makefile and workflow, and the
    // Makefile beats the test script in package.json. The cargo commands are derived, since the
    // repo does not spell them out, while a make target or workflow step found in the repo counts
    // as verified.
    const std::vector<Case> cases = {
        {"rust_ignores_makefile_and_workflows",
         {{"Makefile", "test:\n"},
          {".github/workflows/ci.yml", "  - run: cargo test --workspace\n"},
          {"Cargo.toml", "[package]\nname = \"app\"\n"}},
         {{"cargo check", Authority::CorvaneDerived},
          {"cargo clippy --all-targets -- -D warnings", Authority::CorvaneDerived},
          {"cargo test", Authority::CorvaneDerived}}},
        {"node_makefile_only", {{"Makefile", "lint:\n"}, {"package.json", R"({"scripts":{"test":"jest"}})"}},
         {{"make lint", Authority::RepoVerified}}},
        {"workflow_without_makefile", {{".github/workflows/ci.yml", "  - run: pytest\n"}},
         {{"pytest", Authority::RepoVerified}}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureRepo repo(c.files);
        Built built;
        // The gates are found through the snapshot's roots; the root field still points nowhere.
        built.snapshot.metadata.roots = {repo.path().string()};
        const TaskActionSlice result = built.run();
        EXPECT_EQ(result.gate_authorities, c.gates);
        EXPECT_EQ(result.slice.verification_gates.size(), c.gates.size());
    }
}

TEST(TaskActionSlice, NextSafeCommands) {
    PackEntrypoint flask{"app/flask.py", {"flask_app"}};
    PackEntrypoint fastapi{"app/api.py", {"x", "fastapi_app"}};
    struct Case {
        std::string name;
        bool focused;
        StructuralSlice structural;
        RuntimeSlice runtime;
        std::vector<PackHotspot> hotspots;
        std::vector<std::string> commands;
    };
    RuntimeSlice with_command;
    with_command.tauri_commands = {{"save_doc"}};
    RuntimeSlice with_route;
    // The entrypoint hint comes first, yet the trace command has to name the route's handler,
    // list_users.
    with_route.framework_hints = {{"entrypoint", "main", "a.py"}, {"flask_route", "list_users", "a.py"}};
    StructuralSlice with_symbol;
    with_symbol.symbols = {{"alpha"}};
    with_symbol.files = {{"src/a.ts"}};
    StructuralSlice with_entrypoints;
    with_entrypoints.entrypoints = {flask, fastapi};
    // With a task the order is hotspot, symbol, trace, cut to three. The second row would have
    // four commands, slice, impact, find and trace, so the trace is dropped. Without a hotspot
    // there is room for it. Without a task the fastapi entrypoint is chosen although flask is
    // listed first. With nothing to go on, one general command remains.
    const std::vector<Case> cases = {
        {"focused_tauri", true, {}, with_command, {{"src/hub.ts", 4}},
         {"corv slice src/hub.ts", "corv impact src/hub.ts", "corv follow trace --to save_doc"}},
        {"focused_cut_to_three", true, with_symbol, with_route, {{"src/hub.ts", 4}},
         {"corv slice src/hub.ts", "corv impact src/hub.ts", "corv find alpha"}},
        {"focused_route", true, with_symbol, with_route, {},
         {"corv find alpha", "corv follow trace --to list_users"}},
        {"overview_prefers_fastapi", false, with_entrypoints, {}, {},
         {"corv context --file app/api.py", "corv find shared"}},
        {"nothing", true, {}, {}, {}, {"corv repo-view"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Built built;
        sn::FileAnalysis user = new_file_analysis("src/user.ts");
        sn::ImportEntry entry;
        // "_private" is imported twice but is not suggested. "shared" occurs once as a name and
        // once as the alias of x.
        entry.symbols = {
            {"_private", std::nullopt}, {"_private", std::nullopt}, {"shared", std::nullopt}, {"x", "shared"}};
        user.imports = {entry};
        built.snapshot.files = {user};
        // Setting a task is what makes the request a focused one.
        if (c.focused) built.request.task = "fix it";
        built.structural = c.structural;
        built.runtime = c.runtime;
        built.hotspots = c.hotspots;
        const TaskActionSlice result = built.run();
        EXPECT_EQ(result.slice.next_safe_commands, c.commands);
        // Also keeps front() below from reading an empty list, as each row expects at least one
        // command.
        ASSERT_EQ(result.command_authorities.size(), c.commands.size());
        EXPECT_EQ(result.command_authorities.front().second, Authority::CorvaneDerived);
    }
}

TEST(TaskActionSlice, LikelyTestsScoredAndCut) {
    // Six tests score and four are kept. Equal scores go by path, so t1 comes before t2, and of
    // t0, t3 and t4, all with 1, just t0 fits.
    testing::ScopedEnv limit("CORV_CONTEXT_LIKELY_TESTS_LIMIT", "+4");
    Built built;
    sn::FileAnalysis target = new_file_analysis("src/a.ts");
    target.exports = {export_named("alpha"), export_named("beta")};
    built.snapshot.files = {target, new_file_analysis("tests/self_test.ts")};
    // t0..t5 import src/a.ts with 1..3 symbols; t6 takes two exports through a barrel.
    const std::vector<std::pair<std::string, std::size_t>> direct = {
        {"tests/t0.test.ts", 1}, {"tests/t1.test.ts", 3}, {"tests/t2.test.ts", 3},
        {"tests/t3.test.ts", 1}, {"tests/t4.test.ts", 0}};
    for (const auto& [path, symbols] : direct) {
        sn::FileAnalysis test = new_file_analysis(path);
        sn::ImportEntry entry;
        entry.source = "../src/a";
        entry.resolved_path = "src/a.ts";
        // A count of 0 leaves the import without symbols, as when a module is imported for its
        // effects.
        entry.symbols.resize(symbols, sn::ImportSymbol{"alpha", std::nullopt});
        test.imports = {entry};
        built.snapshot.files.push_back(test);
    }
    sn::FileAnalysis through_barrel = new_file_analysis("tests/t6.test.ts");
    // No resolved path is set, so this test can be linked to the target just by the names it
    // imports; gamma is not exported there and adds nothing.
    sn::ImportEntry barrel;
    barrel.source = "../src/index";
    barrel.symbols = {{"alpha", std::nullopt}, {"x", "beta"}, {"gamma", std::nullopt}};
    through_barrel.imports = {barrel};
    built.snapshot.files.push_back(through_barrel);
    built.request.file = "src/a.ts";
    built.request.task = "alpha";
    // One target, src/a.ts: t1 and t2 score 3, t6 two exports (beta by its
    // alias) through a barrel, t0, t3 and t4 (no symbol counts as one) 1.
    EXPECT_EQ(built.run().slice.likely_tests,
              (std::vector<std::string>{"tests/t1.test.ts", "tests/t2.test.ts", "tests/t6.test.ts", "tests/t0.test.ts"}));

    built.structural.files = {{"src/a.ts"}, {"tests/self_test.ts"}};
    // Without a requested file the targets come from the structural slice.
    built.request.file.reset();
    // A target that is a test file itself outranks every test scoring below 1000.
    EXPECT_EQ(built.run().slice.likely_tests.front(), "tests/self_test.ts");
}

TEST(TaskActionSlice, LikelyTestsFallBackToHubImporters) {
    Built built;
    built.snapshot.files = {new_file_analysis("src/hub.ts"), new_file_analysis("src/hub.test.ts"),
                            new_file_analysis("src/user.ts")};
    // The hub is src/hub.ts, which two files import. src/user.ts is one of them but not a test, so
    // it is not listed.
    built.snapshot.edges = {{"src/hub.test.ts", "src/hub.ts", "import"}, {"src/user.ts", "src/hub.ts", "import"}};
    // This target is not in the snapshot and no test refers to it, which brings the fallback into
    // play.
    built.request.file = "docs/none.md";
    EXPECT_EQ(built.run().slice.likely_tests, std::vector<std::string>{"src/hub.test.ts"});
}

TEST(TaskActionSlice, LikelyTestsLimit) {
    // An optional plus and digits are accepted. Unset, empty, zero, negative and other text, even
    // a leading space, all give the default of 10 and no error.
    const std::vector<std::pair<std::optional<std::string>, std::uint64_t>> cases = {
        {std::nullopt, 10}, {"0", 10}, {"-3", 10}, {"abc", 10}, {" 4", 10}, {"", 10}, {"+", 10}, {"+4", 4}, {"7", 7}};
    for (const auto& [value, limit] : cases) {
        testing::ScopedEnv env("CORV_CONTEXT_LIKELY_TESTS_LIMIT", value);
        EXPECT_EQ(likely_tests_limit(), limit) << value.value_or("(unset)");
    }
}

}  // namespace
}  // namespace corv::analyzer::findings
