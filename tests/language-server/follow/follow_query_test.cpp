// The follow request over a small snapshot: every scope word (exact case),
// the message answers, `limit` 0, paging under the one bucket key, and
// cursor refusals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "language-server/src/follow/follow_query.h"
#include "tests/support/temp_dir.h"

namespace corv::lsp::follow {
namespace {

using nlohmann::json;
// The identity that cursors are issued under and checked against; a cursor from a different one is
// refused as drifted.
constexpr std::string_view kIdentity = "corvane-lsp:semantic";

snapshot::FileAnalysis source(std::string path, std::vector<std::string> exports) {
    snapshot::FileAnalysis file;
    file.path = std::move(path);
    file.language = "ts";
    file.kind = "code";
    file.loc = 10;
    std::uint64_t line = 1;
    for (std::string& name : exports) {
        file.exports.push_back({.name = std::move(name), .kind = "function", .export_type = "named", .line = line++,
                                .params = {}, .symbol_id = {}});
    }
    return file;
}

// a.ts and b.ts import each other, which gives one cycle. The name "pick" is exported from two
// files, and nothing imports lib/data.ts.
class Follow : public ::testing::Test {
protected:
    Follow() {
        snapshot_.files = {source("src/a.ts", {"pick", "outer"}), source("src/b.ts", {"unused"}),
                           source("lib/data.ts", {"pick"})};
        snapshot_.edges = {{"src/a.ts", "src/b.ts", "import"}, {"src/b.ts", "src/a.ts", "import"}};
    }
    json run(json params, std::uint64_t page_size = 50) {
        // Members that a test leaves out are sent as null, while those it sets are kept.
        for (const char* member : {"limit", "cursor", "handler", "project", "chunk_size"}) {
            if (!params.contains(member)) params[member] = nullptr;
        }
        auto answer = run_follow_query(snapshot_, root_.path(), params, page_size, kIdentity);
        EXPECT_TRUE(answer) << (answer ? "" : answer.error().message);
        return answer ? *answer : json();
    }

    testing::TempDir root_;
    snapshot::Snapshot snapshot_;
};

// An unknown or unfinished scope is not an error. It gets the usual envelope with one empty chunk
// and a message in the summary. The match is case-sensitive, so "Dead" is refused although "dead"
// is supported.
TEST_F(Follow, ScopeWordsAreExact) {
    const std::string supported = "supported: cycles, dead, twins, hotspots, trace, commands, events, pipelines, all";
    const struct {
        std::string scope;
        std::string message;
    } cases[] = {
        {"Dead", "unknown scope `Dead` — " + supported},
        {"ALL", "unknown scope `ALL` — " + supported},
        {"", "unknown scope `` — " + supported},
        {"trace", "scope `trace` is not implemented in corvane-lsp yet — request the same data via `corv trace` for now"},
    };
    for (const auto& c : cases) {
        json expected = {{"scope", c.scope},
                         {"items", {{"chunk", 0}, {"data", json::array()}, {"next_cursor", nullptr}, {"total_chunks", 1}}},
                         {"summary", {{"count", 0}, {"message", c.message}, {"severity", "low"}}}};
        EXPECT_EQ(run({{"scope", c.scope}}), expected) << c.scope;
    }
}

// The cycles scope answers with counts in place of a list, so there is nothing to continue and the
// cursor is null.
TEST_F(Follow, CyclesIsOnePage) {
    const json answer = run({{"scope", "cycles"}});
    EXPECT_EQ(answer["items"]["data"]["total"], 1);
    EXPECT_EQ(answer["items"]["total_chunks"], 1);
    EXPECT_TRUE(answer["items"]["next_cursor"].is_null());
    EXPECT_EQ(answer["summary"], json::parse(R"({"count":1,"severity":"low"})"));
}

TEST_F(Follow, DeadFilesAreLabelledByPath) {
    const json answer = run({{"scope", "dead"}});
    const json& data = answer["items"]["data"];
    // Stops here when nothing is dead, since the sums and labels below would then prove little.
    ASSERT_GT(data["total"].get<int>(), 0) << answer;
    // Each dead export falls in exactly one confidence group, so the two groups must add up to the
    // total.
    EXPECT_EQ(data["high_confidence"].get<int>() + data["low_confidence"].get<int>(), data["total"].get<int>());
    EXPECT_EQ(answer["summary"]["count"], data["total"]);
    for (const json& label : data["top_files"]) {
        const std::string text = label.get<std::string>();
        EXPECT_TRUE(text.starts_with("src/") || text.starts_with("lib/")) << text;
        EXPECT_TRUE(text.ends_with(" dead)")) << text;
    }
}

// Limit 0 asks for the numbers alone. The totals must be taken before the lists are cut, or the
// summary would drop to 0 too.
TEST_F(Follow, LimitZeroKeepsCountsAndEmptiesLists) {
    const json dead = run({{"scope", "dead"}, {"limit", 0}});
    EXPECT_EQ(dead["items"]["data"]["top_files"], json::array());
    EXPECT_EQ(dead["items"]["total_chunks"], 1);
    EXPECT_GT(dead["summary"]["count"].get<int>(), 0);
    const json all = run({{"scope", "all"}, {"limit", 0}});
    // The cycles entry survives the limit because it is a single object of counts, not a row of a
    // list.
    EXPECT_EQ(all["items"]["data"]["items"], json::parse(R"([{"scope":"cycles","item":{"high_risk":1,"structural":0,"total":1}}])"))
        << all;
}

// With a page size of 1 the first page holds just the cycles entry. The totals still cover all
// scopes, since they describe the whole answer and not the page.
TEST_F(Follow, AllPagesUnderOneBucket) {
    const json first = run({{"scope", "all"}}, 1);
    EXPECT_EQ(first["items"]["data"]["items"][0]["scope"], "cycles");
    const json& totals = first["items"]["data"]["scope_totals"];
    EXPECT_EQ(totals["cycles"], 1);
    std::uint64_t sum = 0;
    for (const auto& total : totals) sum += total.get<std::uint64_t>();
    EXPECT_EQ(first["summary"]["count"], sum);

    const std::string cursor = first["items"]["next_cursor"].get<std::string>();
    // Decoding under the follow bucket succeeds whatever scope was asked, because the scope is not
    // part of the key.
    auto state = protocol::decode_page_cursor(cursor, kIdentity, kFollowBucket);
    ASSERT_TRUE(state);
    // One item has been delivered, so the next page starts at offset 1.
    EXPECT_EQ(state->o, 1u);
    // Any scope accepts it, and the scopes without a list ignore its offset.
    const json second = run({{"scope", "dead"}, {"cursor", cursor}}, 1);
    // Offset 1 divided by page size 1 is chunk 1.
    EXPECT_EQ(second["items"]["chunk"], 1);
    EXPECT_EQ(run({{"scope", "cycles"}, {"cursor", cursor}})["items"]["chunk"], 0);
}

// The scopes "trace" and "nope" would otherwise answer with a message, so an error for them shows
// that the cursor is checked first.
TEST_F(Follow, ForeignCursorsAreRefusedBeforeTheScope) {
    // Issued under the right identity, so only the bucket is wrong in the loop below.
    const std::string foreign = protocol::encode_cursor_token({std::string(kIdentity), 0, "corvane/slice.deps"});
    for (const char* scope : {"dead", "trace", "nope"}) {
        auto answer = run_follow_query(snapshot_, root_.path(), {{"scope", scope}, {"cursor", foreign}}, 50, kIdentity);
        ASSERT_FALSE(answer) << scope;
        EXPECT_EQ(answer.error().message,
                  "cursor kind mismatch: token was issued by `corvane/slice.deps` but used with `corvane/follow.items`");
    }
    // Here both identity and bucket are wrong, and the drift is what gets reported: identity is
    // compared before the bucket.
    auto drifted = run_follow_query(snapshot_, root_.path(), {{"scope", "dead"}, {"cursor", foreign}}, 50, "other");
    ASSERT_FALSE(drifted);
    EXPECT_TRUE(drifted.error().message.starts_with("snapshot drifted")) << drifted.error().message;
}

// Each band is tested on both sides of its edge: medium begins at 5 and high at 21.
TEST(FollowSeverity, Bands) {
    const std::pair<std::uint64_t, std::string_view> cases[] = {
        {0, "low"}, {4, "low"}, {5, "medium"}, {20, "medium"}, {21, "high"}};
    for (const auto& [count, band] : cases) EXPECT_EQ(severity_band(count), band) << count;
}

}  // namespace
}  // namespace corv::lsp::follow
