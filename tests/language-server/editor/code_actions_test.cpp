/*
 * Checks the quick fixes and commands that code_actions returns for a cursor position, both as
 * title lists and as full JSON edits. The fixture builds a temporary project root and loads an
 * empty snapshot over it. A request helper then turns a file, a cursor, published diagnostics and
 * optional text into a CodeActionRequest. Most expectations are assembled from a fixed order:
 * actions for the diagnostics first, then the two file actions, then those for the identifier
 * under the cursor. The later tests index into that order, so adding or moving an action shifts
 * their numbers.
 */
#include "language-server/src/editor/code_actions.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/temp_dir.h"

namespace corv::lsp::editor {
namespace {

using nlohmann::json;

// Builds a diagnostic that covers columns 0 to 100 of one zero-based line. The fixed end column
// lets a case put the cursor beyond it while staying on the same line.
json diagnostic(std::uint64_t line, std::string code, std::string message) {
    // Severity 2 is a warning in the language server protocol.
    return {{"range", {{"start", {{"line", line}, {"character", 0}}}, {"end", {{"line", line}, {"character", 100}}}}},
            {"severity", 2}, {"code", std::move(code)}, {"source", "corvane"}, {"message", std::move(message)}};
}

// Reduces an answer to its titles in order. A null answer gives an empty list, so a comparison of
// titles can't tell null from an empty array.
std::vector<std::string> titles(const json& actions) {
    std::vector<std::string> out;
    if (actions.is_null()) return out;
    for (const json& action : actions) out.push_back(action["title"]);
    return out;
}

class CodeActionsTest : public ::testing::Test {
protected:
    // The context cards are real files on disk, and the snapshot over them is empty. That is why
    // the expected titles speak of 0 direct consumers and of names without consumers.
    CodeActionsTest() {
        root_.write(".corvane/context-atlas/02-runtime-map.md", "# runtime\n");
        root_.write(".corvane/context-atlas/01-structural-map.md", "# structural\n");
        loaded_ = snapshot_state::editor_snapshot(std::make_shared<const snapshot::Snapshot>(), root_.path());
    }

    // Makes a request with an empty range, so start and end are the same cursor. Without text,
    // both the text and the live document stay unset, which stands for a file whose content is
    // unknown.
    CodeActionRequest request(std::string relative, std::uint32_t line, std::uint32_t character, json published,
                              std::optional<std::string> text = std::nullopt) {
        CodeActionRequest made;
        made.path = (root_.path() / relative).string();
        // The path is appended as it is, without percent-encoding; the expected URIs in the tests
        // are built the same way.
        made.uri = "file://" + made.path;
        made.range = {{line, character}, {line, character}};
        made.published = std::move(published);
        if (text) {
            // The document must be parsed before the lookup below can find it, and both must
            // happen before the text is moved into the request.
            documents::reparse_live_document(live_, made.uri, 1, *text);
            made.live = live_.find(made.uri);
        }
        made.text = std::move(text);
        return made;
    }

    // Declared first, so it is built before the constructor body writes into it and destroyed
    // after the members that follow.
    testing::TempDir root_;
    std::optional<snapshot_state::EditorSnapshot> loaded_;
    documents::LiveDocuments live_;
};

// Expected for every request on a file, whatever its diagnostics. A row that expects just this
// list shows that neither a diagnostic nor the cursor added anything.
const std::vector<std::string> kFileActions = {"Analyze change impact (0 direct consumers)",
                                               "Show file in dependency graph"};

// The diagnostics' actions, the file's, then the cursor identifier's.
std::vector<std::string> then_file_actions(std::vector<std::string> first, std::optional<std::string> cursor = std::nullopt) {
    first.insert(first.end(), kFileActions.begin(), kFileActions.end());
    // Only rows whose cursor stands on an identifier pass a name; the two titles come last, after
    // the file's own.
    if (cursor) {
        first.push_back("Show '" + *cursor + "' in dependency graph");
        first.push_back("'" + *cursor + "' has no consumers (potential dead code)");
    }
    return first;
}

TEST_F(CodeActionsTest, ActionListsPerDiagnostic) {
    const std::string dead = "Dead export 'foo' [very-high confidence]: nothing imports it";
    const std::string five_lines = "\n\n\n\nexport const foo = 1;\n";
    // One row of the table. The creates flag is copied into the request just before the call,
    // because the request helper doesn't set it.
    struct Case {
        const char* name;
        CodeActionRequest request;
        bool creates = false;
        std::vector<std::string> expected;
    };
    // The ignore file exists before the table runs, so the ignore action is offered although no
    // row lets the client create files.
    root_.write(".corvaneignore", "old\n");
    const Case cases[] = {
        {"dead export, one-line export, existing ignore file",
         request("src/a.ts", 4, 0, json::array({diagnostic(4, "dead-export", dead)}), five_lines), false,
         then_file_actions({"Remove unused export 'foo'", "Add to .corvignore", "Show 'foo' in dependency graph",
                            "'foo' has no consumers (potential dead code)", "Open Vevazar Adara card: 02-runtime-map.md"})},
        {"dead export spanning lines, text unknown",
         request("src/a.ts", 4, 0, json::array({diagnostic(4, "dead-export", dead)}), "\n\n\n\nexport const foo = {\n};\n"),
         false,
         then_file_actions({"Add to .corvignore", "Show 'foo' in dependency graph",
                            "'foo' has no consumers (potential dead code)", "Open Vevazar Adara card: 02-runtime-map.md"})},
        // The remove fix comments the line out: only a line whose one export is the name.
        {"two declarators on the line",
         request("src/a.ts", 4, 0, json::array({diagnostic(4, "dead-export", dead)}), "\n\n\n\nexport const keep = 1, foo = 2;\n"),
         false,
         then_file_actions({"Add to .corvignore", "Show 'foo' in dependency graph",
                            "'foo' has no consumers (potential dead code)", "Open Vevazar Adara card: 02-runtime-map.md"})},
        {"a second statement on the line",
         request("src/a.ts", 4, 0, json::array({diagnostic(4, "dead-export", dead)}), "\n\n\n\nexport const foo = 1; export const bar = 2;\n"),
         false,
         then_file_actions({"Add to .corvignore", "Show 'foo' in dependency graph",
                            "'foo' has no consumers (potential dead code)", "Open Vevazar Adara card: 02-runtime-map.md"})},
        {"the line declares another name",
         request("src/a.ts", 4, 0, json::array({diagnostic(4, "dead-export", dead)}), "\n\n\n\nexport const bar = 1;\n"),
         false,
         then_file_actions({"Add to .corvignore", "Show 'foo' in dependency graph",
                            "'foo' has no consumers (potential dead code)", "Open Vevazar Adara card: 02-runtime-map.md"})},
        {"past column 100 of the diagnostic's line",
         request("src/a.ts", 4, 140, json::array({diagnostic(4, "dead-export", dead)}), five_lines), false,
         then_file_actions({"Remove unused export 'foo'", "Add to .corvignore", "Show 'foo' in dependency graph",
                            "'foo' has no consumers (potential dead code)", "Open Vevazar Adara card: 02-runtime-map.md"})},
        {"cursor on a keyword", request("src/a.ts", 0, 2, json::array(), "import { x } from './x';\n"), false, kFileActions},
        {"an empty quoted name", request("src/a.ts", 4, 0, json::array({diagnostic(4, "dead-export", "Dead export ''")}), five_lines),
         false, then_file_actions({"Add to .corvignore", "Open Vevazar Adara card: 02-runtime-map.md"})},
        {"cycle", request("src/a.ts", 0, 0, json::array({diagnostic(0, "circular-import", "Circular import: src/a.ts -> src/b.ts")})),
         false,
         then_file_actions({"Show cycle details", "Go to next file in cycle: b.ts",
                            "Open Vevazar Adara card: 01-structural-map.md"})},
        {"cycle without the prefix", request("src/a.ts", 0, 0, json::array({diagnostic(0, "cycle", "a and b")})), false,
         then_file_actions({"Show cycle details", "Open Vevazar Adara card: 01-structural-map.md"})},
        {"twin", request("src/a.ts", 0, 0, json::array({diagnostic(0, "twin-export", "Twin export 'x' detected")})), false,
         then_file_actions({"Open Vevazar Adara card: 01-structural-map.md"})},
        {"numeric code", request("src/a.ts", 0, 0, json::array({{{"range", diagnostic(0, "", "")["range"]}, {"code", 7}}})),
         false, kFileActions},
        {"out of range", request("src/a.ts", 9, 0, json::array({diagnostic(4, "dead-export", dead)})), false, kFileActions},
        {"cursor on a space", request("src/a.ts", 0, 3, json::array(), "let fooBar = 1;\n"), false, kFileActions},
        {"cursor inside fooBar", request("src/a.ts", 0, 6, json::array(), "let fooBar = 1;\n"), false,
         then_file_actions({}, "fooBar")},
        // "😀" is two UTF-16 units and four bytes: character 4 is the "x" of "xé".
        {"cursor after an emoji", request("src/a.ts", 0, 4, json::array(), "/*😀xé*/ y\n"), false,
         then_file_actions({}, "xé")},
    };
    for (const Case& c : cases) {
        // The table is const, so the flag is set on a copy.
        CodeActionRequest made = c.request;
        made.client_creates_files = c.creates;
        EXPECT_EQ(titles(code_actions(loaded_, made)), c.expected) << c.name;
    }
}

TEST_F(CodeActionsTest, TheEditsAndCommands) {
    root_.write(".corvaneignore", "one\ntwo");
    const json actions = code_actions(
        loaded_, request("src/routes/[slug]/+page.ts", 0, 0,
                         json::array({diagnostic(0, "dead-export", "Dead export 'load' [very-high confidence]: x"),
                                      diagnostic(0, "circular-import", "Circular import: src/x.ts -> src/routes/[slug]/+page.ts")})));
    const std::string ignore_uri = "file://" + (root_.path() / ".corvaneignore").string();
    // The brackets of the route folder are written with a backslash, because a bare [slug] is a
    // character class in glob syntax. The raw string doubles each backslash once more for JSON.
    EXPECT_EQ(actions[0]["edit"], json::parse(R"({"changes":{")" + ignore_uri + R"(":[{"newText":"\n# Added by corvane quick fix\n@corvignore: dead-ok src/routes/\\[slug\\]/+page.ts\n","range":{"end":{"character":0,"line":2},"start":{"character":0,"line":2}}}]}})"));
    // An action carries only the diagnostic it answers, even though two were published for this
    // line.
    EXPECT_EQ(actions[0]["diagnostics"].size(), 1U);
    const std::string card = (root_.path() / ".corvane/context-atlas/02-runtime-map.md").string();
    EXPECT_EQ(actions[3]["command"], json::parse(R"({"title":"Open Vevazar Adara card: 02-runtime-map.md","command":"corvane.openAtlasCard","arguments":[{"card_path":")" + card + R"(","card_uri":"file://)" + card + R"(","diagnostic_code":"dead-export"}]})"));
    EXPECT_EQ(actions[5]["title"], "Go to next file in cycle: x.ts");
    // The title shows just the file name, while the argument keeps the path as the cycle message
    // spells it.
    EXPECT_EQ(actions[5]["command"]["arguments"], json::array({"src/x.ts"}));  // wrapping to the first member
    // The second argument is the message with its "Circular import: " prefix removed.
    EXPECT_EQ(actions[4]["command"]["arguments"][1], "src/x.ts -> src/routes/[slug]/+page.ts");
}

// The same request is asked twice, with only the client's ability to create files changed in
// between.
TEST_F(CodeActionsTest, ANewIgnoreFileOnlyWhenTheClientCreatesFiles) {
    const json published = json::array({diagnostic(0, "dead-export", "Dead export 'foo' [very-high confidence]: x")});
    CodeActionRequest made = request("src/a.ts", 0, 0, published);
    // Without text there is no remove action, so the ignore action would stand at index 0 if it
    // were offered.
    EXPECT_NE(titles(code_actions(loaded_, made))[0], "Add to .corvignore");
    made.client_creates_files = true;
    const json actions = code_actions(loaded_, made);
    const std::string uri = "file://" + (root_.path() / ".corvignore").string();
    // The create step has to precede the edit, since documentChanges are applied in order and the
    // edit needs a file to write to. With ignoreIfExists a file that has appeared in the meantime
    // keeps its content. The null version marks a document that the client doesn't have open.
    EXPECT_EQ(actions[0]["edit"], json::parse(R"({"documentChanges":[{"kind":"create","uri":")" + uri + R"(","options":{"ignoreIfExists":true}},{"textDocument":{"uri":")" + uri + R"(","version":null},"edits":[{"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":0}},"newText":"\n# Added by corvane quick fix\n@corvignore: dead-ok src/a.ts\n"}]}]})"));
}

// Without a snapshot no root is known, so the ignore and card actions disappear. The symbol and
// file actions don't depend on it and stay.
TEST_F(CodeActionsTest, NoSnapshotNoRootActions) {
    const json published = json::array({diagnostic(0, "dead-export", "Dead export 'foo' [very-high confidence]: x")});
    CodeActionRequest made = request("src/a.ts", 0, 0, published);
    // Set so that the missing root alone explains the absent ignore action.
    made.client_creates_files = true;
    EXPECT_EQ(titles(code_actions(std::nullopt, made)),
              then_file_actions({"Show 'foo' in dependency graph", "'foo' has no consumers (potential dead code)"}));
}

}  // namespace
}  // namespace corv::lsp::editor
