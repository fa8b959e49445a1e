// corvane-mcp over HTTP: the one stdout line, the request guards, sessions
// and their errors, the routes' answers, the bind failure and the signals.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "common/text/split.h"
#include "tests/mcp-server/mcp_child.h"
#include "tests/mcp-server/mcp_fixture.h"
#include "tests/mcp-server/mcp_lines.h"
#include "tests/support/http_client.h"

namespace corv::mcp {
namespace {

namespace fs = std::filesystem;
using namespace corv::mcp::testing;

// An HTTP answer split at its blank line. The head keeps the status line and the headers. A status
// of 0 means that too little came back to hold a status code, as when the connection closes
// without an answer.
struct HttpAnswer {
    unsigned status = 0;
    std::string head;
    std::string body;
};

// Splits raw bytes into head and body and undoes chunked coding, so tests compare plain bodies.
// Without a blank line everything counts as head and the body is empty.
HttpAnswer parse_answer(const std::string& raw) {
    HttpAnswer answer;
    const std::size_t end = raw.find("\r\n\r\n");
    answer.head = raw.substr(0, end);
    answer.body = end == std::string::npos ? "" : raw.substr(end + 4);
    // In "HTTP/1.1 200 OK" the code starts at offset 9, after the version and a space. The length
    // check keeps substr from throwing on a short or empty answer.
    if (raw.size() > 12) answer.status = static_cast<unsigned>(std::stoul(raw.substr(9, 3)));
    if (answer.head.find("Transfer-Encoding: chunked") != std::string::npos) {
        std::string body;
        std::size_t at = 0;
        // Each round reads a size line, copies that many bytes and steps over the line break after
        // them. For "5\r\nhello\r\n0\r\n\r\n" the size line ends at 1, the data starts at 3, and
        // the next round starts at 1 + 2 + 5 + 2 = 10, on the closing "0".
        while (at < answer.body.size()) {
            const std::size_t line_end = answer.body.find("\r\n", at);
            // Chunk sizes are hexadecimal: "1f" stands for 31 bytes.
            const std::size_t size = std::stoul(answer.body.substr(at, line_end - at), nullptr, 16);
            if (size == 0) break;
            body += answer.body.substr(line_end + 2, size);
            at = line_end + 2 + size + 2;
        }
        answer.body = body;
    }
    return answer;
}

// Gives the trimmed value of the first header with this name, or an empty string when there is
// none. The name must match in case, and the colon in the comparison keeps a name from matching a
// longer one that starts with it.
std::string header_value(const HttpAnswer& answer, const std::string& name) {
    for (const auto line : text::split_lines(answer.head)) {
        if (line.size() > name.size() + 1 && line.substr(0, name.size() + 1) == name + ":") {
            return std::string(text::trim(line.substr(name.size() + 1)));
        }
    }
    return "";
}

// Runs corvane-mcp as a child process on a loopback port and sends it requests, each over its own
// connection. Port 0 in the bind address lets the system pick a free port, so the real one is
// known once the server has printed its line. port() stays 0 if that line never comes, which is
// why tests assert on it before going on.
class HttpServer {
public:
    explicit HttpServer(std::vector<std::pair<std::string, std::string>> env = {})
        : child_({"--transport", "http", "--bind", "127.0.0.1:0"}, std::move(env)) {
        // Waits for the line before any request is sent, because the server prints it when it is
        // listening. The wait ends after 30 seconds at the latest.
        listening_line_ = child_.read_line(std::chrono::seconds(30));
        const std::size_t colon = listening_line_.rfind(':');
        if (colon != std::string::npos) port_ = static_cast<std::uint16_t>(std::stoul(listening_line_.substr(colon + 1)));
    }
    McpChild& child() { return child_; }
    std::uint16_t port() const { return port_; }
    const std::string& listening_line() const { return listening_line_; }

    // Each line in `headers` must end in "\r\n", since the next header and the closing blank line
    // are appended directly. "Connection: close" asks the server to end the connection after its
    // answer, so the exchange need not work out where the body stops.
    HttpAnswer request(const std::string& method, const std::string& target, const std::string& headers,
                       const std::string& body = "") {
        std::string bytes = method + " " + target + " HTTP/1.1\r\n" + headers + "Connection: close\r\n";
        // A POST states its length even when the body is empty, so the server is not left to guess
        // whether one follows.
        if (!body.empty() || method == "POST") bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return parse_answer(corv::testing::http_exchange(port_, bytes + "\r\n" + body));
    }
    // Names the port as well, as a browser does for a port other than the default. The line break
    // is included, so it can be joined to other headers.
    std::string host() const { return "Host: localhost:" + std::to_string(port_) + "\r\n"; }
    // Sends a JSON-RPC message to /mcp. Both media types are accepted because the answer may be an
    // event stream. An empty `session` leaves the header out, as the first initialize call needs;
    // `extra` must consist of whole header lines.
    HttpAnswer post(const std::string& body, const std::string& session = "", const std::string& extra = "") {
        std::string headers = host() + "Accept: application/json, text/event-stream\r\nContent-Type: application/json\r\n" + extra;
        if (!session.empty()) headers += "Mcp-Session-Id: " + session + "\r\n";
        return request("POST", "/mcp", headers, body);
    }

private:
    McpChild child_;
    std::string listening_line_;
    std::uint16_t port_ = 0;
};

// The JSON-RPC message of an event-stream answer.
nlohmann::json event_message(const HttpAnswer& answer) {
    const std::size_t data = answer.body.find("data: ");
    // A refusal in plain text has no data line and gives null. Looking up "result" in that null
    // gives null again, so the caller's expectation fails instead of the lookup throwing.
    if (data == std::string::npos) return nullptr;
    // Reads the first data line alone: 6 is the length of "data: ", and the text runs up to the
    // next line break.
    return nlohmann::json::parse(answer.body.substr(data + 6, answer.body.find('\n', data) - data - 6));
}

TEST(McpHttp, GuardsSessionsAndRoutes) {
    corv::testing::TempDir base;
    const fs::path repo = make_fixture_repo(base.path());
    HttpServer server;
    ASSERT_NE(server.port(), 0) << server.listening_line() << server.child().stderr_text();
    EXPECT_EQ(server.listening_line(), "corvane-mcp http listening on 127.0.0.1:" + std::to_string(server.port()));

    struct Refused {
        std::string name;
        std::string headers;
        unsigned status;
        std::string body;
    };
    const std::string accept = "Accept: application/json, text/event-stream\r\nContent-Type: application/json\r\n";
    // Apart from the unknown session and the row without one, each row breaks one header rule and
    // also lacks a session. That its own message comes back shows that these rules are checked
    // before the session. The repeated Host header gives 400 and not 403, so repetition is noticed
    // before the value is judged.
    const std::vector<Refused> refused{
        {"foreign_host", "Host: evil.example\r\n", 403, "Forbidden: Host header is not allowed"},
        {"lan_host", "Host: 192.168.1.10:5174\r\n", 403, "Forbidden: Host header is not allowed"},
        {"foreign_origin", server.host() + "Origin: http://evil.example\r\n", 403, "Forbidden: Origin header is not allowed"},
        {"cross_site", server.host() + "Sec-Fetch-Site: cross-site\r\n", 403, "Forbidden: cross-site request is not allowed"},
        {"no_session", server.host(), 400, "Bad Request: Session ID is required"},
        {"unknown_session", server.host() + "Mcp-Session-Id: 0123\r\n", 404, "Not Found: Session not found"},
        {"duplicate_host", server.host() + "Host: evil.example\r\n", 400, "Bad Request: duplicate Host header"},
        {"unspoken_version", server.host() + "MCP-Protocol-Version: 1999-01-01\r\n", 400,
         "Bad Request: Unsupported protocol version (supported versions: 2025-11-25, 2025-06-18, 2025-03-26, "
         "2024-11-05)"},
    };
    const std::string ping = request_line(9, "ping");
    for (const auto& row : refused) {
        // The Accept and Content-Type headers are valid in each row, so neither can be the cause
        // of a refusal.
        const auto answer = server.request("POST", "/mcp", row.headers + accept, ping);
        EXPECT_EQ(answer.status, row.status) << row.name;
        EXPECT_EQ(answer.body, row.body) << row.name;
        EXPECT_EQ(header_value(answer, "Content-Type"), "text/plain; charset=utf-8") << row.name;
    }
    // The target names localhost and the Host header is an accepted one, so the form of the target
    // is the sole reason for the 400.
    const auto absolute = server.request("POST", "http://localhost/mcp", server.host() + accept, ping);
    EXPECT_EQ(absolute.status, 400u);
    EXPECT_EQ(absolute.body, "Bad Request: absolute-form request target");
    const auto unknown_path = server.request("GET", "/other", server.host());
    EXPECT_EQ(unknown_path.status, 404u);
    EXPECT_EQ(unknown_path.body, "");
    EXPECT_EQ(server.request("POST", "/context_pack", server.host()).status, 405u);

    // A page on another localhost port is same-site though not same-origin. These headers must
    // pass, in contrast to the foreign and cross-site rows above.
    const std::string browser = "Origin: http://localhost:3000\r\nSec-Fetch-Site: same-site\r\n";
    const auto initialized = server.post(initialize_line(1), "", browser);
    EXPECT_EQ(initialized.status, 200u) << initialized.body;
    // The server hands out the session id in a header of the initialize answer, and the later
    // calls must send it back.
    const std::string session = header_value(initialized, "Mcp-Session-Id");
    EXPECT_EQ(session.size(), 32u);
    EXPECT_EQ(session.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(initialized.body.find("retry: 3000\n"), std::string::npos);
    EXPECT_EQ(event_message(initialized)["result"]["protocolVersion"], "2025-11-25");

    // A notification has no id and so gets no JSON-RPC reply, just 202 Accepted.
    EXPECT_EQ(server.post(R"({"jsonrpc":"2.0","method":"notifications/initialized"})", session, browser).status, 202u);
    // The number of tools is fixed here, so adding or removing one means changing this line.
    EXPECT_EQ(event_message(server.post(request_line(2, "tools/list"), session, browser))["result"]["tools"].size(), 10u);
    const auto tree = event_message(server.post(tool_call_line(3, "tree", nlohmann::json{{"project", repo.string()}}.dump()),
                                                session, browser));
    EXPECT_NE(tool_text(tree).find("\"project\": \"" + repo.string() + "\""), std::string::npos) << tree.dump();

    // Once deleted, the session answers like one that never existed: 404, not the 400 for a
    // missing id.
    EXPECT_EQ(server.request("DELETE", "/mcp", server.host() + "Mcp-Session-Id: " + session + "\r\n").status, 200u);
    const auto deleted = server.post(request_line(4, "ping"), session);
    EXPECT_EQ(deleted.status, 404u);
    EXPECT_EQ(deleted.body, "Not Found: Session not found");

    // SIGTERM must end the server with code 0. Waiting for the exit before reading stderr means
    // the log is complete when it is searched.
    server.child().signal(SIGTERM);
    EXPECT_EQ(server.child().wait(), 0);
    // Nothing may follow the listening line on stdout, even during shutdown.
    EXPECT_EQ(server.child().read_line(std::chrono::seconds(1)), "");
    const std::string log = server.child().stderr_text();
    for (const std::string logged : {"rejected request with duplicate Host header",
                                     "rejected request with absolute-form request target"}) {
        EXPECT_NE(log.find(logged), std::string::npos) << logged;
    }
}

TEST(McpHttp, BindRefusesAPortOutOfRange) {
    // One port is too large, one negative and one not a number. Cut to 16 bits, 99999 would become
    // 34463 and bind without complaint, so the range has to be checked before the value is
    // narrowed.
    for (const std::string bind : {"127.0.0.1:99999", "127.0.0.1:-1", "127.0.0.1:http"}) {
        McpChild server({"--transport", "http", "--bind", bind});
        EXPECT_EQ(server.wait(), 1) << bind;
        EXPECT_EQ(server.read_line(std::chrono::seconds(1)), "") << bind;
        EXPECT_NE(server.stderr_text().find("[corvane-mcp] Error: could not bind streamable-http server on " + bind +
                                            ": invalid port "),
                  std::string::npos)
            << server.stderr_text();
    }
}

TEST(McpHttp, OutOfDescriptorsTheIdleConnectionsMakeRoom) {
#if defined(__SANITIZE_ADDRESS__)
    // Under a tight descriptor limit the sanitizer runtime's own descriptors
    // keep the server from recovering; the release build runs this case.
    GTEST_SKIP() << "descriptor-limit case runs in the release build only";
#endif
    HttpServer server;
    ASSERT_NE(server.port(), 0) << server.listening_line() << server.child().stderr_text();
    // A few descriptors above what the server holds now (the sanitizer build
    // holds more than the release build).
    std::size_t held = 0;
    // Linux lists a process's open descriptors under /proc/<pid>/fd, one entry each, so counting
    // the entries gives the number in use.
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(server.child().pid()) + "/fd")) {
        ++held;
    }
    // With 12 descriptors held, for example, the limit becomes 28. The 80 connections opened below
    // cannot all fit under it.
    const rlim_t limit = static_cast<rlim_t>(held + 16);
    const rlimit few{limit, limit};
    // prlimit sets the limit of the running child from outside. The soft and hard limits are
    // equal, so the child cannot simply raise its own again. Descriptors already open stay open.
    ASSERT_EQ(::prlimit(server.child().pid(), RLIMIT_NOFILE, &few, nullptr), 0);
    std::vector<int> idle;
    // Connections that send nothing: the server holds them idle.
    for (int i = 0; i < 80; ++i) idle.push_back(corv::testing::connect_loopback(server.port()));
    // This request can be served only if the server gives up idle connections, as the test keeps
    // its own ends open until the answer is in. Reading stops at the first "protocolVersion" or
    // after 60 seconds.
    const std::string answer = corv::testing::http_read_until(
        server.port(),
        "POST /mcp HTTP/1.1\r\n" + server.host() +
            "Accept: application/json, text/event-stream\r\nContent-Type: application/json\r\nContent-Length: " +
            std::to_string(initialize_line(1).size()) + "\r\n\r\n" + initialize_line(1),
        "protocolVersion", std::chrono::seconds(60));
    EXPECT_NE(answer.find("protocolVersion"), std::string::npos) << answer << server.child().stderr_text();
    for (const int fd : idle) {
        // A failed connect leaves a negative number in the list, which must not be passed to
        // close.
        if (fd >= 0) ::close(fd);
    }
    // Shows that the limit was really reached; without this check the test could pass with
    // descriptors to spare.
    EXPECT_NE(server.child().stderr_text().find("out of file descriptors"), std::string::npos);
}

TEST(McpHttp, HeadAndBodyLimitsAndKeepAlives) {
    HttpServer server;
    ASSERT_NE(server.port(), 0) << server.listening_line() << server.child().stderr_text();
    const std::string accept = "Accept: application/json, text/event-stream\r\nContent-Type: application/json\r\n";
    // The padding alone is 17 * 1024 = 17408 bytes, in a single header.
    const auto big_head = server.request("POST", "/mcp", server.host() + accept + "X-Pad: " + std::string(17 * 1024, 'a') + "\r\n",
                                         request_line(1, "ping"));
    EXPECT_EQ(big_head.status, 431u);
    EXPECT_EQ(big_head.body, "Request Header Fields Too Large");
    // Refused on its head: nothing of the body need be sent.
    const auto oversized = parse_answer(corv::testing::http_exchange(
        server.port(), "POST /mcp HTTP/1.1\r\n" + server.host() + accept + "Content-Length: 4194305\r\n\r\n"));
    // The announced length, 4194305, is 4 * 1024 * 1024 + 1, one byte more than 4 MiB.
    EXPECT_EQ(oversized.status, 413u);
    EXPECT_EQ(oversized.body, "Payload Too Large");

    // An open stream carries a comment every 15 seconds while nothing else comes.
    const std::string session = header_value(server.post(initialize_line(1)), "Mcp-Session-Id");
    ASSERT_FALSE(session.empty());
    // The 25 seconds leave room for one interval of 15 seconds but not for two, so the first
    // comment has to come on time.
    const std::string stream = corv::testing::http_read_until(
        server.port(),
        "GET /mcp HTTP/1.1\r\n" + server.host() + "Accept: text/event-stream\r\nMcp-Session-Id: " + session + "\r\n\r\n",
        ": keep-alive\n\n", std::chrono::seconds(25));
    EXPECT_NE(stream.find(": keep-alive\n\n"), std::string::npos) << stream;
}

TEST(McpHttp, SecondServerOnThePortFailsAndSigintEndsTheFirst) {
    HttpServer first;
    ASSERT_NE(first.port(), 0);
    // Takes the port the first server was given, so the second is sure to find it in use.
    const std::string bind = "127.0.0.1:" + std::to_string(first.port());
    McpChild second({"--transport", "http", "--bind", bind});
    EXPECT_EQ(second.wait(), 1);
    EXPECT_EQ(second.read_line(std::chrono::seconds(1)), "");
    // The text is compared up to the colon, since the reason after it comes from the system and
    // may differ.
    EXPECT_NE(second.stderr_text().find("[corvane-mcp] Error: could not bind streamable-http server on " + bind + ": "),
              std::string::npos)
        << second.stderr_text();
    // The first server must have outlived the failed start of the second, and SIGINT must end it
    // as cleanly as SIGTERM does.
    first.child().signal(SIGINT);
    EXPECT_EQ(first.child().wait(), 0);
}

TEST(ContextPackRoute, RefusalsBeforeTheAtlas) {
    corv::testing::TempDir base;
    fs::create_directories(base.path() / "plain");
    // The expected messages contain this path, so it is resolved first: a temporary directory may
    // be reached through a symbolic link.
    const fs::path plain = fs::canonical(base.path() / "plain");
    HttpServer server;
    struct Row {
        std::string name;
        std::string query;
        std::string headers;
        unsigned status;
        std::string body;
    };
    // "%20%20" decodes to two spaces and counts as blank, which has another message than an absent
    // field. "%2e%2e%2f" decodes to "../"; the path then leads back to `plain` itself and is still
    // refused, so the decoded components are judged, not where they end up. The last row passes
    // these checks and fails for want of a manifest.
    const std::vector<Row> rows{
        {"blank_project", "project=%20%20", server.host(), 400, "project path is required"},
        {"parent", "project=a/../b", server.host(), 400, "project path must not contain parent-dir components"},
        {"parent_escaped", "project=" + plain.string() + "/%2e%2e%2fplain", server.host(), 400,
         "project path must not contain parent-dir components"},
        {"missing_project", "cursor=x", server.host(), 400, "Failed to deserialize query string: missing field `project`"},
        {"twice", "project=a&project=b", server.host(), 400, "Failed to deserialize query string: duplicate field `project`"},
        {"foreign_host", "project=" + plain.string(), "Host: evil.example\r\n", 403, "Forbidden: Host header is not allowed"},
        {"cross_site", "project=" + plain.string(), server.host() + "Sec-Fetch-Site: cross-site\r\n", 403,
         "Forbidden: cross-site request is not allowed"},
        {"outside_git", "project=" + plain.string() + "&limit=3", server.host(), 404,
         "vevazar adara manifest missing: " + plain.string() + "/.corvane/context-atlas/manifest.json"},
    };
    for (const auto& row : rows) {
        const auto answer = server.request("GET", "/context_pack?" + row.query, row.headers);
        EXPECT_EQ(answer.status, row.status) << row.name;
        EXPECT_EQ(answer.body, row.body) << row.name;
    }
    // None of the requests may leave anything in the directory, not even the one that got as far
    // as looking for the manifest.
    EXPECT_FALSE(fs::exists(plain / ".corvane"));
}

// Without `project` the route serves the root the server was pinned to.
TEST(ContextPackRoute, WithoutProjectThePinnedRoot) {
    corv::testing::TempDir base;
    const fs::path repo = make_fixture_repo(base.path());
    // The root is set in the child's environment, so the test process and other servers do not see
    // it.
    HttpServer server({{"CORVANE_MCP_ROOT", repo.string()}});
    const auto pinned = server.request("GET", "/context_pack", server.host());
    EXPECT_EQ(pinned.status, 200u) << pinned.body;
    const auto named = server.request("GET", "/context_pack?project=" + repo.string(), server.host());
    EXPECT_EQ(nlohmann::json::parse(pinned.body, nullptr, false)["card"],
              nlohmann::json::parse(named.body, nullptr, false)["card"]);
    // Serving the repository writes the atlas into it, unlike the refused requests in the test
    // above.
    EXPECT_TRUE(fs::exists(repo / ".corvane/context-atlas/manifest.json"));
}

TEST(ContextPackRoute, PagesTheMaterializedAtlas) {
    corv::testing::TempDir base;
    const fs::path repo = make_fixture_repo(base.path());
    HttpServer server;
    const std::string project = "project=" + repo.string();
    // Fetches a page and checks its status and type. Parsing without exceptions turns bad JSON
    // into a discarded value, which the is_object assertion on the first page then catches.
    auto page = [&](const std::string& query) {
        const auto answer = server.request("GET", "/context_pack?" + query, server.host());
        EXPECT_EQ(answer.status, 200u) << answer.body;
        EXPECT_EQ(header_value(answer, "Content-Type"), "application/json");
        return nlohmann::json::parse(answer.body, nullptr, false);
    };
    auto first = page(project);
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["section"], 0);
    EXPECT_EQ(first["card"], "core");
    EXPECT_EQ(first["total_sections"], 6);
    std::vector<int> sections{first["section"].get<int>()};
    // Walks a copy, because the cursor of the first page is needed again further down.
    auto current = first;
    while (current["next_cursor"].is_string()) {
        // The cursor wins over the `cards` given beside it: asking for `risk` midway must not
        // narrow the walk, which still visits sections 0 to 5.
        current = page(project + "&cards=risk&cursor=" + current["next_cursor"].get<std::string>());
        sections.push_back(current["section"].get<int>());
    }
    EXPECT_EQ(sections, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(current["next_cursor"].is_null());

    // The space before `core` is trimmed, and the cards come in the order asked for, so `risk` is
    // first.
    const auto chosen = page(project + "&cards=risk,%20core");
    EXPECT_EQ(chosen["card"], "risk");
    EXPECT_EQ(chosen["total_sections"], 2);

    const std::string cursor = first["next_cursor"];
    std::string changed = cursor;
    // Turns a final '0' into '1' and anything else into '0', so the changed cursor is sure to
    // differ from the real one.
    changed.back() = changed.back() == '0' ? '1' : '0';
    for (const auto& [query, body] : std::vector<std::pair<std::string, std::string>>{
             {"&cursor=v1.00.00", "cursor signature is invalid"},
             {"&cursor=" + changed, "cursor signature is invalid"},
             {"&cursor=", "invalid cursor format"}}) {
        const auto answer = server.request("GET", "/context_pack?" + project + query, server.host());
        EXPECT_EQ(answer.status, 400u) << query;
        EXPECT_EQ(answer.body, body) << query;
    }
    // Porcelain output has a line for each changed or untracked path. Empty output means that git
    // does not report the atlas files written into the repository.
    const auto status = corv::testing::run_fixture_git(repo, {"status", "--porcelain"});
    EXPECT_EQ(status.stdout_text, "");
}

}  // namespace
}  // namespace corv::mcp
