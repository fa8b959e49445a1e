// corvane-mcp run as an agent runs it: options, the stdio session with its
// malformed input, the handshake and dispatch.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/mcp-server/mcp_lines.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::mcp {
namespace {

using corv::testing::CliOutput;
using corv::testing::CliRun;
using corv::testing::run_cli;
using namespace corv::mcp::testing;

// All input is handed over at once and the output is looked at after the program has ended, so a
// test cannot react to an answer in the middle of a session. The timeout bounds a server that
// fails to stop at the end of its input.
CliOutput run_mcp(std::vector<std::string> args, std::string stdin_text,
                  std::vector<std::pair<std::string, std::string>> env = {}) {
    CliRun run;
    run.program = "corvane-mcp";
    run.args = std::move(args);
    run.stdin_text = std::move(stdin_text);
    run.env = std::move(env);
    run.timeout = std::chrono::seconds(60);
    return run_cli(run);
}

TEST(McpOptions, VersionAndUsageErrors) {
    const auto version = run_mcp({"--version"}, "");
    EXPECT_EQ(version.stdout_text, "corvane-mcp 0.12.4\n");
    EXPECT_EQ(version.status, 0);
    // Values are matched exactly: lower-case http is a transport, "HTTP" is not. The absent
    // "Starting" line shows that the refusal comes before the server begins to start.
    for (const std::string value : {"HTTP", "tcp"}) {
        const auto refused = run_mcp({"--transport", value}, "");
        EXPECT_EQ(refused.status, 2) << value;
        EXPECT_EQ(refused.stdout_text, "") << value;
        EXPECT_EQ(refused.stderr_text.find("Starting"), std::string::npos) << value;
    }
    EXPECT_EQ(run_mcp({"--bogus"}, "").status, 2);
    // The option is known but its value is missing, which gives the same status as an unknown
    // option.
    EXPECT_EQ(run_mcp({"--root"}, "").status, 2);
}

TEST(McpOptions, HelpHidesTheProjectAlias) {
    const auto short_help = run_mcp({"-h"}, "");
    EXPECT_EQ(short_help.status, 0);
    EXPECT_NE(short_help.stdout_text.find("--root"), std::string::npos);
    EXPECT_NE(short_help.stdout_text.find("Log level (trace, debug, info, warn, error)"), std::string::npos);
    EXPECT_EQ(short_help.stdout_text.find("--project"), std::string::npos);
    const auto long_help = run_mcp({"--help"}, "");
    EXPECT_EQ(long_help.status, 0);
    EXPECT_NE(long_help.stdout_text.find("`--project` is an accepted alias"), std::string::npos);
    // The long help may name the alias in its prose, but no line may begin with it, as an option's
    // own entry would. Leading blanks are trimmed because entries may be indented.
    for (const auto line : text::split_lines(long_help.stdout_text)) {
        EXPECT_FALSE(text::trim_start(line).starts_with("--project")) << line;
    }
}

TEST(McpOptions, CommandLineBeatsEnvironmentAndPinsTheRoot) {
    corv::testing::TempDir dir;
    const auto real = std::filesystem::canonical(dir.path());
    std::filesystem::create_directory(real / "target");
    // The link gives the root two names, so the pinned message below can show that the resolved
    // one is used.
    std::filesystem::create_directory_symlink(real / "target", real / "link");
    // The runs get a handshake because input that ends before initialize makes the server exit
    // with 1, which would hide the result being tested.
    const std::string init = initialize_line();

    // The environment asks for http and the option for stdio; the stdio ready line shows which one
    // won.
    const auto stdio = run_mcp({"--transport", "stdio"}, init, {{"CORVANE_MCP_TRANSPORT", "http"}});
    EXPECT_EQ(stdio.status, 0) << stdio.stderr_text;
    EXPECT_NE(stdio.stderr_text.find("Server ready. Listening on stdio..."), std::string::npos);
    // The bare names belong to whoever else set them.
    const auto bare = run_mcp({}, init, {{"TRANSPORT", "http"}, {"BIND", "0.0.0.0:1"}, {"ROOT", "/elsewhere"}});
    EXPECT_EQ(bare.status, 0) << bare.stderr_text;
    EXPECT_NE(bare.stderr_text.find("Server ready. Listening on stdio..."), std::string::npos);
    EXPECT_EQ(bare.stderr_text.find("pinned"), std::string::npos) << bare.stderr_text;

    for (const std::string option : {"--root", "--project"}) {
        const auto pinned = run_mcp({option, (real / "link").string()}, init, {{"CORVANE_MCP_ROOT", "/elsewhere"}});
        // The newline after the path is part of the search, so a longer path that merely starts
        // with the target does not match.
        EXPECT_NE(pinned.stderr_text.find("Default project root pinned to " + (real / "target").string() + "\n"),
                  std::string::npos)
            << option << pinned.stderr_text;
    }
    // A folder that does not exist has no resolved form, so the text is reported as it was typed.
    const auto missing = run_mcp({"--root", "no/such/dir"}, init);
    EXPECT_NE(missing.stderr_text.find("Default project root pinned to no/such/dir\n"), std::string::npos);
    // With no option given, the variable does pin the root; above it lost only because an option
    // was there.
    const auto from_env = run_mcp({}, init, {{"CORVANE_MCP_ROOT", (real / "target").string()}});
    EXPECT_NE(from_env.stderr_text.find("Default project root pinned to " + (real / "target").string()),
              std::string::npos);
}

TEST(McpLogging, FilterAndColours) {
    const std::string init = initialize_line();
    // An empty filter is not the same as an unset one: it silences the log altogether, start-up
    // lines included.
    const auto quiet = run_mcp({}, init, {{"CORVANE_MCP_LOG", ""}});
    EXPECT_EQ(quiet.stderr_text, "");
    const auto plain = run_mcp({}, init, {{"NO_COLOR", "1"}});
    EXPECT_NE(plain.stderr_text.find("Starting corvane-mcp v0.12.4 (universal)"), std::string::npos);
    EXPECT_EQ(plain.stderr_text.find('\x1b'), std::string::npos);
    // Colours are for a terminal: a pipe or a log file gets none.
    const auto piped = run_mcp({}, init, {{"NO_COLOR", ""}});
    EXPECT_EQ(piped.stderr_text.find('\x1b'), std::string::npos);
    // The start-up lines seen above are below warn and vanish. The unreadable filter text draws no
    // complaint on stderr either.
    const auto warn_only = run_mcp({"--log-level", "warn"}, init, {{"CORVANE_MCP_LOG", "not a filter"}});
    EXPECT_EQ(warn_only.stderr_text, "");
}

// Ending before the handshake is a failure, whereas the runs that send initialize first end with
// 0. The reason goes to stderr, and stdout, which carries protocol messages, stays empty.
TEST(McpHandshake, EndOfInputBeforeInitializeFails) {
    const auto closed = run_mcp({}, "");
    EXPECT_EQ(closed.status, 1);
    EXPECT_NE(closed.stderr_text.find("[corvane-mcp] Error: client closed the connection before initialize\n"),
              std::string::npos);
    EXPECT_EQ(closed.stdout_text, "");
}

// Each malformed message is answered and the next request still is.
TEST(McpMalformedInput, EveryLineIsAnsweredAndServingGoesOn) {
    struct Row {
        std::string name;
        std::string line;
        nlohmann::json expected_error;
        // An answer carries a null id when none could be read from the message; rows with a
        // readable id override this.
        nlohmann::json expected_id = nullptr;
    };
    // The batch row cuts the last character of the request, its newline, so that the closing
    // bracket stays on the same line. The 5 MiB row is a valid JSON string, so its length alone
    // makes it a parse error. The surrogate rows hold half of a pair, which no JSON text may
    // escape alone.
    const std::vector<Row> rows{
        {"garbage", "garbage\n", {{"code", -32700}, {"message", "Parse error"}}},
        {"empty_batch", "[]\n", {{"code", -32600}, {"message", "Invalid Request"}}},
        {"batch", "[" + request_line(7, "ping").substr(0, request_line(7, "ping").size() - 1) + "]\n",
         {{"code", -32600}, {"message", "Invalid Request"}}},
        {"no_message", "{\"jsonrpc\":\"2.0\"}\n", {{"code", -32600}, {"message", "Invalid Request"}}},
        {"too_long", "\"" + std::string(5 * 1024 * 1024, 'x') + "\"\n", {{"code", -32700}, {"message", "Parse error"}}},
        {"before_initialize", request_line(5, "tools/list"),
         {{"code", -32600}, {"message", "initialize must be the first request"}}, 5},
        // Not JSON, yet its id can be read: the answer carries it.
        {"lone_surrogate", tool_call_line(7, "tree", R"({"project":"\ud800"})"),
         {{"code", -32700}, {"message", "Parse error"}}, 7},
        {"lone_surrogate_string_id", R"({"jsonrpc":"2.0","id":"a7","method":"ping","params":{"x":"\udc00"}})" "\n",
         {{"code", -32700}, {"message", "Parse error"}}, "a7"},
    };
    for (const auto& row : rows) {
        // Each row gets a fresh process: the bad line first, then a handshake with id 1 and a ping
        // with id 2. That makes three answers, and the first belongs to the bad line. A request
        // sent too early therefore must not spoil the handshake after it.
        const auto output = run_mcp({}, row.line + initialize_line(1) + request_line(2, "ping"));
        EXPECT_EQ(output.status, 0) << row.name << output.stderr_text;
        const auto answers = answers_of(output.stdout_text);
        ASSERT_EQ(answers.size(), 3u) << row.name;
        EXPECT_EQ(answers[0]["error"], row.expected_error) << row.name;
        EXPECT_EQ(answers[0]["id"], row.expected_id) << row.name;
        EXPECT_EQ(answer_with_id(answers, 2)["result"], nlohmann::json::object()) << row.name;
    }
}

TEST(McpDispatch, ProtocolErrorsAndIdentity) {
    // One session carries all the requests, told apart by id. Request 5 has both an unknown tool
    // and a task, to show which error wins. Request 11 repeats the handshake with another version
    // and client name. Request 12 adds an unknown argument next to a bad path.
    const std::string script =
        initialize_line(1) + request_line(2, "tools/call", R"({"name":"Find","arguments":{}})") +
        request_line(3, "tools/call", R"({"name":" find","arguments":{}})") +
        request_line(4, "tools/call", R"({"name":"tree","arguments":{},"task":{"ttl":1000}})") +
        request_line(5, "tools/call", R"({"name":"nope","task":{}})") + tool_call_line(6, "slice", "{}") +
        tool_call_line(7, "find", R"({"name":"x","limit":"five"})") + tool_call_line(8, "context", R"({"format":"yaml"})") +
        request_line(9, "resources/read", R"({"uri":"x"})") + request_line(10, "tools/list", R"({"cursor":"abc"})") +
        request_line(11, "initialize", R"({"protocolVersion":"2024-11-05","capabilities":{},"clientInfo":{"name":"other","version":"2"}})") +
        tool_call_line(12, "repo-view", R"({"verbose":true,"project":"../y"})") + tool_call_line(13, "tree", R"({"project":"../x"})");
    const auto output = run_mcp({}, script);
    EXPECT_EQ(output.status, 0) << output.stderr_text;
    const auto answers = answers_of(output.stdout_text);
    // Answers are looked up by id and not by position, so the checks do not depend on the order in
    // which calls finish.
    auto error_of = [&](int id) { return answer_with_id(answers, id)["error"]; };
    EXPECT_EQ(error_of(2), (nlohmann::json{{"code", -32602}, {"message", "tool not found"}}));
    // Tool names are matched exactly: neither the capital in "Find" nor the leading blank here is
    // forgiven.
    EXPECT_EQ(error_of(3), (nlohmann::json{{"code", -32602}, {"message", "tool not found"}}));
    EXPECT_EQ(error_of(4), (nlohmann::json{{"code", -32602}, {"message", "Tool does not support task-based invocation"}}));
    EXPECT_EQ(error_of(5), (nlohmann::json{{"code", -32602}, {"message", "tool not found"}}));
    EXPECT_EQ(error_of(6)["message"], "failed to deserialize parameters: missing field `file`");
    // The text "five" was tried as a number, so the message names the value and not a wrong type.
    EXPECT_EQ(error_of(7)["message"], "failed to deserialize parameters: invalid number: five");
    EXPECT_EQ(error_of(8)["code"], -32602);
    // For an unknown method the message is just the method's name.
    EXPECT_EQ(error_of(9), (nlohmann::json{{"code", -32601}, {"message", "resources/read"}}));

    const auto listed = answer_with_id(answers, 10)["result"];
    // The cursor sent with this request is passed over: the full list comes back, with no next
    // page.
    EXPECT_FALSE(listed.contains("nextCursor"));
    std::vector<std::string> names;
    for (const auto& tool : listed["tools"]) {
        names.push_back(tool["name"]);
        EXPECT_EQ(tool.size(), 3u) << tool["name"];
    }
    // The order is compared too, so a new tool has to be added here at its alphabetical place.
    EXPECT_EQ(names, (std::vector<std::string>{"context", "find", "focus", "follow", "impact", "prism", "repo-view",
                                               "slice", "suppressions", "tree"}));
    // The second handshake changes nothing: it gets the first one's result although it asked for
    // another version.
    EXPECT_EQ(answer_with_id(answers, 11)["result"], answer_with_id(answers, 1)["result"]);
    // A refused path is the tool's own failure, so it is read with failure_text and not from the
    // error member. Getting this far also shows that the unknown verbose argument was let through.
    EXPECT_EQ(failure_text(answer_with_id(answers, 12)), "Error: Invalid project path: ../y");
    EXPECT_EQ(failure_text(answer_with_id(answers, 13)), "Error: Invalid project path: ../x");
}

}  // namespace
}  // namespace corv::mcp
