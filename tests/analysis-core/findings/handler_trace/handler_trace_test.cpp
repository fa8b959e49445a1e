// The handler trace: match keys, search variations, the backend definition,
// invokes and export mentions, verdicts, and both renderings.
#include <gtest/gtest.h>

#include "findings/handler_trace/handler_trace.h"

namespace corv::analyzer::findings {
namespace {

using snapshot::CommandRef;
using snapshot::FileAnalysis;

// Small file analyses and a map of call sites are fed to trace_handler, and the tests check what
// it finds on each side and how it words the outcome. A query is expanded into spelling
// variations, which are looked up among the Rust command handlers and the frontend call sites;
// exports with a similar name count as mentions only. The verdict and suggestion follow from
// whether a handler exists, is registered and is invoked. trace_result_text and trace_result_json
// then print the same result.
FileAnalysis file(std::string path) {
    FileAnalysis analysis;
    analysis.path = std::move(path);
    return analysis;
}

CommandRef handler(std::string name, std::uint64_t line) {
    CommandRef ref;
    ref.name = std::move(name);
    ref.line = line;
    return ref;
}

snapshot::ExportSymbol export_symbol(std::string name, std::optional<std::uint64_t> line) {
    snapshot::ExportSymbol symbol;
    symbol.name = std::move(name);
    symbol.line = line;
    return symbol;
}

TEST(HandlerTrace, MatchKeyKeepsLettersAndDigitsLowerCased) {
    // Underscore, hyphen, dot and trailing space all drop out and case is folded, so the four
    // spellings share one key.
    for (const char* text : {"toggle_assistant", "toggleAssistant", "Toggle-Assistant", "toggle.assistant "}) {
        EXPECT_EQ(trace_match_key(text), "toggleassistant") << text;
    }
    // The UTF-8 bytes C3 9C are a capital U with diaeresis and C3 BC the small one, so folding
    // goes beyond ASCII. The literals are split because "b" and "e" are hex digits and would
    // otherwise be read as part of the \x escape.
    EXPECT_EQ(trace_match_key("\xC3\x9C"
                              "ber_2"),
              "\xC3\xBC"
              "ber2");
}

TEST(HandlerTrace, SearchVariationsInOrderWithoutRepeats) {
    // The query comes first, then its other case form, then the name with "_command" added, or
    // removed if it was there. Each capital starts a word, so "HTTP" becomes "h_t_t_p". The snake
    // form of "plain" is "plain" itself and is not repeated.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"toggleAssistant", {"toggleAssistant", "toggle_assistant", "toggleAssistant_command"}},
        {"save_command", {"save_command", "saveCommand", "save"}},
        {"getHTTPData", {"getHTTPData", "get_h_t_t_p_data", "getHTTPData_command"}},
        {"plain", {"plain", "plain_command"}},
    };
    for (const auto& [query, expected] : cases) EXPECT_EQ(search_variations(query), expected) << query;
}

struct TraceFixture {
    std::vector<FileAnalysis> files;
    snapshot::CommandSiteMap calls;
};

// One handler at main.rs:42, with registration and calls left to the caller. Without call sites
// the map gets no key at all, rather than a key with an empty list.
TraceFixture fixture(bool registered, std::vector<snapshot::CommandSite> call_sites) {
    FileAnalysis rust = file("src-tauri/src/main.rs");
    rust.command_handlers = {handler("toggle_assistant", 42)};
    if (registered) rust.tauri_registered_handlers = {"toggle_assistant"};
    FileAnalysis ts = file("src/ui.ts");
    ts.exports = {export_symbol("toggleAssistantButton", 3), export_symbol("TOGGLE_ASSISTANT", std::nullopt)};
    FileAnalysis rust_export = file("src-tauri/src/lib.rs");
    // This export has the exact handler name but sits in a Rust file, so it must not appear among
    // the frontend mentions.
    rust_export.exports = {export_symbol("toggle_assistant", 1)};
    TraceFixture built{{ts, rust, rust_export}, {}};
    if (!call_sites.empty()) built.calls["toggle_assistant"] = std::move(call_sites);
    return built;
}

TEST(HandlerTrace, ConnectedHandlerCountsDistinctCallSites) {
    const TraceFixture f = fixture(true, {{"src/a.ts", 3, "toggle_assistant"}, {"src/b.ts", 9, "toggle_assistant"}});
    snapshot::CommandSiteMap calls = f.calls;
    // The map now holds three sites, but src/a.ts:3 occurs twice, so the count and the verdict
    // stay at 2.
    calls["toggleAssistant"] = {{"src/a.ts", 3, "toggleAssistant"}};  // the same site under another spelling
    const TraceResult result = trace_handler("toggle_assistant", f.files, calls);
    ASSERT_TRUE(result.backend);
    EXPECT_EQ(result.backend->line, 42u);
    EXPECT_EQ(result.frontend_invokes.size(), 2u);
    EXPECT_EQ(result.verdict, "CONNECTED - defined at src-tauri/src/main.rs:42, invoked 2 time(s)");
    EXPECT_EQ(result.suggestion, "Handler is properly connected. No action needed.");
    // The count covers the files handed in, whether or not they matched.
    EXPECT_EQ(result.files_searched, 3u);
}

TEST(HandlerTrace, UnregisteredUnusedHandlerNotesTheExportMentions) {
    const TraceFixture f = fixture(false, {});
    // The camel case query reaches the snake case handler through the variation
    // "toggle_assistant".
    const TraceResult result = trace_handler("toggleAssistant", f.files, f.calls);
    // This must be an ASSERT, since the next line indexes the second mention.
    ASSERT_EQ(result.frontend_mentions.size(), 2u);
    EXPECT_EQ(result.frontend_mentions[1].line, 0u);
    EXPECT_EQ(result.verdict,
              "UNUSED - defined at src-tauri/src/main.rs:42 but never invoked (NOT registered in generate_handler!)"
              " (found 2 non-invoke mentions in FE)");
    EXPECT_EQ(result.suggestion, "Handler not in generate_handler![]. Add it there or remove if unused.");
    // Verdict and suggestion are pinned as literals above, so the layout check can reuse them from
    // the result. A mention without a line prints as ":0".
    EXPECT_EQ(trace_result_text(result),
              "\n=== TRACE: toggleAssistant ===\n\n"
              "Search variations: toggleAssistant, toggle_assistant, toggleAssistant_command\n"
              "Files searched: 3\n\n"
              "BACKEND:\n"
              "  Defined: src-tauri/src/main.rs:42 (fn toggle_assistant)\n"
              "  Registered: NO\n\n"
              "FRONTEND INVOKES (0):\n"
              "  NONE - no invoke() calls found\n\n"
              "FRONTEND MENTIONS (non-invoke) (2):\n"
              "  src/ui.ts:3 (export/allowlist) - export: toggleAssistantButton\n"
              "  src/ui.ts:0 (export/allowlist) - export: TOGGLE_ASSISTANT\n\n"
              "VERDICT: " +
                  result.verdict +
                  "\n"
                  "SUGGESTION: " +
                  result.suggestion + "\n\n");
}

TEST(HandlerTrace, MissingHandlerAndHandlersOutsideRustFiles) {
    FileAnalysis not_rust = file("src/fake.ts");
    // The handler name would match the variation "save", but a handler counts as backend only from
    // a Rust file, so the result has none.
    not_rust.command_handlers = {handler("save", 1)};
    const snapshot::CommandSiteMap calls = {{"save", {{"src/a.ts", 5, "save"}}}};
    // The query "save_command" finds the call recorded under "save", because stripping the suffix
    // is one of the variations. A call without a handler gives the MISSING HANDLER verdict, which
    // quotes the query and not the variation that matched.
    const TraceResult result = trace_handler("save_command", {not_rust}, calls);
    EXPECT_FALSE(result.backend);
    EXPECT_EQ(result.verdict, "MISSING HANDLER - FE calls 'save_command' but BE doesn't have it");
    // The missing backend and snippet are written as null and an empty mention list as [], so the
    // members stay present. The output ends with a newline.
    EXPECT_EQ(trace_result_json(result),
              "{\n"
              "  \"handler_name\": \"save_command\",\n"
              "  \"search_variations\": [\n    \"save_command\",\n    \"saveCommand\",\n    \"save\"\n  ],\n"
              "  \"backend\": null,\n"
              "  \"frontend_invokes\": [\n    {\n      \"file\": \"src/a.ts\",\n      \"line\": 5,\n"
              "      \"context\": \"invoke\",\n      \"is_invoke\": true,\n      \"snippet\": null\n    }\n  ],\n"
              "  \"frontend_mentions\": [],\n"
              "  \"files_searched\": 1,\n"
              "  \"verdict\": \"MISSING HANDLER - FE calls 'save_command' but BE doesn't have it\",\n"
              "  \"suggestion\": \"Add #[tauri::command] handler to backend and register it\"\n"
              "}\n");
}

}  // namespace
}  // namespace corv::analyzer::findings
