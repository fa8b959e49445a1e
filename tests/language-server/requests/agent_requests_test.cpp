// The agents' requests through the gateway on a scanned fixture without git:
// src/a.ts imports ./b and ./c and exports zebra and outer; src/b.ts
// imports zebra from ./a. "zebra" occurs four times in two files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "artifacts/context_pack_cursor.h"
#include "artifacts/context_pack_paging.h"
#include "common/hash/base64.h"
#include "language-server/src/backend/gateway.h"
#include "language-server/src/protocol/snapshot_identity.h"
#include "language-server/src/requests/agent_requests.h"
#include "language-server/src/snapshot/slot_load.h"
#include "tests/support/cli_runner.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::lsp::requests {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::string_view kA =
    "import { b } from './b';\n"
    "import { c } from './c';\n"
    "export const zebra = b + c;\n"
    "export function outer() {\n"
    "  return zebra;\n"
    "}\n";
constexpr std::string_view kB =
    "import { zebra } from './a';\n"
    "export const b = 2;\n"
    "export function twice() { return zebra; }\n";
// A leaf: it imports nothing, and src/a.ts is the one file that imports it, which makes it the
// plain case for the consumers layer.
constexpr std::string_view kC = "export const c = 1;\n";

// A refusal in a form that is easy to compare. data is a null json value when the error carried
// none, so tests can tell no data from an object.
struct Failure {
    std::int64_t code;
    std::string message;
    json data;
};

// The scanned project and its cache are made once and shared by the tests, while GoogleTest builds
// a new fixture object, and so a new backend and gateway, for each test. Changes to loaded state
// therefore end with the test, but changes to files under dir_ stay for the tests that run later.
class AgentRequests : public ::testing::Test {
protected:
    // Runs the real command-line scan, since the requests answer from a stored snapshot. The cache
    // directory is passed to the child process as CORV_CACHE_DIR, and SetUp must name the same one
    // to find the result.
    static void SetUpTestSuite() {
        cache_ = new corv::testing::TempDir;
        dir_ = new corv::testing::TempDir;
        dir_->write("src/a.ts", std::string(kA));
        dir_->write("src/b.ts", std::string(kB));
        dir_->write("src/c.ts", std::string(kC));
        const auto scanned = corv::testing::run_cli(
            {.args = {"scan", dir_->path().string()}, .env = {{"CORV_CACHE_DIR", cache_->path().string()}}});
        ASSERT_EQ(scanned.status, 0) << scanned.stderr_text;
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete cache_;
    }
    // Order matters here: the project root is set and the snapshot loaded before the handlers are
    // plugged in. The variable env lives to the end of this method, so whatever depends on
    // CORV_CACHE_DIR has to happen in here.
    void SetUp() override {
        corv::testing::ScopedEnv env("CORV_CACHE_DIR", cache_->path().string());
        **backend_.root.write() = root();
        ASSERT_TRUE(snapshot_state::load_snapshot_into_slot(*backend_.snapshot, root()));
        plug_agent_requests(gateway_, backend_);
    }
    static fs::path root() { return dir_->path(); }
    // What the loaded snapshot's page cursors carry.
    std::string page_id() {
        // Worked out from the loaded metadata instead of written as a constant, so tokens built by
        // hand in the tests match the snapshot of this run.
        return protocol::page_identity(snapshot_state::current_snapshot(*backend_.snapshot)->metadata);
    }

    // Looks the method up in the server's own list and returns a reference into that list. An
    // unknown name throws, so a typing slip in a test ends it at once and can't pass for a refusal
    // by the handler.
    const protocol::CustomMethod& method(std::string_view name) {
        for (const auto& m : protocol::custom_methods()) {
            if (m.name == name) return m;
        }
        throw std::logic_error("no such method");
    }
    // Expects an answer. A refusal is recorded as a non-fatal failure with its message and yields
    // a null json value, so the checks that follow in the test may fail too.
    json ok(std::string_view name, const json& params) {
        auto answer = send(name, params);
        if (!answer) ADD_FAILURE() << name << ": " << answer.error().message;
        return answer ? json::parse(*answer) : json();
    }
    // The reverse of ok(): an answer is the failure here. It then returns an empty Failure with
    // code 0, which matches none of the expected codes.
    Failure fails(std::string_view name, const json& params) {
        auto answer = send(name, params);
        if (answer) {
            ADD_FAILURE() << name << " answered " << *answer;
            return {};
        }
        const auto& error = answer.error();
        return {error.code, error.message, error.data ? json::parse(*error.data) : json()};
    }
    // The common path of ok() and fails(). The params travel as dumped text, so a request goes
    // through the decoding a client's message would meet, not around it.
    Result<std::string, jsonrpc::ResponseError> send(std::string_view name, const json& params) {
        const jsonrpc::Request request{jsonrpc::Id{jsonrpc::IdKind::number, "1", ""}, std::string(name),
                                       jsonrpc::Params{false, false, params.dump()}};
        return gateway_.handle(method(name), request, cancel_);
    }

    // Static because SetUpTestSuite is static and runs before a fixture object exists. They are
    // raw pointers so that the directories are removed in TearDownTestSuite and not at program
    // exit.
    static corv::testing::TempDir* cache_;
    static corv::testing::TempDir* dir_;
    backend::Backend backend_{std::nullopt};
    // Built from backend_, so it must stay declared after it: members are constructed in order of
    // declaration and destroyed in reverse.
    backend::Gateway gateway_{backend_};
    concurrency::CancelFlag cancel_;
};

corv::testing::TempDir* AgentRequests::cache_ = nullptr;
corv::testing::TempDir* AgentRequests::dir_ = nullptr;

// Keeps the order of the rows, so comparing the result with a list checks order as well as
// content. An empty array gives an empty vector.
std::vector<std::string> paths_of(const json& rows) {
    std::vector<std::string> paths;
    for (const auto& row : rows) paths.push_back(row["path"]);
    return paths;
}

// The answer is -32602, JSON-RPC's code for invalid params, with data that names the target. The
// second request has two faults, as "!!" isn't base64 either. Were the handler to decode the
// cursor first, a cursor message would show up here.
TEST_F(AgentRequests, SliceTargetAndRefusals) {
    auto failure = fails("corvane/slice", {{"target", "nope.ts"}});
    EXPECT_EQ(failure.code, -32602);
    EXPECT_EQ(failure.message, "target not present in snapshot: nope.ts");
    EXPECT_EQ(failure.data, json({{"target", "nope.ts"}}));
    // The target is looked up before the cursor.
    failure = fails("corvane/slice", {{"target", "nope.ts"}, {"cursor", "!!"}});
    EXPECT_EQ(failure.message, "target not present in snapshot: nope.ts");
}

// src/a.ts has two dependencies, so a chunk size of 1 gives two chunks, and the cursor from the
// first must lead to the second.
TEST_F(AgentRequests, SlicePagesEachLayerBehindItsCursor) {
    const json first = ok("corvane/slice", {{"target", "src/a.ts"}, {"chunk_size", 1}});
    EXPECT_EQ(paths_of(first["core"]), std::vector<std::string>{"src/a.ts"});
    EXPECT_EQ(first["deps"]["data"].size(), 1u);
    EXPECT_EQ(first["deps"]["chunk"], 0);
    EXPECT_EQ(first["deps"]["total_chunks"], 2);
    const std::string cursor = first["deps"]["next_cursor"];
    // The token is plain JSON under base64url. It ties a position to the page identity and to the
    // name of one list, which is what the refusals in CursorRefusals are checked against.
    EXPECT_EQ(json::parse(*hash::base64url_decode(cursor)),
              json({{"s", page_id()}, {"o", 1}, {"k", "corvane/slice.deps"}}));
    // Consumers weren't asked for, yet the layer is present: an empty list still counts as one
    // chunk, with a null cursor.
    EXPECT_EQ(first["consumers"], json({{"chunk", 0}, {"data", json::array()}, {"next_cursor", nullptr},
                                        {"total_chunks", 1}}));
    const json& identity = first["identity"];
    EXPECT_EQ(identity.size(), 8u);
    EXPECT_TRUE(identity["requested_project"].is_null());
    EXPECT_EQ(identity["snapshot_id"], "corvane-lsp:semantic");
    // This is 3 though the answer shows two rows, src/a.ts and one dependency, so the total
    // doesn't shrink with the page.
    EXPECT_EQ(first["total_files"], 3);

    const json second = ok("corvane/slice", {{"target", "src/a.ts"}, {"chunk_size", 1}, {"cursor", cursor}});
    EXPECT_EQ(second["deps"]["chunk"], 1);
    EXPECT_TRUE(second["deps"]["next_cursor"].is_null());
    // Compares the pages with each other and not with fixed names, so the test holds whichever of
    // src/b.ts and src/c.ts comes first.
    EXPECT_NE(paths_of(first["deps"]["data"]), paths_of(second["deps"]["data"]));

    const json none = ok("corvane/slice", {{"target", "src/a.ts"}, {"depth", 0}});
    EXPECT_TRUE(none["deps"]["data"].empty());
    // src/b.ts reaches src/c.ts through src/a.ts but isn't listed: with no depth given, the direct
    // importer alone is expected.
    const json consumers = ok("corvane/slice", {{"target", "src/c.ts"}, {"consumers", true}});
    EXPECT_EQ(paths_of(consumers["consumers"]["data"]), std::vector<std::string>{"src/a.ts"});
}

// Builds a token from arbitrary state, which lets tests forge cursors that the server wouldn't
// issue. The json type dumps members sorted by name, so the order they are written in has no
// effect.
std::string token_of(const json& state) { return hash::base64url_encode(state.dump()); }

// The params are kept without the cursor, which the loop adds. name serves only to label a failing
// row.
struct CursorCase {
    const char* name;
    std::string method;
    json params;
    std::string cursor;
    std::string message;
};

// Checks what a refused cursor says at each stage: base64, then JSON, then the list name and the
// snapshot it belongs to.
TEST_F(AgentRequests, CursorRefusals) {
    const json slice_state{{"s", page_id()}, {"o", 1}, {"k", "corvane/slice.deps"}};
    const std::string slice_cursor = token_of(slice_state);
    // A token whose length the base64 cases rely on.
    const std::string fixed_cursor = token_of({{"s", "corvane-lsp:semantic"}, {"o", 1}, {"k", "corvane/slice.deps"}});
    // The fixed state dumps to 59 bytes: 19 groups of three and two bytes over, which is 79
    // characters unpadded. One "=" would make a correctly padded 80, so the first row shows that
    // padding as such is refused. In the second row "+", code 43, is valid in standard base64 but
    // not in the URL form. The two last rows carry the current page identity, so the list name is
    // their sole fault. find names five lists it would accept and diff names four.
    const std::vector<CursorCase> cases{
        {"padded", "corvane/slice", {{"target", "src/a.ts"}}, fixed_cursor + "=",
         "corvane/slice cursor decode failed: cursor token is not valid base64: Invalid padding"},
        {"plus", "corvane/slice", {{"target", "src/a.ts"}}, "+" + fixed_cursor.substr(1),
         "corvane/slice cursor decode failed: cursor token is not valid base64: Invalid symbol 43, offset 0."},
        {"other_label", "corvane/slice", {{"target", "src/a.ts"}},
         token_of({{"s", "other"}, {"o", 1}, {"k", "corvane/slice.deps"}}),
         "corvane/slice cursor decode failed: snapshot drifted: cursor was issued for other, current snapshot is " +
             page_id() + " — retry from offset 0"},
        {"slice_cursor_to_find", "corvane/find", {{"query", "zebra"}}, slice_cursor,
         "corvane/find cursor decode failed: cursor kind mismatch: token was issued by `corvane/slice.deps` but "
         "used with `corvane/find.symbol_matches|corvane/find.param_matches|corvane/find.semantic_matches|"
         "corvane/find.suppression_matches|corvane/find.cross_matches`"},
        {"slice_cursor_to_diff", "corvane/diff", {{"since", "epoch"}}, slice_cursor,
         "corvane/diff cursor decode failed: cursor kind mismatch: token was issued by `corvane/slice.deps` but "
         "used with `corvane/diff.edges_added|corvane/diff.edges_removed|corvane/diff.symbols_added|"
         "corvane/diff.symbols_removed`"},
    };
    for (const auto& row : cases) {
        json params = row.params;
        params["cursor"] = row.cursor;
        const Failure failure = fails(row.method, params);
        EXPECT_EQ(failure.code, -32602) << row.name;
        EXPECT_EQ(failure.message, row.message) << row.name;
        // Unlike a refused target, a refused cursor carries no data.
        EXPECT_TRUE(failure.data.is_null()) << row.name;
    }
    json missing_key = fails("corvane/slice", {{"target", "src/a.ts"},
                                               {"cursor", token_of({{"s", page_id()}, {"o", 1}})}})
                           .message;
    // The check stops before the column number, which can move with the length of page_id().
    EXPECT_TRUE(missing_key.get<std::string>().starts_with(
        "corvane/slice cursor decode failed: cursor token is not valid json: missing field `k` at line 1 column "))
        << missing_key;
}

// zebra occurs four times, and the total stays 4 while limits and slimming change what is listed.
// Only the file filter lowers it, to the 2 found in src/b.ts.
TEST_F(AgentRequests, FindLiteralRoad) {
    json found = ok("corvane/find", {{"query", "zebra"}, {"mode", "literal"}, {"limit", 1}});
    // A reference into found, which is assigned anew further down, so matches must not be read
    // after that point.
    const json& matches = found["literal_matches"];
    EXPECT_EQ(matches["total"], 4);
    EXPECT_EQ(matches["files_matched"], 2);
    EXPECT_EQ(matches["occurrences"].size(), 1u);
    EXPECT_EQ(matches["page"], json({{"offset", 0}, {"limit", 1}, {"returned", 1}, {"has_more", true}, {"next_offset", 1}}));
    EXPECT_EQ(found["total_matches"], 4);
    EXPECT_EQ(found["symbol_id_version"], "v1-string");
    EXPECT_TRUE(found["literal_fuzzy"].is_array());

    found = ok("corvane/find", {{"query", "zebra"}, {"mode", "LITERAL"}, {"limit", 0}});
    // A limit of 0 reports has_more false and leaves next_offset out, though four hits exist.
    // Otherwise a client following next_offset would ask for offset 0 for ever. The upper-case
    // mode shows that literal is matched without regard to case.
    EXPECT_EQ(found["literal_matches"]["page"], json({{"offset", 0}, {"limit", 0}, {"returned", 0}, {"has_more", false}}));
    // The blanks around the query are dropped for the search but kept in the echoed query.
    found = ok("corvane/find", {{"query", " zebra "}, {"mode", "literal"}});
    EXPECT_EQ(found["literal_matches"]["total"], 4);
    EXPECT_EQ(found["query"], " zebra ");
    // With count_only the list is emptied and marked slim, yet by_file still counts the hits, two
    // in each file.
    found = ok("corvane/find", {{"query", "zebra"}, {"mode", "literal"}, {"count_only", true}, {"group_by_file", true}});
    EXPECT_TRUE(found["literal_matches"]["occurrences"].empty());
    EXPECT_EQ(found["literal_matches"]["slim"], true);
    EXPECT_EQ(found["literal_matches"]["by_file"],
              json::parse(R"([{"file":"src/a.ts","count":2},{"file":"src/b.ts","count":2}])"));
    found = ok("corvane/find", {{"query", "zebra"}, {"mode", "literal"}, {"file", "src/b.ts"}});
    EXPECT_EQ(found["literal_matches"]["total"], 2);
}

// Without literal mode the answer has no literal_matches member at all, so clients can tell the
// two kinds of answer apart by its presence.
TEST_F(AgentRequests, FindOrdinaryRoad) {
    json found = ok("corvane/find", {{"query", "zebra"}, {"symbol_id", "src/a.ts::zebra"}});
    EXPECT_EQ(found["symbol_id"], "src/a.ts::zebra");
    EXPECT_EQ(found["symbol_matches"]["data"]["found"], true);
    EXPECT_FALSE(found.contains("literal_matches"));
    // The blank turns into "|" in the echoed query. In this mode the rows are expected in
    // cross_matches. The other four lists are still present, and each has its single chunk.
    found = ok("corvane/find", {{"query", "zebra outer"}, {"mode", "and"}});
    EXPECT_EQ(found["query"], "zebra|outer");
    for (const char* bucket : {"symbol_matches", "param_matches", "semantic_matches", "suppression_matches"}) {
        EXPECT_EQ(found[bucket]["total_chunks"], 1) << bucket;
    }
    EXPECT_FALSE(found["cross_matches"]["data"].empty());
}

TEST_F(AgentRequests, SymbolContext) {
    const json at_zebra = ok("corvane/symbolContext", {{"file", "src/a.ts"}, {"position", {{"line", 2}, {"character", 0}}}});
    EXPECT_EQ(at_zebra["symbol"], "zebra");
    EXPECT_EQ(at_zebra["exported"], true);
    EXPECT_EQ(at_zebra["internal"], false);
    EXPECT_EQ(at_zebra["range"], json::parse(R"({"start":{"line":2,"character":0},"end":{"line":2,"character":4294967295}})"));
    EXPECT_EQ(at_zebra["occurrences"]["total"], 4);
    EXPECT_EQ(at_zebra["occurrences"]["same_file_total"], 2);
    EXPECT_EQ(at_zebra["parent_context"], json({{"source", "unavailable"}}));
    EXPECT_TRUE(at_zebra.contains("body"));

    // "c/a.ts" is the tail of "src/a.ts" as text but not as a path. It must not match, and the
    // answer is an empty symbol, not an error.
    const json suffix = ok("corvane/symbolContext", {{"file", "c/a.ts"}, {"position", {{"line", 2}, {"character", 0}}}});
    EXPECT_EQ(suffix["symbol"], "");
    EXPECT_TRUE(suffix["exported"].is_null());
    EXPECT_FALSE(suffix.contains("range"));

    // Restricting the listed rows to one file leaves the total at 4. With a limit of 1 one row
    // comes back, and next_offset 1 points at the next.
    const json hover = ok("corvane/symbolContext", {{"file", "src/a.ts"}, {"position", {{"line", 2}, {"character", 0}}},
                                                   {"same_file_only", true}, {"occurrence_limit", 1}});
    EXPECT_EQ(hover["occurrences"]["total"], 4);
    EXPECT_EQ(hover["occurrences"]["returned"].size(), 1u);
    EXPECT_EQ(hover["occurrences"]["next_offset"], 1);

    const json followed = ok("corvane/symbolContext", {{"file", "src/b.ts"}, {"position", {{"line", 0}, {"character", 0}}},
                                                      {"symbol", "zebra"}});
    EXPECT_EQ(followed["defined_in"], "src/a.ts");
    EXPECT_EQ(followed["body"]["start_line"], 3);

    const std::string uri = "file://" + root().string() + "/src/a.ts";
    documents::reparse_live_document(backend_.documents.live_ast, uri, 1, kA);
    const json inside = ok("corvane/symbolContext", {{"file", "src/a.ts"}, {"position", {{"line", 4}, {"character", 2}}}});
    EXPECT_EQ(inside["parent_context"], json({{"name", "outer"}, {"source", "live_ast"}}));
}

// Three import edges at one row per chunk make three pages, so the first answer must have a
// cursor.
TEST_F(AgentRequests, DiffBaselines) {
    // The first "lastQuery" compares with nothing; its further pages compare
    // with the same nothing, and record nothing.
    const json first = ok("corvane/diff", {{"since", "lastQuery"}, {"chunk_size", 1}});
    ASSERT_FALSE(first["edges_added"]["next_cursor"].is_null());
    const json second = ok("corvane/diff", {{"since", "lastQuery"}, {"chunk_size", 1},
                                            {"cursor", first["edges_added"]["next_cursor"]}});
    EXPECT_EQ(second["edges_added"]["chunk"], 1);
    EXPECT_EQ(second["edges_added"]["data"].size(), 1u);
    // The first request recorded the snapshot as the new baseline, so the same marker now finds no
    // difference. Had the baseline moved only for a request with a cursor, or not at all, the
    // edges would be listed again.
    const json again = ok("corvane/diff", {{"since", "lastQuery"}});
    EXPECT_TRUE(again["edges_added"]["data"].empty());
    EXPECT_TRUE(again["files_added"].empty());

    // Against an empty baseline the whole project is new: three files, five symbols (zebra, outer,
    // b, twice, c) and three edges (a to b, a to c, b to a).
    const json epoch = ok("corvane/diff", {{"since", "epoch"}});
    EXPECT_EQ(epoch["status"], "ok");
    EXPECT_EQ(epoch["since_marker"], "snapshot:current");
    EXPECT_EQ(epoch["files_added"], json({"src/a.ts", "src/b.ts", "src/c.ts"}));
    EXPECT_EQ(epoch["symbols_added"]["data"].size(), 5u);
    EXPECT_EQ(epoch["edges_added"]["data"].size(), 3u);
    EXPECT_TRUE(epoch["files_removed"].empty());
    EXPECT_TRUE(epoch["files_changed"].empty());

    // The since_marker of the answer above can be sent back as a baseline.
    const json named = ok("corvane/diff", {{"since", "snapshot:current"}});
    EXPECT_EQ(named["status"], "ok");
    // Markers are matched exactly: another case, a trailing blank, a git revision or an unknown
    // snapshot name is turned down. That is an ordinary answer with its own status, so ok() is
    // right here and not fails().
    for (const char* since : {"HEAD~1", "Epoch", "snapshot:nope", "lastQuery "}) {
        const json rejected = ok("corvane/diff", {{"since", since}});
        EXPECT_EQ(rejected["status"], "unsupported_since") << since;
        EXPECT_FALSE(rejected.contains("since_marker"));
        EXPECT_EQ(rejected["hint"], "corvane/diff v1 supports `epoch`, `lastScan`, `lastQuery`, and cached "
                                    "`snapshot:*` markers. Git-rev diffing or unknown markers (`" +
                                        std::string(since) +
                                        "`) are staged for v2 — use `corv diff` from the CLI in the meantime.");
    }
}

// Clears what may be left on disk first, because the checks go from no atlas, through a built one,
// to a damaged one, and depend on that order.
TEST_F(AgentRequests, AtlasAndPackPages) {
    fs::remove_all(root() / ".corvane");
    const json missing = ok("corvane/contextAtlas", json::object());
    EXPECT_EQ(missing["status"], "missing");
    EXPECT_EQ(missing["next_action"], "corv auto");
    EXPECT_EQ(missing["message"].get<std::string>().size(), 126u);
    for (const char* member : {"atlas_dir", "manifest", "manifest_json", "recommended_start"}) {
        EXPECT_TRUE(missing[member].is_null()) << member;
    }

    json page = ok("corvane/contextPack", json::object());
    EXPECT_EQ(page["section"], 0);
    EXPECT_EQ(page["card"], "core");
    EXPECT_EQ(page["title"], "Core Map");
    EXPECT_EQ(page["total_sections"], 6);
    EXPECT_EQ(page["identity"]["snapshot_id"].get<std::string>().size(), 64u);
    std::vector<std::string> cards{page["card"]};
    const std::string first_cursor = page["next_cursor"];
    EXPECT_TRUE(first_cursor.starts_with("v1."));
    // Follows the cursors as a client would, from section 0 to section 5. The loop ends on a null
    // next_cursor, and the collected names show that no card is skipped or repeated.
    while (!page["next_cursor"].is_null()) {
        page = ok("corvane/contextPack", {{"cursor", page["next_cursor"]}});
        cards.push_back(page["card"]);
    }
    EXPECT_EQ(cards, (std::vector<std::string>{"core", "structural", "runtime", "memory", "verification", "risk"}));
    EXPECT_EQ(page["section"], 5);

    // The same request answered "missing" before. Only contextPack ran in between, so it is the
    // pack request that writes the atlas, while contextAtlas reports on it.
    const json ready = ok("corvane/contextAtlas", json::object());
    EXPECT_EQ(ready["status"], "ready");
    EXPECT_EQ(ready["cards"].size(), 6u);
    EXPECT_TRUE(ready["next_action"].is_null());

    // This token has the version prefix and the dots but nothing between them. Refusals by this
    // method carry data with a kind and the method name, which the slice cursor refusals don't.
    Failure failure = fails("corvane/contextPack", {{"cursor", "v1.."}});
    EXPECT_EQ(failure.code, -32602);
    EXPECT_EQ(failure.message, "cursor signature is invalid");
    EXPECT_EQ(failure.data, json({{"kind", "bad_request"}, {"method", "corvane/contextPack"}}));
    failure = fails("corvane/contextPack", {{"cards", {"core", "nope"}}});
    EXPECT_EQ(failure.message, "unknown vevazar adara card: nope");
    const json only_risk = ok("corvane/contextPack", {{"cards", {"risk"}}});
    EXPECT_EQ(only_risk["total_sections"], 1);
    EXPECT_TRUE(only_risk["next_cursor"].is_null());
    // This cursor worked in the loop above. After the later requests without a cursor it is out of
    // date, and the answer is -32010 with kind "gone" instead of an invalid-params error.
    failure = fails("corvane/contextPack", {{"cursor", first_cursor}});
    EXPECT_EQ(failure.code, -32010);
    EXPECT_EQ(failure.message, "vevazar adara changed; restart pagination without a cursor");
    EXPECT_EQ(failure.data["kind"], "gone");

    // A manifest that can't be parsed gets the same status as an absent one, and the message tells
    // them apart. The checks leave out the parser's own words in the middle. The damaged file
    // stays in the shared directory.
    dir_->write(".corvane/context-atlas/manifest.json", "{nope");
    const json broken = ok("corvane/contextAtlas", json::object());
    EXPECT_EQ(broken["status"], "missing");
    const std::string message = broken["message"];
    EXPECT_TRUE(message.starts_with("Atlas manifest exists but could not be parsed: json error: ")) << message;
    EXPECT_TRUE(message.ends_with(" . Re-run `corv auto` to refresh.")) << message;
}

TEST_F(AgentRequests, PackCursorChecksAndCardReads) {
    // Repeated cards aren't merged: core, core, runtime gives three sections, and the second is
    // core again under the same fingerprint.
    const json first = ok("corvane/contextPack", {{"cards", {"core", "core", "runtime"}}});
    EXPECT_EQ(first["total_sections"], 3);
    const json repeated = ok("corvane/contextPack", {{"cursor", first["next_cursor"]}});
    EXPECT_EQ(repeated["card"], "core");
    EXPECT_EQ(repeated["identity"]["snapshot_id"], first["identity"]["snapshot_id"]);

    // The project text in a cursor is compared with that of the request, so the temporary path is
    // resolved first. Through a symlink the rows would fail with the message of other_project.
    const std::string root_text = analyzer::pack_root_text(fs::canonical(root()));
    const std::string fingerprint = first["identity"]["snapshot_id"];
    const std::int64_t now = analyzer::unix_now_secs();
    // Makes a validly encoded cursor with chosen contents. Position 1 in the list core, runtime is
    // the runtime card, which the file swaps below rely on.
    const auto token = [&](std::string project, std::string print, std::int64_t expires) {
        return *analyzer::encode_pack_cursor({std::move(project), std::move(print), {"core", "runtime"}, 1, expires});
    };
    struct Row {
        const char* name;
        std::string cursor;
        std::int64_t code;
        std::string message;
    };
    // Several rows carry more than one fault to fix the order of the checks. other_project is also
    // expired and stale, yet the project is reported; expired_and_stale reports the expiry.
    // past_the_cards is otherwise valid and asks for position 3 in a list of one.
    const std::vector<Row> rows{
        {"expired", token(root_text, fingerprint, now - 5), -32010, "context pack cursor expired; restart pagination"},
        {"expired_and_stale", token(root_text, "0", now - 5), -32010, "context pack cursor expired; restart pagination"},
        {"other_project", token("/elsewhere", "0", now - 5), -32010, "cursor project no longer matches request project"},
        {"past_the_cards",
         *analyzer::encode_pack_cursor({root_text, fingerprint, {"core"}, 3, now + 60}), -32010,
         "cursor points past the available vevazar adara cards"},
    };
    for (const Row& row : rows) {
        const Failure failure = fails("corvane/contextPack", {{"cursor", row.cursor}});
        EXPECT_EQ(failure.code, row.code) << row.name;
        EXPECT_EQ(failure.message, row.message) << row.name;
    }

    // Cards changed under a running pagination.
    const fs::path atlas = root() / ".corvane/context-atlas";
    corv::testing::TempDir outside;
    const fs::path elsewhere = outside.write("card.md", "# elsewhere\n");
    // The old file has to go first, as create_symlink fails on an existing name. The fingerprint
    // in the cursor still passes after the swap, so the path check at reading time is what stops
    // the read.
    fs::remove(atlas / "02-runtime-map.md");
    fs::create_symlink(elsewhere, atlas / "02-runtime-map.md");
    // Valid for 60 seconds from the time taken above, and used for the remaining checks of this
    // test.
    const std::string to_runtime = token(root_text, fingerprint, now + 60);
    Failure failure = fails("corvane/contextPack", {{"cursor", to_runtime}});
    EXPECT_EQ(failure.code, -32004);
    EXPECT_EQ(failure.message, "vevazar adara card path escapes atlas directory");
    // Removes the link, not its target. Left in place, it would send the write below to the file
    // in outside.
    fs::remove(atlas / "02-runtime-map.md");
    // 8,388,609 bytes, one more than 8 MiB, so this is the smallest size to be refused.
    dir_->write(".corvane/context-atlas/02-runtime-map.md", std::string((8u << 20) + 1, 'x'));
    failure = fails("corvane/contextPack", {{"cursor", to_runtime}});
    EXPECT_EQ(failure.code, -32603);
    EXPECT_EQ(failure.message, "failed to read vevazar adara card 02-runtime-map.md: not a regular file of at most 8 MiB");
    EXPECT_EQ(failure.data, json({{"kind", "internal"}, {"method", "corvane/contextPack"}}));

    // An atlas directory that leads out of the project.
    fs::rename(atlas, outside.path() / "atlas");
    fs::create_directory_symlink(outside.path() / "atlas", atlas);
    // A linked atlas directory is treated as absent here, while contextPack refuses it with
    // -32004. Just the start of that message is checked.
    EXPECT_EQ(ok("corvane/contextAtlas", json::object())["status"], "missing");
    failure = fails("corvane/contextPack", {{"cursor", to_runtime}});
    EXPECT_EQ(failure.code, -32004);
    EXPECT_TRUE(failure.message.starts_with("vevazar adara ")) << failure.message;
    // Takes the link out of the shared project, since outside is deleted at the end of this test
    // and the link would lead nowhere.
    fs::remove(atlas);
}

}  // namespace
}  // namespace corv::lsp::requests
