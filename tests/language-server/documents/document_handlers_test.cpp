// The document notifications end to end below the transport: what each
// sends, in order, for the editor sessions users have.
#include <gtest/gtest.h>

#include <mutex>

#include <nlohmann/json.hpp>

#include "language-server/src/documents/document_handlers.h"

namespace corv::lsp::documents {
namespace {

using nlohmann::json;

struct Sent {
    std::string method;
    json params;
};

// Drives DocumentHandlers with the JSON an editor would send and records what the send callback
// receives. Tests alternate between notifications and take(), so each batch holds what was sent
// since the previous one.
class DocumentSession : public ::testing::Test {
protected:
    std::vector<Sent> take() {
        // Draining comes first so that pending publications are in the batch. It also has to
        // happen before the lock: the send callback takes the same non-recursive mutex and would
        // block on it.
        handlers_.drain_publications();
        std::lock_guard lock(mutex_);
        return std::exchange(sent_, {});
    }
    // The methods sent, with each documentChanged's duration checked and dropped.
    std::vector<std::string> methods(std::vector<Sent>& sent) {
        std::vector<std::string> names;
        for (Sent& s : sent) {
            names.push_back(s.method);
            if (s.method == "corvane/documentChanged") {
                EXPECT_TRUE(s.params["parse_duration_ms"].is_number());
                // The duration differs from run to run. Tests that compare whole params must
                // therefore call methods() first.
                s.params.erase("parse_duration_ms");
            }
        }
        return names;
    }
    const Sent& find(const std::vector<Sent>& sent, std::string_view method) {
        for (const Sent& s : sent) {
            if (s.method == method) return s;
        }
        ADD_FAILURE() << "no " << method;
        // Static, so the returned reference outlives the call. ADD_FAILURE does not end the test,
        // and the caller goes on with this empty message.
        static const Sent none;
        return none;
    }
    // The languageId is "typescript" whatever the URI, which lets the language tests show that the
    // extension decides.
    void open(const std::string& uri, std::string text, int version = 1) {
        handlers_.did_open({{"textDocument", {{"uri", uri}, {"languageId", "typescript"}, {"version", version},
                                              {"text", std::move(text)}}}});
    }
    void change(const std::string& uri, int version, json changes) {
        handlers_.did_change({{"textDocument", {{"uri", uri}, {"version", version}}}, {"contentChanges", changes}});
    }
    static json ranged(int l0, int c0, int l1, int c1, std::string text) {
        return {{"range", {{"start", {{"line", l0}, {"character", c0}}}, {"end", {{"line", l1}, {"character", c1}}}}},
                {"text", std::move(text)}};
    }

    backend::Backend backend_{std::filesystem::path("/w")};
    std::mutex mutex_;
    std::vector<Sent> sent_;
    // Declared last because its callback uses mutex_ and sent_: they are constructed before it and
    // destroyed after it.
    DocumentHandlers handlers_{backend_, [this](std::string_view method, std::string params) {
                                   std::lock_guard lock(mutex_);
                                   sent_.push_back({std::string(method), json::parse(params)});
                               }};
};

TEST_F(DocumentSession, FollowsOpenChangeSaveAndClose) {
    const std::string uri = "file:///w/x.ts";
    open(uri, "function foo() {}\n");
    auto sent = take();
    EXPECT_EQ(methods(sent), (std::vector<std::string>{"corvane/documentChanged", "corvane/symbolChanged",
                                                       "textDocument/publishDiagnostics"}));
    EXPECT_EQ(sent[0].params, json::parse(R"({"uri":"file:///w/x.ts","lang":"typescript","version":1,
        "has_error":false,"root_kind":"program"})"));
    EXPECT_EQ(sent[1].params, json::parse(R"({"uri":"file:///w/x.ts","version":1,"changes":[
        {"id":"x.ts::foo","kind":"added","to":{"byte_range":[0,17],"line":0}}]})"));
    EXPECT_EQ(sent[2].params, json::parse(R"({"uri":"file:///w/x.ts","diagnostics":[]})"));

    // A blank line above foo shifts it from [0,17] to [1,18] without changing its text, so no
    // symbolChanged goes out.
    change(uri, 2, json::array({ranged(0, 0, 0, 0, "\n")}));
    sent = take();
    EXPECT_EQ(methods(sent), (std::vector<std::string>{"corvane/documentChanged", "textDocument/publishDiagnostics"}));
    EXPECT_EQ(sent[0].params["version"], 2);

    // Replaces "foo" by "bar" in place. The new name takes over the byte range of the old one,
    // which is reported as one rewritten entry instead of a removal and an addition.
    change(uri, 3, json::array({ranged(1, 9, 1, 12, "bar")}));
    sent = take();
    EXPECT_EQ(find(sent, "corvane/symbolChanged").params["changes"], json::parse(R"([{"id":"x.ts::bar",
        "kind":"rewritten","from":{"byte_range":[1,18],"line":0},"to":{"byte_range":[1,18],"line":1}}])"));

    change(uri, 4, json::array({ranged(1, 0, 2, 0, "")}));
    sent = take();
    EXPECT_EQ(find(sent, "corvane/symbolChanged").params["changes"],
              json::parse(R"([{"id":"x.ts::bar","kind":"removed","from":{"byte_range":[1,18],"line":0}}])"));

    // The saved text replaces the live one and is parsed again. The notification carries no
    // version, so both messages report -1.
    handlers_.did_save({{"textDocument", {{"uri", uri}}}, {"text", "class K {}\n"}});
    sent = take();
    EXPECT_EQ(methods(sent), (std::vector<std::string>{"corvane/documentChanged", "corvane/symbolChanged",
                                                       "textDocument/publishDiagnostics"}));
    EXPECT_EQ(sent[0].params["version"], -1);
    EXPECT_EQ(sent[1].params["version"], -1);

    // Without a text there is nothing to parse, and the diagnostics alone are published again.
    handlers_.did_save({{"textDocument", {{"uri", uri}}}});
    sent = take();
    EXPECT_EQ(methods(sent), (std::vector<std::string>{"textDocument/publishDiagnostics"}));

    // Closing publishes an empty list, which clears what the editor shows, and drops the parse,
    // text and published entry.
    handlers_.did_close({{"textDocument", {{"uri", uri}}}});
    sent = take();
    ASSERT_EQ(methods(sent), (std::vector<std::string>{"textDocument/publishDiagnostics"}));
    EXPECT_EQ(sent[0].params, json::parse(R"({"uri":"file:///w/x.ts","diagnostics":[]})"));
    EXPECT_EQ(backend_.documents.live_ast.find(uri), nullptr);
    EXPECT_TRUE((*backend_.documents.document_texts.read())->empty());
    EXPECT_TRUE((*backend_.documents.published_diagnostics.read())->empty());

    // K was already known before the close. It counts as added again because the close also
    // dropped the declarations it would be compared with.
    open(uri, "class K {}\n");
    sent = take();
    EXPECT_EQ(find(sent, "corvane/symbolChanged").params["changes"][0]["kind"], "added");
}

TEST_F(DocumentSession, AppliesAMixedChangeArrayInOrder) {
    const std::string uri = "file:///w/x.ts";
    open(uri, "");
    take();
    // The ranged insert lands in front of the text the first change set. "function b() {}" is 15
    // bytes and its newline one, so a starts at byte 16. Both are reported against the empty
    // document, in source order.
    change(uri, 2, json::array({{{"text", "function a() {}\n"}}, ranged(0, 0, 0, 0, "function b() {}\n")}));
    auto sent = take();
    EXPECT_EQ(find(sent, "corvane/symbolChanged").params["changes"], json::parse(R"([
        {"id":"x.ts::b","kind":"added","to":{"byte_range":[0,15],"line":0}},
        {"id":"x.ts::a","kind":"added","to":{"byte_range":[16,31],"line":1}}])"));
}

TEST_F(DocumentSession, CountsPositionsInUtf16Units) {
    const std::string uri = "file:///w/u.ts";
    open(uri, "/*\xF0\x9F\x98\x80*/\nfunction f() {}\n");
    take();
    change(uri, 2, json::array({ranged(0, 6, 0, 6, " function g() {}")}));
    auto sent = take();
    EXPECT_EQ(find(sent, "corvane/symbolChanged").params["changes"],
              json::parse(R"([{"id":"u.ts::g","kind":"added","to":{"byte_range":[9,24],"line":0}}])"));
}

TEST_F(DocumentSession, NamesDeclarationsByTheDecodedRelativePath) {
    open("file:///w/My%20Dir/y.ts", "function h() {}");
    open("file:///elsewhere/z.ts", "function q() {}");
    auto sent = take();
    std::vector<std::string> ids;
    for (const Sent& s : sent) {
        if (s.method == "corvane/symbolChanged") ids.push_back(s.params["changes"][0]["id"]);
    }
    // The first path is relative to the root /w with %20 decoded. The second lies outside the root
    // and falls back to its file name.
    EXPECT_EQ(ids, (std::vector<std::string>{"My Dir/y.ts::h", "z.ts::q"}));
}

TEST_F(DocumentSession, ChoosesTheLanguageFromTheExtension) {
    const std::pair<const char*, const char*> rows[] = {
        {"file:///w/App.TSX", "tsx"}, {"file:///w/x.mjs", "javascript"}, {"file:///w/w.js", "javascript"},
        {"file:///w/.ts", nullptr},   {"file:///w/p.py", nullptr},
    };
    for (const auto& [uri, language] : rows) {
        open(uri, "let a = 1;\n");
        auto sent = take();
        if (language) {
            EXPECT_EQ(find(sent, "corvane/documentChanged").params["lang"], language) << uri;
        } else {
            // A document without a supported language gets no parse messages, yet its diagnostics
            // are still published. The name ".ts" counts as having no extension.
            EXPECT_EQ(methods(sent), (std::vector<std::string>{"textDocument/publishDiagnostics"})) << uri;
        }
    }
    // Text with syntax errors is still parsed and announced, with has_error set.
    open("file:///w/e.ts", "function (");
    auto sent = take();
    EXPECT_EQ(find(sent, "corvane/documentChanged").params["has_error"], true);
}

TEST_F(DocumentSession, RejectsAChangeThatCannotBeAppliedAndRecovers) {
    const std::string uri = "file:///w/x.ts";
    open(uri, "function a() {}\n");
    take();
    // The first change of this array would apply on its own, but the second points past the text.
    // Neither may leave a trace, in the live parse or in the stored text.
    change(uri, 2, json::array({ranged(0, 0, 0, 1, ""), ranged(7, 0, 7, 0, "x")}));
    change(uri, 3, json::array({ranged(0, 5, 0, 2, "x")}));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(backend_.documents.live_ast.find(uri)->parsed.source, "function a() {}\n");
    EXPECT_EQ((*backend_.documents.document_texts.read())->at(uri), "function a() {}\n");

    // Resolved against the last accepted text, in which characters 9 to 10 are the "a". The
    // rejected versions 2 and 3 do not stand in the way.
    change(uri, 4, json::array({ranged(0, 9, 0, 10, "z")}));
    auto sent = take();
    EXPECT_EQ(find(sent, "corvane/documentChanged").params["version"], 4);
    EXPECT_EQ(backend_.documents.live_ast.find(uri)->parsed.source, "function z() {}\n");

    // A change to a document that was not opened and an empty change array both send nothing, not
    // even diagnostics.
    change("file:///w/never.ts", 1, json::array({ranged(0, 0, 0, 0, "x")}));
    change(uri, 5, json::array());
    EXPECT_TRUE(take().empty());
}

TEST_F(DocumentSession, ShutdownForgetsLiveParsesAndTables) {
    open("file:///w/x.ts", "function a() {}\n");
    take();
    // Clears the parses and symbol tables but keeps the document texts.
    forget_live_state(backend_.documents);
    EXPECT_EQ(backend_.documents.live_ast.find("file:///w/x.ts"), nullptr);
    EXPECT_TRUE((*backend_.documents.symbol_tables.read())->empty());
    EXPECT_FALSE((*backend_.documents.document_texts.read())->empty());
}

}  // namespace
}  // namespace corv::lsp::documents
