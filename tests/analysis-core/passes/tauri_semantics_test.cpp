// The Tauri pass over file records: the command match key, calls meeting
// handlers (exposed names, plugins, duplicates), the two findings as tags,
// and event edges with their per-name bound.
#include "passes/semantic/tauri_semantics.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/analysis-core/passes/semantic_fixture.h"

namespace corv::analyzer::semantic {
namespace {

using snapshot::DispatchKind;

// Builds both sides of a join, since calls and handlers share one type. In these tests the exposed
// name is set on handlers and the plugin name on calls.
snapshot::CommandRef command(std::string name, std::uint64_t line = 1,
                             std::optional<std::string> exposed = std::nullopt,
                             std::optional<std::string> plugin = std::nullopt) {
    snapshot::CommandRef ref;
    ref.name = std::move(name);
    ref.line = line;
    ref.exposed_name = std::move(exposed);
    ref.plugin_name = std::move(plugin);
    return ref;
}

snapshot::EventRef event(std::string name, std::uint64_t line) {
    snapshot::EventRef ref;
    ref.name = std::move(name);
    ref.line = line;
    return ref;
}

// Runs the Tauri pass alone over hand-made records with empty roots, starting from fresh facts, so
// results can't carry over between tests. The registry is a parameter because the tags depend on
// its entries while the edges don't.
snapshot::SemanticFacts run(const std::vector<snapshot::FileAnalysis>& files, const IdiomRegistry& registry) {
    const ScannedRoots roots;
    snapshot::SemanticFacts facts;
    run_tauri_semantics(SemanticPassInput{files, registry, roots}, facts);
    return facts;
}

// A camelCase call meets its snake_case handler, as the runtime
// dispatches; other spellings and suffixes stay apart.
TEST(CommandMatchKey, IsTheDispatchedName) {
    // The key is the plugin name, a colon, then the command in snake case. Without a plugin the
    // key starts with the colon, so `path:is_absolute` can't meet an application command
    // `:is_absolute`. A run of capitals counts as one word (getURL gives get_url), a leading
    // capital adds no underscore, and a hyphen is kept rather than turned into an underscore.
    const std::vector<std::pair<snapshot::CommandRef, std::string>> cases = {
        {command("get_user"), ":get_user"},
        {command("getUser"), ":get_user"},
        {command("GetUser"), ":get_user"},
        {command("getURL"), ":get_url"},
        {command("get-user"), ":get-user"},
        {command("save_command"), ":save_command"},
        {command("isAbsolute", 1, std::nullopt, "path"), "path:is_absolute"},
        {command("Größe2"), ":größe2"},
    };
    for (const auto& [ref, key] : cases) EXPECT_EQ(command_match_key(ref), key) << ref.name;
}

TEST(TauriSemantics, JoinsCallsWithHandlers) {
    snapshot::FileAnalysis app = record("src/App.ts", "ts");
    // Each call tests one outcome: getUser has two handlers, save_draft has none and is called
    // twice, read_file belongs to a plugin, fetchUser matches only through an exposed name, and
    // dupCmd matches through both names of one handler.
    app.command_calls = {command("getUser", 3),    command("save_draft", 4),
                         command("save_draft", 9), command("read_file", 5, std::nullopt, "fs"),
                         command("fetchUser", 6),  command("dupCmd", 7)};
    snapshot::FileAnalysis backend = record("src-tauri/src/main.rs", "rs");
    // load_user can be found only by its exposed name fetchUser. DupCmd and dup_cmd both turn into
    // the key `:dup_cmd`, so this handler would be joined twice if its two keys were not merged.
    backend.command_handlers = {command("get_user", 10), command("load_user", 12, "fetchUser"),
                                command("dup_cmd", 14, "DupCmd"), command("unused", 16)};
    // Only names in this list get the generate_handler! tag.
    backend.tauri_registered_handlers = {"get_user", "unused"};
    snapshot::FileAnalysis other = record("src-tauri/src/more.rs", "rs");
    // A second handler of the same name in another file. The names alone can't tell which one a
    // call reaches, so each call to get_user is linked to both.
    other.command_handlers = {command("get_user", 3)};
    snapshot::FileAnalysis later = record("src/Later.ts", "ts");
    later.command_calls = {command("get_user", 2)};
    const snapshot::SemanticFacts facts = run({app, backend, other, later}, embedded_registry());

    // Edges follow the calls in file and call order, then the handlers in file order: two for
    // getUser, one each for fetchUser and dupCmd, two for Later.ts, six in all. The symbol is the
    // Rust function, load_user, and not the name the frontend used.
    const std::vector<snapshot::DispatchEdge> expected = {
        {"src/App.ts", 3, DispatchKind::TauriInvoke, "get_user", "src-tauri/src/main.rs"},
        {"src/App.ts", 3, DispatchKind::TauriInvoke, "get_user", "src-tauri/src/more.rs"},
        {"src/App.ts", 6, DispatchKind::TauriInvoke, "load_user", "src-tauri/src/main.rs"},
        // Its exposed name meets the same key as its own: one edge.
        {"src/App.ts", 7, DispatchKind::TauriInvoke, "dup_cmd", "src-tauri/src/main.rs"},
        {"src/Later.ts", 2, DispatchKind::TauriInvoke, "get_user", "src-tauri/src/main.rs"},
        {"src/Later.ts", 2, DispatchKind::TauriInvoke, "get_user", "src-tauri/src/more.rs"},
    };
    EXPECT_EQ(facts.dispatch_edges, expected);

    using namespace snapshot::reach_reason;
    const auto& reasons = facts.reachability.reasons;
    // Both App.ts and Later.ts call this handler, but a symbol holds one reason, and the later
    // edge replaces the earlier one. Changing the order of the files would change the expected
    // value.
    EXPECT_EQ(reasons.at("src-tauri/src/main.rs::get_user"),
              snapshot::ReachReason(DispatchHandler{"src/Later.ts", DispatchKind::TauriInvoke}));
    EXPECT_EQ(tag_names(facts, "src-tauri/src/main.rs::get_user"),
              (std::vector<std::string>{"#[tauri::command]", "generate_handler!"}));
    EXPECT_EQ(tag_names(facts, "src-tauri/src/main.rs::unused"),
              (std::vector<std::string>{"#[tauri::command]", "generate_handler!", "dead-likely-tauri"}));
    // Tags are appended in a fixed order, and the finding comes after the two that describe the
    // handler, hence index 2.
    EXPECT_EQ(facts.idiom_tags.at("src-tauri/src/main.rs::unused")[2].reasoning,
              "Tauri handler 'unused' has no frontend invoke() site in the current scan.");
    // An uncalled handler gets a reason of its own, Unknown, and is also listed as unreached.
    // load_user and dup_cmd are not listed, because calls under another spelling reached them.
    EXPECT_EQ(reasons.at("src-tauri/src/main.rs::unused"), snapshot::ReachReason(Unknown{}));
    EXPECT_EQ(facts.reachability.unreached_symbols, std::set<std::string>{"src-tauri/src/main.rs::unused"});
    EXPECT_EQ(tag_names(facts, "src/App.ts::invoke:getUser"), std::vector<std::string>{"invoke"});
    EXPECT_EQ(tag_names(facts, "src/App.ts::invoke:save_draft"),
              (std::vector<std::string>{"invoke", "frontend-orphan", "invoke", "frontend-orphan"}));
    // For a plugin call the key and the message use the form `plugin:fs|read_file` and not the
    // internal match key.
    const auto& orphan = facts.idiom_tags.at("src/App.ts::invoke:plugin:fs|read_file");
    EXPECT_EQ(orphan[1].reasoning,
              "Frontend invokes 'plugin:fs|read_file' but no matching #[tauri::command] handler was found.");
    EXPECT_EQ(orphan[1].classifier, snapshot::IdiomClassifier(snapshot::idiom_classifier::Custom{"frontend-orphan"}));
}

TEST(TauriSemantics, EventEdgesPerNameAreBounded) {
    snapshot::FileAnalysis front = record("src/App.ts", "ts");
    // Event names are compared as written, unlike command names: `Saved` and `saved` don't meet,
    // so this file gives one edge.
    front.event_emits = {event("theme-changed", 5), event("Saved", 6)};
    front.event_listens = {event("theme-changed", 7), event("saved", 8)};
    snapshot::FileAnalysis many = record("src/many.ts", "ts");
    // 40 emits and 30 listens of one name would make 40 * 30 = 1200 edges, which is over the bound
    // of 1000.
    for (std::uint64_t i = 1; i <= 40; ++i) many.event_emits.push_back(event("tick", i));
    for (std::uint64_t i = 1; i <= 30; ++i) many.event_listens.push_back(event("tick", 100 + i));
    ::testing::internal::CaptureStderr();
    const snapshot::SemanticFacts facts = run({front, many}, IdiomRegistry{});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[corvane][warn] semantic: TauriRuntimeSemantics: event 'tick' joins 40 emits with 30 listens; kept the "
              "first 1000 of 1200 edges\n");

    // The bound applies to each name separately: 1 edge for theme-changed plus 1000 for tick.
    ASSERT_EQ(facts.dispatch_edges.size(), 1001u);
    EXPECT_EQ(facts.dispatch_edges[0],
              (snapshot::DispatchEdge{"src/App.ts", 5, DispatchKind::TauriEvent, "event:theme-changed", "src/App.ts"}));
    EXPECT_EQ(facts.dispatch_edges[1],
              (snapshot::DispatchEdge{"src/many.ts", 1, DispatchKind::TauriEvent, "event:tick", "src/many.ts"}));
    EXPECT_EQ(facts.dispatch_edges[1000].from_line, 34u);
    EXPECT_EQ(facts.dispatch_edges[1000].handler_file, "src/many.ts");
    EXPECT_TRUE(facts.idiom_tags.empty());  // no catalogue entries, no tags
}

}  // namespace
}  // namespace corv::analyzer::semantic
