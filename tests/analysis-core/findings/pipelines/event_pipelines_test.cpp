// The pipeline summary: event pipelines judged and listed (ghost emits,
// orphan listeners, literal rescue), ordering risks within a file, command
// chains with their scope and payloads, and the cut of handler emits.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/glob/glob.h"
#include "common/glob/glob_set.h"
#include "findings/pipelines/event_names.h"
#include "findings/pipelines/event_pipelines.h"

namespace corv::analyzer::findings {
namespace {

using nlohmann::json;
using snapshot::CommandRef;
using snapshot::EventRef;
using snapshot::FileAnalysis;

// Runs hand-built file analyses and command site maps through analyze_event_pipelines and compares
// parts of the JSON document, and the cut chains returned beside it, with expected values. The
// builders below make files and event sites, and the analyze helper fills in the arguments that a
// test does not vary. Sites are matched by normalized name, so the spelling, line, kind and
// awaited flag given to a builder decide which pipeline a site joins and what is said of it. Every
// test builds its own input and shares no state with the others.
FileAnalysis file(std::string path) {
    FileAnalysis analysis;
    analysis.path = std::move(path);
    return analysis;
}

// Builds emits and listens alike, since both are EventRef records. The defaults describe a site
// that is not awaited and has no raw text, with the kind of an emit through a constant; listener
// tests mostly leave that kind as it is.
EventRef event(std::string name, std::uint64_t line, std::optional<std::string> raw = std::nullopt,
               bool awaited = false, std::string kind = "emit_const") {
    EventRef ref;
    ref.raw_name = std::move(raw);
    ref.name = std::move(name);
    ref.line = line;
    ref.awaited = awaited;
    ref.kind = std::move(kind);
    return ref;
}

// Uses the name as its own raw text, which together with the kind marks a name written out in the
// source. The name is copied into both arguments and not moved, because the order in which
// arguments are evaluated is unspecified and a move could empty the other one.
EventRef literal_emit(std::string name, std::uint64_t line) {
    return event(name, line, name, false, "emit_literal");
}

// Fixes the second argument to nullopt and the last to an empty value, so no test here covers
// them. The order of the defaults means that a test with an exclude set has to spell out the
// calls, handlers and payloads before it.
PipelineSummary analyze(const std::vector<FileAnalysis>& files, const snapshot::CommandSiteMap& calls = {},
                        const snapshot::CommandSiteMap& handlers = {},
                        const snapshot::PayloadSiteMap& call_payloads = {},
                        const std::optional<glob::GlobSet>& exclude = std::nullopt) {
    return analyze_event_pipelines(files, std::nullopt, exclude, calls, handlers, call_payloads, {});
}

TEST(NormalizeEventName, MapsEveryOtherCharacterToOneUnderscore) {
    // The alias key is lower case, yet the LEGACY:READY row has to find it, so letter case must
    // not matter to the lookup. The alias target is normalized in turn: app:ready comes out as
    // app_ready.
    const snapshot::EventAliasTable aliases{{"legacy:ready", "app:ready"}};
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"app:ready", "app_ready"},
        {"app-ready", "app_ready"},
        {"App Ready", "app_ready"},
        {"`user:${id}`", "_user___id__"},
        {"", ""},
        {"files/*", "files_*"},
        {"\xC3\x9C"
         "ber",
         "\xC3\x9C"
         "ber"},
        {"LEGACY:READY", "app_ready"},
        {"a..b", "a__b"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(normalize_event_name(name, aliases), expected) << name;
}

TEST(EventPipelines, EmptyInputGivesTheEmptySummary) {
    const PipelineSummary summary = analyze({});
    // Empty lists and zero counts are written out, not left out or set to null, so a reader of the
    // document can index each member without a check. Comparing parsed JSON ignores key order and
    // white space.
    EXPECT_EQ(summary.document, json::parse(R"({
        "commands": {"chains": [], "stats": {"total": 0, "withCalls": 0, "withHandlers": 0}},
        "events": {"ghostEmits": [], "items": [], "orphanListeners": [],
                   "stats": {"distinctEmitted": 0, "distinctListened": 0, "emitters": 0, "ghostCount": 0,
                             "listeners": 0, "matched": 0, "orphanCount": 0}},
        "risks": []})"));
    EXPECT_TRUE(summary.cut_chains.empty());
}

TEST(EventPipelines, LiteralGhostEmitsWrittenTwoWaysShareOnePipeline) {
    FileAnalysis a = file("src-tauri/a.rs");
    a.event_emits = {literal_emit("user:login", 3)};
    FileAnalysis b = file("src-tauri/b.rs");
    b.event_emits = {literal_emit("user-login", 7)};
    // The files go in as b, a so that the emitters, sorted by path, cannot match the expected
    // order just by keeping the input order.
    const json document = analyze({b, a}).document;

    const json& items = document["events"]["items"];
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["normalized"], "user_login");
    EXPECT_EQ(items[0]["status"], "ghost");
    EXPECT_EQ(items[0]["name"], "user-login");
    EXPECT_EQ(items[0]["emitters"][0]["path"], "src-tauri/a.rs");  // sorted by path
    // Each spelling keeps its own ghost row, with its own line and path, although both share one
    // pipeline item.
    EXPECT_EQ(document["events"]["ghostEmits"], json::parse(R"([
        {"confidence": "high", "line": 7, "name": "user-login", "normalized": "user_login",
         "path": "src-tauri/b.rs", "payload": null, "recommendation": "safe_to_remove"},
        {"confidence": "high", "line": 3, "name": "user:login", "normalized": "user_login",
         "path": "src-tauri/a.rs", "payload": null, "recommendation": "safe_to_remove"}])"));
    // Two spellings under one normalized name are reported as a risk even though nobody listens to
    // either.
    EXPECT_EQ(document["risks"], json::parse(R"([
        {"aliases": ["user-login", "user:login"], "normalized": "user_login", "type": "name_mismatch"}])"));
}

TEST(EventPipelines, GhostAdviceFollowsHowTheNameIsWritten) {
    struct Case {
        EventRef emit;
        std::string recommendation;
        std::string confidence;
    };
    // The builder has no parameter for the dynamic flag, so it is set afterwards. The name holds a
    // star where the raw text holds the template expression.
    EventRef templated = event("user:*", 1, "user:${...}", false, "emit_dynamic");
    templated.is_dynamic = true;
    const std::vector<Case> cases = {
        {templated, "verify_dynamic_value", "low"},
        {event("x", 1, "EVENT_NAME", false, "emit_const"), "verify_variable_value", "low"},
        {literal_emit("tauri://close", 1), "check_system_docs", "low"},
        {literal_emit("ready", 1), "safe_to_remove", "high"},
    };
    for (const Case& c : cases) {
        FileAnalysis f = file("src/a.ts");
        // A fresh file with a single emit and no listener makes that emit the first ghost in the
        // list, so index 0 below is the case under test.
        f.event_emits = {c.emit};
        const json ghost = analyze({f}).document["events"]["ghostEmits"][0];
        EXPECT_EQ(ghost["recommendation"], c.recommendation) << c.emit.kind;
        EXPECT_EQ(ghost["confidence"], c.confidence) << c.emit.kind;
    }
}

// A listener whose name is a variable could hear any emit: no ghost is
// certain then, and the dynamic sites themselves join no pipeline.
TEST(EventPipelines, DynamicNamesJoinNothingAndLowerGhostConfidence) {
    FileAnalysis f = file("src/a.ts");
    // The identifier emit has a raw text equal to its name, just as a literal would, so its kind
    // alone tells it from one. If it were taken for a literal, a second pipeline called event
    // would appear.
    f.event_emits = {literal_emit("ready", 1), event("event", 2, "event", false, "emit_ident")};
    f.event_listens = {event("name", 3, "name", false, "listen_ident")};
    const json events = analyze({f}).document["events"];
    ASSERT_EQ(events["items"].size(), 1u);
    EXPECT_EQ(events["items"][0]["normalized"], "ready");
    // The same literal emit gets high confidence in the advice test above, where the file has no
    // listener; the variable listener is what lowers it here.
    EXPECT_EQ(events["ghostEmits"][0]["confidence"], "low");
    EXPECT_TRUE(events["orphanListeners"].empty());
}

TEST(EventPipelines, SystemEventListenersAreNeverOrphans) {
    FileAnalysis f = file("src/a.ts");
    f.event_listens = {event("tauri://close-requested", 4, "tauri://close-requested")};
    const json events = analyze({f}).document["events"];
    // The item still says orphan, because no emit was found. The exemption applies to the orphan
    // list and its count, so the two views differ on purpose.
    EXPECT_EQ(events["items"][0]["status"], "orphan");
    EXPECT_TRUE(events["orphanListeners"].empty());
    EXPECT_EQ(events["stats"]["orphanCount"], 0);
}

TEST(EventPipelines, ALiteralElsewhereInTheListenersFileRescuesIt) {
    FileAnalysis f = file("src/a.ts");
    f.event_listens = {event("user:login", 9)};
    f.string_literals = {{"user:login", 9}, {"USER-LOGIN", 14}};
    const json events = analyze({f}).document["events"];
    EXPECT_EQ(events["items"][0]["status"], "ok");
    EXPECT_EQ(events["items"][0]["emitCount"], 1);
    EXPECT_EQ(events["items"][0]["emitters"],
              json::parse(R"([{"line": 14, "name": "user:login", "path": "src/a.ts", "payload": null}])"));
    // The statistics count real emit sites, so a rescued pipeline has an emitCount of 1 while
    // emitters, distinctEmitted and matched stay at 0.
    EXPECT_EQ(events["stats"]["emitters"], 0);
    EXPECT_EQ(events["stats"]["distinctEmitted"], 0);
    EXPECT_EQ(events["stats"]["matched"], 0);
    EXPECT_TRUE(events["orphanListeners"].empty());
}

TEST(EventPipelines, TheListenersOwnArgumentIsNoEvidence) {
    FileAnalysis f = file("src/a.ts");
    f.event_listens = {event("user:login", 9)};
    f.string_literals = {{"user:login", 9}};
    FileAnalysis other = file("src/b.ts");
    // The same text in another file does not help: a rescue needs a literal in the listener's file
    // and on a different line.
    other.string_literals = {{"user:login", 2}};
    const json events = analyze({f, other}).document["events"];
    EXPECT_EQ(events["items"][0]["status"], "orphan");
    EXPECT_EQ(events["orphanListeners"], json::parse(R"([
        {"awaited": false, "line": 9, "name": "user:login", "normalized": "user_login", "path": "src/a.ts"}])"));
}

TEST(EventPipelines, OrderingRisksWithinOneFile) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> invokes;
        std::vector<std::pair<std::uint64_t, bool>> listens;  // line, awaited
        json risks;
    };
    const std::vector<Case> cases = {
        {"invoke_before_awaited_listen", {10}, {{20, true}}, json::parse(R"([
            {"command": "cmd", "details": "invoke is called before any listener is registered; event may be missed",
             "line": 10, "path": "src/a.ts", "type": "invoke_before_listen"},
            {"command": "cmd", "details": "invoke is issued before awaited listener is registered",
             "line": 10, "path": "src/a.ts", "type": "invoke_before_awaited_listen"}])")},
        {"listen_not_awaited_after", {30}, {{20, false}}, json::parse(R"([
            {"details": "listener registration is not awaited; first events may race", "line": 20,
             "path": "src/a.ts", "type": "listen_not_awaited"}])")},
        {"same_line", {20}, {{20, true}}, json::array()},
        {"no_invoke", {}, {{20, false}}, json::array()},
        {"earliest_of_each", {40, 5}, {{30, true}, {12, true}}, json::parse(R"([
            {"command": "cmd", "details": "invoke is called before any listener is registered; event may be missed",
             "line": 5, "path": "src/a.ts", "type": "invoke_before_listen"},
            {"command": "cmd", "details": "invoke is issued before awaited listener is registered",
             "line": 5, "path": "src/a.ts", "type": "invoke_before_awaited_listen"}])")},
    };
    for (const Case& c : cases) {
        FileAnalysis f = file("src/a.ts");
        for (std::uint64_t line : c.invokes) {
            CommandRef invoke;
            invoke.name = "cmd";
            invoke.line = line;
            f.command_calls.push_back(invoke);
        }
        // Each listener gets a name made from its line, such as e20, so that two listeners in one
        // case never fall into the same pipeline.
        for (auto [line, awaited] : c.listens)
            f.event_listens.push_back(event("e" + std::to_string(line), line, {}, awaited));
        json risks = analyze({f}).document["risks"];
        EXPECT_EQ(risks, c.risks) << c.name;
    }
}

// Every pattern must compile, because the results are dereferenced without a check.
glob::GlobSet globs(const std::vector<std::string>& patterns) {
    std::vector<glob::Glob> compiled;
    for (const auto& pattern : patterns) compiled.push_back(*glob::compile_glob(pattern));
    return *glob::GlobSet::build(compiled);
}

TEST(EventPipelines, CommandChainsWithScopeAndPayloads) {
    // The two save calls share a file and line but differ in alias, so both must be kept: position
    // alone does not make a call a duplicate.
    const snapshot::CommandSiteMap calls = {
        {"save", {{"src/a.ts", 4, "save"}, {"src/a.ts", 4, "saveCmd"}}},
        {"hidden", {{"vendor/x.ts", 1, "hidden"}}},
    };
    const snapshot::CommandSiteMap handlers = {{"load", {{"src-tauri/main.rs", 8, "load"}}}};
    // Two payloads are recorded for one position. The first, { a }, is attached to both calls
    // there and { b } does not appear.
    const snapshot::PayloadSiteMap payloads = {{"save", {{"src/a.ts", 4, "{ a }"}, {"src/a.ts", 4, "{ b }"}}}};
    const json commands = analyze({}, calls, handlers, payloads, globs({"vendor/**"})).document["commands"];
    // The excluded vendor call is dropped from its chain, yet the chain stays, with no calls and
    // status ok. The withCalls count of 2 still includes it, next to save. A handler without calls
    // is unused_handler, and calls without a handler are missing_handler.
    EXPECT_EQ(commands, json::parse(R"({
        "chains": [
          {"callCount": 0, "calls": [], "handlerCount": 0, "handlerEmits": [], "handlers": [], "name": "hidden",
           "status": "ok"},
          {"callCount": 0, "calls": [], "handlerCount": 1, "handlerEmits": [],
           "handlers": [{"line": 8, "name": "load", "path": "src-tauri/main.rs", "payload": null}], "name": "load",
           "status": "unused_handler"},
          {"callCount": 2, "calls": [{"alias": "save", "line": 4, "path": "src/a.ts", "payload": "{ a }"},
                                     {"alias": "saveCmd", "line": 4, "path": "src/a.ts", "payload": "{ a }"}],
           "handlerCount": 0, "handlerEmits": [], "handlers": [], "name": "save", "status": "missing_handler"}],
        "stats": {"total": 3, "withCalls": 2, "withHandlers": 1}})"));
}

TEST(EventPipelines, HandlerEmitsListTheHandlersFileAndAreCut) {
    FileAnalysis rust = file("src-tauri/main.rs");
    // One emit more than the limit is the smallest input that gets cut.
    for (std::uint64_t line = 1; line <= handler_emit_limit + 1; ++line) {
        rust.event_emits.push_back(literal_emit("tick", line));
    }
    const snapshot::CommandSiteMap handlers = {{"run", {{"src-tauri/main.rs", 3, "run"}}}};
    const PipelineSummary summary = analyze({rust}, {}, handlers);
    const json& emits = summary.document["commands"]["chains"][0]["handlerEmits"];
    ASSERT_EQ(emits.size(), handler_emit_limit);
    EXPECT_EQ(emits[0], json::parse(R"({"handler": "run", "line": 1, "name": "tick", "normalized": "tick",
                                        "path": "src-tauri/main.rs", "payload": null})"));
    ASSERT_EQ(summary.cut_chains.size(), 1u);
    EXPECT_EQ(summary.cut_chains[0].command, "run");
    // The total is the count before the cut, 1001 against the 1000 kept, which the warning needs
    // for its wording.
    EXPECT_EQ(summary.cut_chains[0].total, handler_emit_limit + 1);
    EXPECT_EQ(cut_chain_warnings(summary.cut_chains),
              "[corv][warn] pipeline summary: handler emits of 'run' cut to 1000 of 1001\n");
}

}  // namespace
}  // namespace corv::analyzer::findings
