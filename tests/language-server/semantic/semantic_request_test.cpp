// The semantic request: scopes (exact case), the kinds filter, repeats
// across files, paging of the dispatch edges with the other lists on the
// first chunk only, and the per-snapshot cache of the gathered lists.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "language-server/src/protocol/page_cursor.h"
#include "language-server/src/semantic/semantic_request.h"

namespace corv::lsp::semantic {
namespace {

using nlohmann::json;
constexpr std::string_view kIdentity = "corvane-lsp:semantic";

// Builds a project of two files, one idiom tag and the given number of dispatch edges. Edge lines
// run from 1, so the edge at offset n has from_line n + 1, which lets the paging test read a
// chunk's start from its first edge. The pointer is to a mutable snapshot because one test changes
// it after a request.
std::shared_ptr<snapshot::Snapshot> project(std::uint32_t edges) {
    auto snapshot = std::make_shared<snapshot::Snapshot>();
    for (const char* path : {"src/a.ts", "src/b.ts"}) {
        snapshot::FileAnalysis file;
        file.path = path;
        snapshot->files.push_back(std::move(file));
    }
    snapshot::SemanticFacts facts;
    // Each edge runs from a.ts into b.ts, so both files report it.
    for (std::uint32_t line = 1; line <= edges; ++line) {
        facts.dispatch_edges.push_back({"src/a.ts", line, snapshot::DispatchKind::CaseStatement, "handle", "src/b.ts"});
    }
    snapshot::IdiomTag tag;
    tag.name = "singleton";
    // The tag is stored under a "file::symbol" key, and the answer gives back that whole key as
    // its symbol.
    facts.idiom_tags["src/a.ts::store"] = {tag};
    snapshot->semantic_facts = std::move(facts);
    return snapshot;
}

class Semantic : public ::testing::Test {
protected:
    // Each call in one test shares cache_ and cancel_, so an earlier request can affect a later
    // one. GoogleTest builds a new fixture for each test, so nothing carries over between tests.
    Result<json, jsonrpc::ResponseError> call(const std::shared_ptr<snapshot::Snapshot>& snapshot, json params,
                                              std::uint64_t page_size = 50) {
        for (const char* member : {"target", "kinds", "project", "cursor", "chunk_size"}) {
            // Members a test leaves out are sent as null, so the query sees all five in each
            // request.
            if (!params.contains(member)) params[member] = nullptr;
        }
        return run_semantic_query(snapshot, params, page_size, kIdentity, cache_, cancel_);
    }
    // A refused request is recorded as a non-fatal failure with its message and yields a null
    // json, so the test runs on.
    json ok(const std::shared_ptr<snapshot::Snapshot>& snapshot, json params, std::uint64_t page_size = 50) {
        auto answer = call(snapshot, std::move(params), page_size);
        EXPECT_TRUE(answer) << (answer ? "" : answer.error().message);
        return answer ? *answer : json();
    }

    ProjectFactsCache cache_;
    concurrency::CancelFlag cancel_;
};

TEST_F(Semantic, ScopeErrorsAndTheSymbolScope) {
    const auto snapshot = project(1);
    const std::pair<json, std::string> refused[] = {
        {{{"scope", "File"}}, "corvane/semantic unknown scope: `File` (use file|symbol|project)"},
        {{{"scope", "file"}}, "corvane/semantic scope=file requires a target file path"},
        {{{"scope", "project"}, {"cursor", "!!"}}, "corvane/semantic cursor decode failed: cursor token is not valid base64"},
    };
    for (const auto& [params, message] : refused) {
        auto answer = call(snapshot, params);
        ASSERT_FALSE(answer) << params;
        // -32602 is the JSON-RPC code for invalid params. The message is compared by its start
        // only, which leaves room for decoder detail after the base64 text.
        EXPECT_EQ(answer.error().code, -32602);
        EXPECT_TRUE(answer.error().message.starts_with(message)) << answer.error().message;
        EXPECT_FALSE(answer.error().data);
    }
    // The symbol scope answers with a status instead of an error. Its total_chunks is 0, while an
    // empty project still reports one chunk.
    const json symbol = ok(snapshot, {{"scope", "symbol"}});
    EXPECT_EQ(symbol["status"], "symbol_scope_unimplemented");
    EXPECT_EQ(symbol["pagination"], json::parse(R"({"chunk":0,"total_chunks":0})"));
    // Without a target in the request the member is left out of the answer, not sent as null.
    EXPECT_FALSE(symbol.contains("target"));
    EXPECT_EQ(ok(snapshot, {{"scope", "symbol"}, {"target", "src/a.ts::x"}})["target"], "src/a.ts::x");
}

TEST_F(Semantic, FileScopeListsSevenKindsAndFilters) {
    const auto snapshot = project(2);
    // File scope accepts this cursor and still answers chunk 0 of 1; only project scope is shown
    // refusing a bad one.
    const json file = ok(snapshot, {{"scope", "file"}, {"target", "src/a.ts"}, {"cursor", "ignored"}});
    EXPECT_EQ(file["pagination"], json::parse(R"({"chunk":0,"total_chunks":1})"));
    EXPECT_EQ(file["target"], "src/a.ts");
    EXPECT_EQ(file["data"].size(), kSemanticKinds.size());
    EXPECT_EQ(file["data"]["dispatch_edges"].size(), 2u);
    EXPECT_EQ(file["data"]["dispatch_edges"][0],
              json::parse(R"({"authority":"corvane_derived","dispatch_kind":"case_statement","from_file":"src/a.ts",
                              "from_line":1,"handler_file":"src/b.ts","handler_symbol":"handle"})"));
    EXPECT_EQ(file["data"]["idiom_tags"][0]["symbol"], "src/a.ts::store");

    // An unknown kind such as "nope" is passed over without an error. A kind that was not asked
    // for stays in the data as an empty array, so clients find the same members either way.
    const json only = ok(snapshot, {{"scope", "file"}, {"target", "src/a.ts"}, {"kinds", {"idiom_tags", "nope"}}});
    EXPECT_EQ(only["data"]["dispatch_edges"], json::array());
    EXPECT_EQ(only["data"]["idiom_tags"].size(), 1u);
    EXPECT_EQ(ok(snapshot, {{"scope", "file"}, {"target", "src/a.ts"}, {"kinds", json::array()}}), file)
        << "an empty kinds list means all";
}

TEST_F(Semantic, ProjectPagesEdgesOnceAcrossFiles) {
    const auto snapshot = project(120);
    // Project scope accepts a target but does not echo it. 120 edges at 50 a page give chunks of
    // 50, 50 and 20; counting both files' reports would give 240 edges and 5 chunks.
    const json first = ok(snapshot, {{"scope", "project"}, {"target", "src/a.ts"}});
    EXPECT_FALSE(first.contains("target"));
    EXPECT_EQ(first["data"]["dispatch_edges"].size(), 50u);
    EXPECT_EQ(first["data"]["idiom_tags"].size(), 1u);
    EXPECT_EQ(first["pagination"]["total_chunks"], 3) << "120 distinct edges, though both files report each";
    const std::string cursor = first["pagination"]["next_cursor"];

    const json second = ok(snapshot, {{"scope", "project"}, {"cursor", cursor}});
    EXPECT_EQ(second["pagination"]["chunk"], 1);
    EXPECT_EQ(second["data"]["dispatch_edges"][0]["from_line"], 51);
    EXPECT_EQ(second["data"]["idiom_tags"], json::array());
    const json last = ok(snapshot, {{"scope", "project"}, {"cursor", second["pagination"]["next_cursor"]}});
    EXPECT_EQ(last["data"]["dispatch_edges"].size(), 20u);
    // The missing next_cursor is what tells a client that the list has ended.
    EXPECT_FALSE(last["pagination"].contains("next_cursor"));

    // An offset inside the first chunk still carries the other lists.
    const std::string early = protocol::encode_cursor_token({std::string(kIdentity), 10, std::string(kProjectBucket)});
    // Offset 10 with a page of 50 falls in chunk 0 (10 / 50), so the tag is sent although the
    // offset is not zero.
    EXPECT_EQ(ok(snapshot, {{"scope", "project"}, {"cursor", early}})["data"]["idiom_tags"].size(), 1u);
    // A page size of 0 counts as 1, so 120 edges make 120 chunks.
    const json bounded = ok(snapshot, {{"scope", "project"}}, 0);
    EXPECT_EQ(bounded["pagination"]["total_chunks"], 120);
    EXPECT_EQ(ok(project(0), {{"scope", "project"}})["pagination"], json::parse(R"({"chunk":0,"total_chunks":1})"));
}

TEST_F(Semantic, ProjectListsAreKeptPerSnapshotAndKinds) {
    auto snapshot = project(3);
    const json before = ok(snapshot, {{"scope", "project"}});
    // Same snapshot object: the kept lists answer, even though it changed.
    snapshot->semantic_facts->dispatch_edges.clear();
    EXPECT_EQ(ok(snapshot, {{"scope", "project"}}), before);
    // Another kinds filter has its own cache entry, so this request gathers anew and sees the
    // emptied edges.
    EXPECT_EQ(ok(snapshot, {{"scope", "project"}, {"kinds", {"dispatch_edges"}}})["data"]["dispatch_edges"], json::array());
    // A reloaded snapshot is another object.
    EXPECT_EQ(ok(project(1), {{"scope", "project"}})["data"]["dispatch_edges"].size(), 1u);
}

TEST_F(Semantic, ACancelledGatheringIsNotKept) {
    const auto snapshot = project(3);
    // The flag is up before the request starts. The call still succeeds, but its lists may be
    // incomplete, and keeping them would serve that gap to later requests for the same snapshot.
    cancel_.raise();
    EXPECT_TRUE(call(snapshot, {{"scope", "project"}}));
    // The lookup uses the key the request had: the same snapshot pointer, the same identity, and
    // the kinds that a null filter stands for.
    EXPECT_EQ(cache_.find(snapshot, kIdentity, wanted_semantic_kinds(nullptr)), nullptr);
}

}  // namespace
}  // namespace corv::lsp::semantic
