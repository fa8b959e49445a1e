// The request gateway's steps around a plugged analysis: readiness errors
// in step order, the snapshot identity, the page size, and the mapping of
// the analysis's value.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "language-server/src/backend/gateway.h"

namespace corv::lsp::backend {
namespace {

using nlohmann::json;

// Finds the table entry whose name equals the given one. An unknown name throws, so a misspelt
// method ends the test with an exception instead of reaching the gateway.
const protocol::CustomMethod& method(std::string_view name) {
    for (const protocol::CustomMethod& m : protocol::custom_methods()) {
        if (m.name == name) return m;
    }
    throw std::logic_error("no such method");
}

// The parameters go in as raw JSON text, not as a parsed value, so a test can hand the gateway any
// text and see how it is read and refused.
jsonrpc::Request request(std::string_view name, std::string params) {
    return {jsonrpc::Id{jsonrpc::IdKind::number, "1", ""}, std::string(name), jsonrpc::Params{false, false, std::move(params)}};
}

// The backend here has no root and starts with an empty snapshot slot, and nothing is plugged into
// the gateway. Each test gets a fresh fixture, so an analysis plugged or a flag raised in one test
// does not reach the next.
class GatewaySteps : public ::testing::Test {
protected:
    // Fills the workspace slot only. "/ws" is the root stored with the snapshot, while the
    // backend's own root stays unset, so methods that need a root are still refused after this
    // call. The write guard is a temporary that ends with its statement, so the lock is free again
    // before a request is handled.
    void load(std::optional<std::string> commit) {
        auto snapshot = std::make_shared<snapshot::Snapshot>();
        snapshot->metadata.git_commit = std::move(commit);
        **backend_.snapshot->content.write() = LoadedSnapshot{snapshot, "/ws"};
    }
    Result<std::string, jsonrpc::ResponseError> call(std::string_view name, std::string params) {
        return gateway_.handle(method(name), request(name, std::move(params)), cancel_);
    }

    Backend backend_{std::nullopt};
    // Declared after backend_ because it is constructed from it; members are built in declaration
    // order.
    Gateway gateway_{backend_};
    concurrency::CancelFlag cancel_;
};

TEST_F(GatewaySteps, APluggedAnalysisGetsIdentityAndPageSize) {
    gateway_.plug("corvane/slice", [](const RequestContext& context) -> Result<json, jsonrpc::ResponseError> {
        return json{{"identity", context.identity}, {"page_size", context.page_size},
                    {"target", context.params["target"]}, {"root", context.snapshot->root.string()}};
    });
    load("abc123");
    auto answer = call("corvane/slice", R"({"target":"a.ts"})");
    ASSERT_TRUE(answer) << answer.error().message;
    // The answer is compared as text. nlohmann::json keeps object keys sorted, so "root" comes
    // before "target" although the analysis lists them the other way round. The request names no
    // chunk_size, which gives the default of 50.
    EXPECT_EQ(*answer, R"({"identity":"abc123","page_size":50,"root":"/ws","target":"a.ts"})");
    answer = call("corvane/slice", R"({"target":"a.ts","chunk_size":0})");
    ASSERT_TRUE(answer);
    EXPECT_EQ(json::parse(*answer)["page_size"], 0) << "the paging step bounds it, not the gateway";
}

TEST_F(GatewaySteps, WithoutGitFactsTheIdentityIsTheFixedLabel) {
    gateway_.plug("corvane/follow", [](const RequestContext& context) -> Result<json, jsonrpc::ResponseError> {
        // Parentheses, not braces: json{value} can build a one-element array around the string.
        // The answer is JSON text, so the expected string below carries its own quotes.
        return json(context.identity);
    });
    load(std::nullopt);
    EXPECT_EQ(*call("corvane/follow", R"({"scope":"dead"})"), R"("corvane-lsp:semantic")");
}

// Walks one request after another through the checks, changing one condition at a time. Nothing is
// plugged, so even a request that passes them all ends in an error.
TEST_F(GatewaySteps, ReadinessAndAvailability) {
    // Neither a root nor a snapshot is present, yet the message is about the snapshot: this method
    // does not stop at the root step, unlike the diff request below.
    auto answer = call("corvane/health", "{}");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, -32001);
    EXPECT_EQ(answer.error().message, kNoSnapshot);

    // The root step comes before the snapshot step.
    answer = call("corvane/diff", R"({"since":"epoch"})");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message, kNoRoot);

    // Parameters are checked before readiness.
    answer = call("corvane/diff", "{}");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message, "missing field `since`");

    // With a snapshot in the slot the same health request gets past readiness and fails only
    // because no analysis is plugged for it. -32603 is JSON-RPC's internal error code.
    load("abc");
    answer = call("corvane/health", "{}");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, -32603);
    EXPECT_EQ(answer.error().message, "corvane/health is not available in this build");
    EXPECT_FALSE(answer.error().data);
}

TEST_F(GatewaySteps, AParameterTextOver64KiBIsRefusedBeforeAnythingElse) {
    // Exactly 65536 bytes, the longest text still taken. The limit counts one text value and not
    // the whole parameters: with the wrapping `{"query":"` and `"}` the first request is 65548
    // bytes long and still passes.
    const std::string at_limit(64 * 1024, 'a');
    auto answer = call("corvane/find", R"({"query":")" + at_limit + R"("})");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message, kNoSnapshot) << "64 KiB is still taken";
    // The first text is one byte over the limit. The second hides a 1 MiB string in an array two
    // levels down, so the check has to descend into nested values and not stop at the top-level
    // members.
    for (const std::string& params : {R"({"query":")" + at_limit + R"(b"})",
                                      R"({"query":"x","scope":{"paths":[")" + std::string(1 << 20, 'p') + R"("]}})"}) {
        answer = call(params.find("scope") == std::string::npos ? "corvane/find" : "corvane/astQuery", params);
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().code, jsonrpc::kInvalidParams);
        EXPECT_EQ(answer.error().message, "parameter too large (limit 64 KiB)");
    }
}

TEST_F(GatewaySteps, TheProjectRoutesToItsSubWorkspace) {
    // Uses its own backend because the fixture's has no root to resolve "packages/a" against. The
    // workspace slot of this backend stays empty, so the snapshot the analysis sees can only come
    // from the registered sub-workspace.
    Backend rooted{std::filesystem::path("/ws")};
    Gateway gateway{rooted};
    auto sub = std::make_shared<SnapshotSlot>();
    **sub->content.write() = LoadedSnapshot{std::make_shared<snapshot::Snapshot>(), "/ws/packages/a"};
    **rooted.extras.write() = ExtraSlots{{extras_key("/ws/packages/a"), sub}};
    gateway.plug("corvane/diff", [](const RequestContext& context) -> Result<json, jsonrpc::ResponseError> {
        // Reports both roots, the one stored with the snapshot and the one of the request context,
        // because they are set separately and must name the same sub-workspace.
        return json{{"loaded_for", context.snapshot->root.string()}, {"root", context.root->string()}};
    });
    auto answer = gateway.handle(method("corvane/diff"),
                                 request("corvane/diff", R"({"since":"epoch","project":"packages/a"})"), cancel_);
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_EQ(*answer, R"({"loaded_for":"/ws/packages/a","root":"/ws/packages/a"})");
    // Anything else is refused, never answered from another project's snapshot.
    answer = gateway.handle(method("corvane/diff"), request("corvane/diff", R"({"since":"epoch","project":"nope"})"),
                            cancel_);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, jsonrpc::kInvalidParams);
    // The message shows the project joined to the workspace root: "nope" under "/ws" becomes
    // "/ws/nope".
    EXPECT_EQ(answer.error().message, "unknown project /ws/nope");
}

TEST_F(GatewaySteps, AValueThatCannotBeWrittenIsAnInternalError) {
    gateway_.plug("corvane/impact", [](const RequestContext&) -> Result<json, jsonrpc::ResponseError> {
        // A lone 0xff byte is not valid UTF-8. The json value can hold it, but dump() throws a
        // type_error on it, so the failure appears only when the answer is written, after the
        // analysis has returned normally.
        return json(std::string("\xff"));
    });
    load("abc");
    auto answer = call("corvane/impact", R"({"target":"a"})");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, -32603);
    // Looks for a part of the message only, since the rest of the exception text belongs to the
    // json library.
    EXPECT_NE(answer.error().message.find("type_error"), std::string::npos);
}

TEST_F(GatewaySteps, ACancelledRequestAnswersCancelled) {
    gateway_.plug("corvane/body", [this](const RequestContext&) -> Result<json, jsonrpc::ResponseError> {
        // The flag goes up while the analysis runs, and the analysis still returns a value. The
        // request must end as cancelled all the same, so a finished value does not win over a
        // raised flag. -32800 is the protocol's RequestCancelled code.
        cancel_.raise();
        return json(nullptr);
    });
    load("abc");
    auto answer = call("corvane/body", R"({"symbol":"s"})");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, -32800);
}

}  // namespace
}  // namespace corv::lsp::backend
