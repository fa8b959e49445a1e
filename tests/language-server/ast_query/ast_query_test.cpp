// The AST query over snapshot files and open documents: language modes,
// scopes, the query library, limits, snippets, compile errors, confinement
// to the root and the time budget.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "language-server/src/ast_query/ast_query.h"
#include "language-server/src/documents/document_uri.h"
#include "tests/support/temp_dir.h"

namespace corv::lsp::ast_query {
namespace {

using nlohmann::json;

// Each test gets its own workspace in a temporary directory, with a snapshot list that names the
// files in it. Tests change the members, such as files_, live_ or budget_, and then call ok or
// error, which both go through query.
class AstQuery : public ::testing::Test {
protected:
    AstQuery() {
        add("src/a.ts", "function outer() { inner(); }\nfunction inner() {}\n");
        add("src/b.cts", "function fromCts() {}\n");
        add("src/c.tsx", "function view() { return <div/>; }\n");
        add("src/d.js", "function plain() {}\n");
        add("src/e.py", "def f(): pass\n");
        // Outside the root: listed by the snapshot, never read.
        scratch_.write("outside.ts", "function outside() {}\n");
        snapshot::FileAnalysis escaping;
        escaping.path = "../outside.ts";
        files_.push_back(escaping);
    }
    // Writes the text to disk and lists the file, since a query needs both. The listed path starts
    // with "./" while the expected answers say "src/a.ts", so the query has to normalize it. Tests
    // may add files after construction.
    void add(const std::string& path, const std::string& text) {
        scratch_.write("ws/" + path, text);
        snapshot::FileAnalysis file;
        file.path = "./" + path;
        files_.push_back(std::move(file));
    }
    // Fills in the members a test left out, so each test names only what it is about. A value
    // already present, null included, stays.
    Result<json, AstQueryError> query(json params) {
        if (!params.contains("language")) params["language"] = "auto";
        for (const char* member : {"scope", "limit", "project"}) {
            if (!params.contains(member)) params[member] = nullptr;
        }
        // The inputs are put together anew for each call, so a budget or cancel flag changed
        // between two queries takes effect on the next.
        const AstQueryInputs inputs{files_, root_, live_, library_, cancel_, budget_};
        return run_ast_query(inputs, params);
    }
    // Expects success and shows the described error if there is none. EXPECT is used because
    // ASSERT needs a function that returns void; the empty value lets the test go on to report its
    // failure.
    json ok(json params) {
        auto answer = query(std::move(params));
        EXPECT_TRUE(answer) << (answer ? "" : describe_ast_query_error(answer.error()).data.dump());
        return answer ? *answer : json();
    }
    // The counterpart for failures. It also checks for each error that the message equals the
    // kind, then hands back only the data.
    json error(json params) {
        auto answer = query(std::move(params));
        EXPECT_FALSE(answer) << (answer ? answer->dump() : "");
        if (answer) return json();
        ErrorAnswer described = describe_ast_query_error(answer.error());
        EXPECT_EQ(described.data["kind"], described.message);
        return described.data;
    }
    std::vector<std::string> files_of(const json& answer) {
        std::vector<std::string> files;
        for (const json& match : answer["matches"]) files.push_back(match["file"]);
        return files;
    }

    testing::TempDir scratch_;
    // Initialized from scratch_, which therefore has to be declared before it.
    std::filesystem::path root_ = scratch_.path() / "ws";
    std::vector<snapshot::FileAnalysis> files_;
    documents::LiveDocuments live_;
    // The library as the build installs it beside the server.
    std::filesystem::path library_ = std::filesystem::path(CORV_TEST_BINARY_DIR) / "language-server" / "queries";
    concurrency::CancelFlag cancel_;
    std::chrono::steady_clock::duration budget_ = kQueryBudget;
};

// Captures just the name of a declared function. The call inner() in src/a.ts is no declaration
// and adds no match.
constexpr const char* kFunctions = "(function_declaration name: (identifier) @fn)";

TEST_F(AstQuery, LanguageModes) {
    // The expected lists hold one entry per match, so src/a.ts appears twice for its two
    // functions. The mode is trimmed, ignores letter case and means auto when empty. "ts" takes in
    // .cts but not .tsx, and the Python file turns up in no mode.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"auto", {"src/a.ts", "src/a.ts", "src/b.cts", "src/c.tsx", "src/d.js"}},
        {"AUTO", {"src/a.ts", "src/a.ts", "src/b.cts", "src/c.tsx", "src/d.js"}},
        {"", {"src/a.ts", "src/a.ts", "src/b.cts", "src/c.tsx", "src/d.js"}},
        {" ts ", {"src/a.ts", "src/a.ts", "src/b.cts"}},
        {"tsx", {"src/c.tsx"}},
        {"node", {"src/d.js"}},
    };
    for (const auto& [language, files] : cases) {
        EXPECT_EQ(files_of(ok({{"query", kFunctions}, {"language", language}})), files) << language;
    }
    for (const char* unsupported : {"markdown", "JSX"}) {
        // The error repeats the language as it was sent: "JSX" keeps its capitals.
        EXPECT_EQ(error({{"query", kFunctions}, {"language", unsupported}}),
                  (json{{"kind", "language_unsupported"}, {"language", unsupported}}));
    }
}

TEST_F(AstQuery, MatchesCarryPositionsAndSnippets) {
    const json answer = ok({{"query", kFunctions}, {"scope", {{"paths", {"src/a.ts"}}, {"glob", nullptr}}}});
    // "function " is nine bytes long, so the name covers bytes 9 to 14, end excluded. Byte offsets
    // count from 0, line and column from 1, which makes the column 10.
    EXPECT_EQ(answer["matches"][0], json::parse(R"({"byte_end":14,"byte_start":9,"capture_name":"fn","column":10,
                                                    "file":"src/a.ts","line":1,"snippet":"outer"})"));
    EXPECT_EQ(answer["matches"][1]["line"], 2);
    EXPECT_EQ(answer["total"], 2);
    EXPECT_FALSE(answer["truncated"].get<bool>());

    // With its two quotes the string is 250 bytes long. The snippet is cut to 200, but the byte
    // range still spans the whole node.
    add("src/long.ts", "const s = '" + std::string(248, 'x') + "';\n");
    const json snippet = ok({{"query", "(string) @s"}, {"scope", {{"glob", "src/long*"}, {"paths", nullptr}}}});
    EXPECT_EQ(snippet["matches"][0]["snippet"].get<std::string>().size(), 200u);
    EXPECT_EQ(snippet["matches"][0]["byte_end"].get<int>() - snippet["matches"][0]["byte_start"].get<int>(), 250);
}

TEST_F(AstQuery, ScopesAndLimits) {
    const std::string absolute = (root_ / "src/d.js").string();
    // The snapshot lists this file, so the scope does match something and the answer is an empty
    // success, not an error. Its function must not be found, because it lies outside the root.
    EXPECT_EQ(ok({{"query", kFunctions}, {"scope", {{"paths", {"../outside.ts"}}, {"glob", nullptr}}}})["total"], 0);
    // A path with "./" and an absolute path below the root both select the file listed for them.
    EXPECT_EQ(files_of(ok({{"query", kFunctions}, {"scope", {{"paths", {"./src/b.cts", absolute}}, {"glob", nullptr}}}})),
              (std::vector<std::string>{"src/b.cts", "src/d.js"}));
    // The star also crosses a directory separator, as src/c.tsx matches.
    EXPECT_EQ(files_of(ok({{"query", kFunctions}, {"scope", {{"paths", nullptr}, {"glob", "*.tsx"}}}})),
              (std::vector<std::string>{"src/c.tsx"}));
    const std::string none = "no snapshot files matched the requested astQuery scope";
    // An empty path list selects nothing and is an error; it does not mean all files.
    EXPECT_EQ(error({{"query", kFunctions}, {"scope", {{"paths", json::array()}, {"glob", nullptr}}}})["reason"], none);
    EXPECT_EQ(error({{"query", kFunctions}, {"scope", {{"paths", {"/elsewhere/x.ts"}}, {"glob", nullptr}}}})["reason"], none);
    EXPECT_TRUE(error({{"query", kFunctions}, {"scope", {{"paths", nullptr}, {"glob", "[a"}}}})["reason"]
                    .get<std::string>()
                    .starts_with("invalid glob `[a`: "));
    // The file is in scope but has no supported language, so it is skipped and the answer is
    // empty, unlike a scope that matches no file.
    EXPECT_EQ(ok({{"query", kFunctions}, {"scope", {{"paths", {"src/e.py"}}, {"glob", nullptr}}}}),
              json::parse(R"({"matches":[],"total":0,"truncated":false})"));

    // The limit caps the returned matches, not the count: all five functions are still in the
    // total, and truncated tells that some were left out. Zero is a real limit, not "no limit".
    const json zero = ok({{"query", kFunctions}, {"limit", 0}});
    EXPECT_EQ(zero["matches"], json::array());
    EXPECT_EQ(zero["total"], 5);
    EXPECT_TRUE(zero["truncated"].get<bool>());
    EXPECT_EQ(ok({{"query", kFunctions}, {"limit", 2}})["matches"].size(), 2u);
}

TEST_F(AstQuery, QueryLibrary) {
    const json functions = ok({{"query", "@library/functions"}});
    EXPECT_GT(functions["total"].get<int>(), 0);
    // Names with a dot or slash are refused as invalid before any lookup. An empty name gets past
    // that check and fails as not available. The message names the full language: "js" becomes
    // javascript, and auto reports typescript here.
    EXPECT_EQ(error({{"query", "@library/a.b"}})["reason"], "invalid astQuery library name `a.b`");
    EXPECT_EQ(error({{"query", "@library/../x"}})["reason"], "invalid astQuery library name `../x`");
    EXPECT_EQ(error({{"query", "@library/"}})["reason"], "query library `` is not available for typescript");
    EXPECT_EQ(error({{"query", "@library/nope"}, {"language", "js"}})["reason"],
              "query library `nope` is not available for javascript");
}

TEST_F(AstQuery, CompileErrorsNameTheirPlace) {
    const json broken = error({{"query", "(function_declaration\n  name: (identifer) @fn)"}});
    EXPECT_EQ(broken["line"], 2);
    // Column 10 of the second line is the first letter of the misspelled name, just after its
    // parenthesis. Both numbers count from 1.
    EXPECT_EQ(broken["col"], 10);
    EXPECT_TRUE(broken["message"].get<std::string>().starts_with("invalid node type")) << broken;
    // Compiles for TSX only: fails once a JavaScript file is reached.
    EXPECT_EQ(error({{"query", "(jsx_element) @x (type_annotation) @t"}})["kind"], "query_compile_error");
}

TEST_F(AstQuery, OpenDocumentsAreQueriedLive) {
    const std::string uri = documents::file_uri_for_path(root_, "src/a.ts");
    // The open text has one function where the file on disk has two, so a total of 1 shows that
    // the open text replaces the disk text and is not added to it.
    ASSERT_TRUE(documents::reparse_live_document(live_, uri, 2, "function unsaved() {}\n"));
    const json answer = ok({{"query", kFunctions}, {"scope", {{"paths", {"src/a.ts"}}, {"glob", nullptr}}}});
    EXPECT_EQ(answer["total"], 1);
    EXPECT_EQ(answer["matches"][0]["snippet"], "unsaved");
}

TEST_F(AstQuery, TheBudgetStopsARequest) {
    std::string heavy;
    // Each line nests four calls, which gives three pairs of outer and inner call, or 60,000
    // matches in all: far more work than fits into one millisecond.
    for (int line = 0; line < 20000; ++line) heavy += "a(b(c(d(e))));\n";
    add("src/heavy.ts", heavy);
    budget_ = std::chrono::milliseconds(1);
    const json stopped = error({{"query", "(call_expression (arguments (call_expression) @inner)) @outer"}});
    // The reason is a fixed text. It says 5 s although the budget here is 1 ms.
    EXPECT_EQ(stopped, json::parse(R"({"kind":"query_timeout","reason":"astQuery stopped after 5 s; narrow the scope or the query"})"));
    budget_ = kQueryBudget;
    // The full budget is back, so the raised flag is what ends this query. Cancelling reports the
    // same kind as running out of time.
    cancel_.raise();
    EXPECT_EQ(error({{"query", kFunctions}})["kind"], "query_timeout");
}

}  // namespace
}  // namespace corv::lsp::ast_query
