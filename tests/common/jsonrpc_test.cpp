// JSON-RPC envelope reading and the dispatcher's replies: what each kind of
// message, bad text and handler outcome is answered with.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/jsonrpc/dispatcher.h"
#include "common/jsonrpc/message.h"
#include "common/jsonrpc/message_writer.h"

namespace corv::jsonrpc {
namespace {

// This is 1048576 bytes, the limit named in the expected reply to the oversize message.
constexpr std::size_t kLimit = 1 << 20;

// Gives a dispatcher the same limit that the tests pass to parse_message, so a text is judged
// alike on both paths.
DispatcherOptions limited() {
    DispatcherOptions options;
    options.max_message_size = kLimit;
    return options;
}

std::string nested_params(int depth) {
    // The message object is itself the first level, so depth - 1 arrays are added: depth 3 gives
    // params of [[]]. The depth must be at least 1.
    return R"({"jsonrpc":"2.0","method":"m","params":)" + std::string(depth - 1, '[') +
           std::string(depth - 1, ']') + "}";
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The reply is compared as a whole, positions in the error text included.
struct InvalidCase {
    const char* name;
    std::string text;
    std::int64_t code;
    std::string reply;
};

class InvalidMessages : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidMessages, AreAnsweredWithTheirError) {
    Dispatcher dispatcher(limited());
    // The text is read directly for its error code and then dispatched for its reply, so a case
    // covers both the reader and the answer built from it.
    const Result<Message, InvalidMessage> parsed = parse_message(GetParam().text, kLimit);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().error.code, GetParam().code);
    EXPECT_EQ(dispatcher.dispatch(GetParam().text), GetParam().reply);
}

// The reply repeats the id when the envelope could be read (7, "x", 2). It is null for text that
// does not parse, for a repeated member and for an id of the wrong type. Two numbers follow from
// the lengths: the part before the params value is 39 bytes, so column 167 is the 128th bracket,
// and the oversize text is 39 + 1048576 + 3 = 1048618 bytes. A change to an input's text moves the
// columns.
INSTANTIATE_TEST_SUITE_P(
    Jsonrpc, InvalidMessages,
    testing::Values(
        InvalidCase{"ParseError", R"({"jsonrpc":"2.0","id":1,"method":)", kParseError,
                    R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error: EOF while parsing a value at line 1 column 33"}})"},
        InvalidCase{"ParseErrorAfterTheValue", R"({"jsonrpc":"2.0","id":1,"method":"m"} x)", kParseError,
                    R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error: trailing characters at line 1 column 39"}})"},
        InvalidCase{"NotAnObject", R"([{"jsonrpc":"2.0","id":1,"method":"m"}])", kInvalidRequest,
                    R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: not an object"}})"},
        InvalidCase{"NeitherMethodNorResult", R"({"jsonrpc":"2.0","id":7})", kInvalidRequest,
                    R"({"jsonrpc":"2.0","id":7,"error":{"code":-32600,"message":"Invalid Request: neither `method` nor `result` or `error`"}})"},
        InvalidCase{"DuplicateEnvelopeMember", R"({"jsonrpc":"2.0","id":1,"method":"a","method":"b"})", kInvalidRequest,
                    R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: duplicate field `method`"}})"},
        InvalidCase{"DuplicateId", R"({"jsonrpc":"2.0","id":1,"id":2,"method":"a"})", kInvalidRequest,
                    R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: duplicate field `id`"}})"},
        InvalidCase{"WrongVersion", R"({"jsonrpc":"1.0","id":"x","method":"m"})", kInvalidRequest,
                    R"({"jsonrpc":"2.0","id":"x","error":{"code":-32600,"message":"Invalid Request: `jsonrpc` must be \"2.0\""}})"},
        InvalidCase{"MethodNotAString", R"({"jsonrpc":"2.0","id":2,"method":3})", kInvalidRequest,
                    R"({"jsonrpc":"2.0","id":2,"error":{"code":-32600,"message":"Invalid Request: `method` must be a string"}})"},
        InvalidCase{"IdAnObject", R"({"jsonrpc":"2.0","id":{},"method":"m"})", kInvalidRequest,
                    R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: `id` must be a number or a string"}})"},
        InvalidCase{"DepthOverTheLimit", nested_params(kMaxNestingDepth + 1), kParseError,
                    R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error: recursion limit exceeded at line 1 column 167"}})"},
        InvalidCase{"OversizeMessage", R"({"jsonrpc":"2.0","method":"m","params":")" + std::string(kLimit, 'a') + "\"}",
                    kInvalidRequest,
                    R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: message of 1048618 bytes is over the limit of 1048576 bytes"}})"}),
    [](const testing::TestParamInfo<InvalidCase>& info) { return info.param.name; });

TEST(Jsonrpc, DepthAtTheLimitIsRead) {
    // One level fewer than the failing case above, so the two together pin the limit exactly.
    const Result<Message, InvalidMessage> parsed = parse_message(nested_params(kMaxNestingDepth), kLimit);
    ASSERT_TRUE(parsed.ok());
    // A message with a method and no id is a notification. std::get throws if the variant holds
    // another kind, so this line checks the kind as well.
    EXPECT_TRUE(std::get<Notification>(*parsed).params.is_array());
}

TEST(Jsonrpc, ParamsAbsentNullObjectArrayToldApartWithTheirText) {
    struct Case {
        std::string params_member;
        bool absent;
        bool null;
        std::string json;
    };
    // The json field is the value's own source text: spaces inside the braces and the order of b
    // before a are kept, and the spaces around the value are dropped. An absent member and an
    // explicit null are told apart by their flags, and null still has its text.
    const std::vector<Case> cases = {
        {"", true, false, ""},
        {R"(,"params":null)", false, true, "null"},
        {R"(,"params": { "b" : [1, 2] ,"a":"x"} )", false, false, R"({ "b" : [1, 2] ,"a":"x"})"},
        {R"(,"params":[null,true])", false, false, "[null,true]"},
        {R"(,"params":"text")", false, false, R"("text")"},
    };
    for (const Case& c : cases) {
        const std::string text = R"({"jsonrpc":"2.0","id":1,"method":"m")" + c.params_member + "}";
        const Result<Message, InvalidMessage> parsed = parse_message(text, kLimit);
        ASSERT_TRUE(parsed.ok()) << text;
        const Params& params = std::get<Request>(*parsed).params;
        EXPECT_EQ(params.absent, c.absent) << text;
        EXPECT_EQ(params.null, c.null) << text;
        EXPECT_EQ(params.json, c.json) << text;
    }
    const Result<Message, InvalidMessage> object = parse_message(R"({"jsonrpc":"2.0","method":"m","params":{}})", kLimit);
    EXPECT_TRUE(std::get<Notification>(*object).params.is_object());
}

TEST(Jsonrpc, IdsAreEchoedExactly) {
    Dispatcher dispatcher(limited());
    // A handler returns its result as JSON text, which goes into the reply as it is. The string
    // true therefore appears without quotes.
    dispatcher.on_request("echo", [](const Request&) { return Result<std::string, ResponseError>(std::string("true")); });
    EXPECT_EQ(dispatcher.dispatch(R"({"jsonrpc":"2.0","id":1,"method":"echo"})"),
              R"({"jsonrpc":"2.0","id":1,"result":true})");
    // The string "1" must not turn into the number 1, or the caller could not match the reply to
    // its request. The members also come in another order here, which makes no difference.
    EXPECT_EQ(dispatcher.dispatch(R"({"id":"1","method":"echo","jsonrpc":"2.0"})"),
              R"({"jsonrpc":"2.0","id":"1","result":true})");
    // Inside the raw literal the escape is six separate characters. The reply repeats them as they
    // came and does not write the decoded 1.
    EXPECT_EQ(dispatcher.dispatch(R"({"jsonrpc":"2.0","id":"\u0031","method":"echo"})"),
              R"({"jsonrpc":"2.0","id":"\u0031","result":true})");
    const Result<Message, InvalidMessage> parsed = parse_message(R"({"jsonrpc":"2.0","id":"\u0031","method":"echo"})", kLimit);
    EXPECT_EQ(std::get<Request>(*parsed).id.kind, IdKind::string);
    // The parsed id carries the decoded text beside its source form, so this id and a plain "1"
    // have the same text.
    EXPECT_EQ(std::get<Request>(*parsed).id.text, "1");
}

TEST(Jsonrpc, NotificationGetsNoReplyAndReachesItsHandler) {
    Dispatcher dispatcher(limited());
    std::vector<std::string> seen;
    dispatcher.on_notification("note", [&](const Notification& n) { seen.push_back(n.params.json); });
    EXPECT_EQ(dispatcher.dispatch(R"({"jsonrpc":"2.0","method":"note","params":[1]})"), std::nullopt);
    // A notification without a handler is dropped in silence, where a request with an unknown
    // method would get an error reply.
    EXPECT_EQ(dispatcher.dispatch(R"({"jsonrpc":"2.0","method":"unknown/notification"})"), std::nullopt);
    EXPECT_EQ(seen, std::vector<std::string>{"[1]"});
}

TEST(Jsonrpc, UnknownMethodGetsMethodNotFoundWithTheChosenMessage) {
    Dispatcher plain(limited());
    EXPECT_EQ(plain.dispatch(R"({"jsonrpc":"2.0","id":3,"method":"nope"})"),
              R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"Method not found"}})");
    DispatcherOptions options = limited();
    // The hook receives the method's name and its return value becomes the whole message; the code
    // stays -32601.
    options.method_not_found_message = [](std::string_view method) { return std::string(method); };
    Dispatcher naming(options);
    EXPECT_EQ(naming.dispatch(R"({"jsonrpc":"2.0","id":3,"method":"prompts/get"})"),
              R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"prompts/get"}})");
}

TEST(Jsonrpc, HandlerErrorIsAnsweredWithItsCodeMessageAndData) {
    Dispatcher dispatcher(limited());
    dispatcher.on_request("fail", [](const Request&) {
        // With empty data the reply has no data member at all.
        return Result<std::string, ResponseError>(ResponseError{kInvalidParams, "Missing params field", {}});
    });
    dispatcher.on_request("fail_with_data", [](const Request&) {
        // The message is plain text and gets escaped, while the data is already JSON and is placed
        // unquoted.
        return Result<std::string, ResponseError>(ResponseError{-32004, "not \"here\"", R"({"kind":"not_found"})"});
    });
    EXPECT_EQ(dispatcher.dispatch(R"({"jsonrpc":"2.0","id":4,"method":"fail"})"),
              R"({"jsonrpc":"2.0","id":4,"error":{"code":-32602,"message":"Missing params field"}})");
    EXPECT_EQ(dispatcher.dispatch(R"({"jsonrpc":"2.0","id":5,"method":"fail_with_data"})"),
              R"({"jsonrpc":"2.0","id":5,"error":{"code":-32004,"message":"not \"here\"","data":{"kind":"not_found"}}})");
}

TEST(Jsonrpc, ThrowingHandlerGetsInternalErrorAndTheNextMessageIsAnswered) {
    std::vector<std::string> failures;
    DispatcherOptions options = limited();
    // The exception's text goes to this callback only. The caller sees a fixed "Internal error",
    // so details from inside a handler do not reach the other side.
    options.on_failure = [&](std::string_view method, std::string_view what) {
        failures.push_back(std::string(method) + ": " + std::string(what));
    };
    Dispatcher dispatcher(options);
    dispatcher.on_request("boom", [](const Request&) -> Result<std::string, ResponseError> {
        throw std::runtime_error("secret detail");
    });
    dispatcher.on_notification("boom/note", [](const Notification&) { throw std::runtime_error("late"); });
    dispatcher.on_request("ok", [](const Request&) { return Result<std::string, ResponseError>(std::string("{}")); });
    EXPECT_EQ(dispatcher.dispatch(R"({"jsonrpc":"2.0","id":6,"method":"boom"})"),
              R"({"jsonrpc":"2.0","id":6,"error":{"code":-32603,"message":"Internal error"}})");
    // A throwing notification handler is reported through the callback as well, but the message
    // still gets no reply.
    EXPECT_EQ(dispatcher.dispatch(R"({"jsonrpc":"2.0","method":"boom/note"})"), std::nullopt);
    // The same dispatcher answers the next request, so an exception in one handler does not end
    // the dispatching.
    EXPECT_EQ(dispatcher.dispatch(R"({"jsonrpc":"2.0","id":7,"method":"ok"})"), R"({"jsonrpc":"2.0","id":7,"result":{}})");
    EXPECT_EQ(failures, (std::vector<std::string>{"boom: secret detail", "boom/note: late"}));
}

TEST(Jsonrpc, ResponsesAreToldApartAndReachTheResponseHandler) {
    Dispatcher dispatcher(limited());
    std::vector<Response> responses;
    // The responses are copied so that they can be examined after dispatch has returned.
    dispatcher.on_response([&](const Response& r) { responses.push_back(r); });
    EXPECT_EQ(dispatcher.dispatch(R"({"jsonrpc":"2.0","id":"s1","result":[1]})"), std::nullopt);
    EXPECT_EQ(dispatcher.dispatch(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"bad","data":3}})"),
              std::nullopt);
    ASSERT_EQ(responses.size(), 2u);
    // The id's source form keeps its quotes, which tells the string id "s1" from a number.
    EXPECT_EQ(responses[0].id->json, "\"s1\"");
    EXPECT_EQ(responses[0].result, "[1]");
    // An error response may carry a null id, as when the request's id could not be read. It is
    // stored as no id and is not rejected.
    EXPECT_FALSE(responses[1].id.has_value());
    EXPECT_EQ(responses[1].error->code, kParseError);
    EXPECT_EQ(responses[1].error->message, "bad");
    EXPECT_EQ(responses[1].error->data, "3");

    // Three broken responses: result and error together, a result without an id, and an error
    // whose code is not a number. They are valid JSON, so the code is kInvalidRequest and not
    // kParseError.
    for (const char* bad : {R"({"jsonrpc":"2.0","id":1,"result":1,"error":{"code":1,"message":"m"}})",
                            R"({"jsonrpc":"2.0","result":1})", R"({"jsonrpc":"2.0","id":1,"error":{"code":"x","message":"m"}})"}) {
        const Result<Message, InvalidMessage> parsed = parse_message(bad, kLimit);
        ASSERT_FALSE(parsed.ok()) << bad;
        EXPECT_EQ(parsed.error().error.code, kInvalidRequest) << bad;
    }
}

TEST(Jsonrpc, WritersPlaceTheirMembersInOrder) {
    // The id is built by hand here and not parsed; as a number its text is written without quotes.
    const Id id{IdKind::number, "9", {}};
    // The quotes in the method name must come out escaped, while the params are JSON text and go
    // in as given.
    EXPECT_EQ(write_request(id, "window/\"x\"", std::string_view("{}")),
              R"({"jsonrpc":"2.0","id":9,"method":"window/\"x\"","params":{}})");
    // Without params the member is left out, not written as null.
    EXPECT_EQ(write_notification("n", std::nullopt), R"({"jsonrpc":"2.0","method":"n"})");
}

}  // namespace
}  // namespace corv::jsonrpc
