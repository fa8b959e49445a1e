// The report's open server: editor names, the percent codec, the editor
// template, every route's answer (with fake editor programs on PATH that log
// their arguments), and one real server on a loopback port.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "open_server/editor_launch.h"
#include "open_server/editor_settings.h"
#include "open_server/open_requests.h"
#include "open_server/open_server.h"
#include "open_server/percent_codec.h"
#include "reports/viewer_scripts.h"
#include "tests/support/file_text.h"
#include "tests/support/http_client.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::open_server {
namespace {

namespace fs = std::filesystem;
using testing::http_exchange;
using testing::ScopedEnv;
using testing::TempDir;

// Names are matched without regard to case and have short aliases, such as "vs" and "JB". An
// unknown name falls back to the automatic choice just as a missing one does; "none" is the word
// that turns opening off.
TEST(ParseEditorKind, NamesAndFallbacks) {
    const std::vector<std::pair<std::optional<std::string>, EditorKind>> cases = {
        {"VSCode", EditorKind::VsCode},     {"vs", EditorKind::VsCode},    {"Cursor", EditorKind::Cursor},
        {"windsurf", EditorKind::Windsurf}, {"JB", EditorKind::JetBrains}, {"jetbrains", EditorKind::JetBrains},
        {"none", EditorKind::Disabled},     {"sublime", EditorKind::Auto}, {std::nullopt, EditorKind::Auto},
    };
    for (const auto& [name, kind] : cases) {
        // The name is streamed so that a failure tells which row it was; a missing name needs the
        // placeholder, as an empty optional has no text to print.
        EXPECT_EQ(parse_editor_kind(name, "ed {file}").editor_kind, kind) << name.value_or("<none>");
    }
    // An unknown editor name does not discard the command template given along with it.
    EXPECT_EQ(parse_editor_kind("sublime", "ed {file}").editor_cmd, "ed {file}");
}

TEST(PercentCodec, DecodesAndEncodes) {
    // An empty optional stands for text that must be refused. "%E2%82" has well-formed escapes but
    // decodes to the first two bytes of a three-byte character, so the decoded bytes have to be
    // valid UTF-8 too. A plus sign stays a plus sign and does not become a blank.
    const std::vector<std::pair<std::string, std::optional<std::string>>> decoded = {
        {"src/a.ts", "src/a.ts"},
        {"src/%C3%A9t%C3%A9.ts", "src/été.ts"},
        {"a+b", "a+b"},
        {"%2f%2F", "//"},
        {"", ""},
        {"%E2%82", std::nullopt},
        {"a%2", std::nullopt},
        {"%zz", std::nullopt},
    };
    for (const auto& [text, expected] : decoded) EXPECT_EQ(percent_decode(text), expected) << text;
    // Slashes are escaped as well, so a whole path can be put into one query value.
    EXPECT_EQ(percent_encode("/src/a b.ts"), "%2Fsrc%2Fa%20b.ts");
    // Letters, digits and "-", "_", ".", "~" pass unchanged. Other characters are escaped byte by
    // byte in upper-case hex, so "é" becomes two escapes.
    EXPECT_EQ(percent_encode("A-z_0.9~é"), "A-z_0.9~%C3%A9");
}

TEST(EditorTemplate, EachWordOneArgument) {
    // The template is split at blanks before the placeholders are filled in, so the blank in "/w/a
    // b.ts" does not break the argument in two. The doubled blank after "ed" adds no empty word.
    EXPECT_EQ(editor_template_words("ed  --goto {file}:{line}", "/w/a b.ts", 12),
              (std::vector<std::string>{"ed", "--goto", "/w/a b.ts:12"}));
    // A template of blanks alone gives no words, so there is no program name to run and a caller
    // has to allow for an empty list.
    EXPECT_TRUE(editor_template_words(" \t", "/w/a.ts", 1).empty());
}

std::string replace_all(std::string text, std::string_view from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that contains `from` is not
    // replaced again and the loop ends. `from` must not be empty, as an empty pattern matches at
    // every position.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

using corv::testing::read_text;

// A project with src/a.ts, a report directory holding the page, a viewer
// script, a snapshot and a file outside, and fake editors on PATH: each
// logs "<name> <args>" and exits with the status of <NAME>_STATUS (0 when
// unset).
class OpenRoutes : public ::testing::Test {
protected:
    void SetUp() override {
        // Resolves links in the temporary directory's path, so that the path the server passes to
        // an editor and the path the tests expect in the log are spelled alike. "project" is
        // appended afterwards because `canonical` needs an existing path and the directory is made
        // by the next line.
        project = fs::canonical(dir.path()) / "project";
        dir.write("project/src/a.ts", "export const a = 1;\n");
        dir.write("project/src/été.ts", "export const e = 1;\n");
        // Sits next to the project and thus outside the single root, as the target of the
        // outside_roots row.
        dir.write("outside.ts", "export const o = 1;\n");
        // The page is 28 bytes long, a number that the HEAD and loopback tests below rely on.
        dir.write("reports/report.html", "<!DOCTYPE html><p>report</p>");
        dir.write("reports/corvane-cytoscape.min.js", "/* viewer */");
        dir.write("reports/snapshot.json", "{}");
        // Its path begins with the same letters as the report directory, so a check that compares
        // plain text prefixes would take "reports.html" for something inside "reports". Both
        // escape rows ask for it.
        dir.write("reports.html", "<p>outside</p>");
        for (const std::string name : {"code", "cursor", "windsurf", "xdg-open", "ed"}) {
            std::string upper;
            // Builds the variable prefix, as in "xdg-open" to "XDG_OPEN": a shell variable name
            // cannot contain a hyphen. The cast is needed because `toupper` returns an int.
            for (char c : name) upper += c == '-' ? '_' : static_cast<char>(std::toupper(c));
            // The script appends one line per run, so the log shows the order in which editors
            // were tried. `$*` joins the arguments with blanks, so the log cannot tell one
            // argument with a blank from two. The exit status comes from the variable, with 0 when
            // it is unset.
            const fs::path script =
                dir.write("bin/" + name, "#!/bin/sh\nprintf '%s\\n' \"" + name + " $*\" >> \"$EDITOR_LOG\"\nexit ${" +
                                             upper + "_STATUS:-0}\n");
            ::chmod(script.c_str(), 0755);
        }
        // Set to the fake directory alone, so an editor installed on the machine running the tests
        // is not found. The scripts name their shell by its full path and so still start.
        env.set("PATH", (dir.path() / "bin").string());
        env.set("EDITOR_LOG", (dir.path() / "editor.log").string());
        config.roots = {project};
        config.report_path = dir.path() / "reports/report.html";
        config.token = "0123456789abcdef0123456789abcdef";
        // No socket listens here. The port matters because the Host value of a request is compared
        // with it, which is why the requests below name 5999.
        config.port = 5999;
    }

    Answer get(const std::string& target, std::string method = "GET",
               std::optional<std::string> host = "127.0.0.1:5999") {
        // Calls the routing directly, without a connection or any parsing, so these tests see the
        // answer before it is turned into bytes. Passing `std::nullopt` as the host stands for a
        // request that has no Host line.
        return answer_request(config, RequestHead{std::move(method), target, std::move(host)});
    }
    // Rows that start no editor delete the log and then expect empty text, so a missing file has
    // to read as empty.
    std::string editor_log() { return read_text(dir.path() / "editor.log"); }
    std::string open(const std::string& query) { return "/" + config.token + "/open?" + query; }

    // Members are destroyed in reverse order, so `env` ends before the directory that its PATH and
    // EDITOR_LOG values point into.
    TempDir dir;
    fs::path project;
    ScopedEnv env;
    OpenServerConfig config;
};

// The defaults describe an ordinary local request. Rows in the table are filled by position, so a
// new field has to go at the end or every row must change.
struct RouteCase {
    std::string name;
    std::string target;  // "{open}" stands for "/<token>/open?"
    std::string method = "GET";
    std::optional<std::string> host = "127.0.0.1:5999";
    std::string status;
    std::string body;        // checked unless empty
    std::string editor_log;  // "{project}" stands for the project's path
};

TEST_F(OpenRoutes, AnswersEachRoute) {
    // Two refusals differ on purpose: leaving the report directory gives 403, while a source file
    // outside the roots gives 404, as does a wrong or missing token. The wrong token differs in
    // its last digit alone. For line numbers, 0 and text that is no number become 1, and "+7" is
    // read as 7. When "f" occurs twice the later one wins, and a parameter named "ff" is not taken
    // for it. The method is matched without regard to case.
    const std::vector<RouteCase> cases = {
        {"report", "/{token}/", "GET", "127.0.0.1:5999", "HTTP/1.1 200 OK", "<!DOCTYPE html><p>report</p>", ""},
        {"report_with_query", "/{token}/?v=2", "GET", "localhost:5999", "HTTP/1.1 200 OK", "", ""},
        {"report_by_name", "/{token}/report.html", "GET", "127.0.0.1:5999", "HTTP/1.1 200 OK",
         "<!DOCTYPE html><p>report</p>", ""},
        {"bare_base_url", "/{token}", "GET", "127.0.0.1:5999", "HTTP/1.1 308 Permanent Redirect", "", ""},
        {"report_without_token", "/", "GET", "127.0.0.1:5999", "HTTP/1.1 404 Not Found", "not found", ""},
        {"report_name_without_token", "/report.html", "GET", "127.0.0.1:5999", "HTTP/1.1 404 Not Found", "", ""},
        {"script_without_token", "/corvane-cytoscape.min.js", "GET", "127.0.0.1:5999", "HTTP/1.1 404 Not Found", "",
         ""},
        {"viewer_script", "/{token}//corvane-cytoscape.min.js", "get", "127.0.0.1:5999", "HTTP/1.1 200 OK", "", ""},
        {"snapshot_beside_report", "/{token}/snapshot.json", "GET", "127.0.0.1:5999", "HTTP/1.1 404 Not Found",
         "not found", ""},
        {"escape_by_dots", "/{token}/../reports.html", "GET", "127.0.0.1:5999", "HTTP/1.1 403 Forbidden", "forbidden",
         ""},
        {"escape_by_encoded_slash", "/{token}/..%2Freports.html", "GET", "127.0.0.1:5999", "HTTP/1.1 403 Forbidden", "",
         ""},
        {"missing_file", "/{token}/nothing.js", "GET", "127.0.0.1:5999", "HTTP/1.1 404 Not Found", "not found", ""},
        {"no_host", "/{token}/", "GET", std::nullopt, "HTTP/1.1 403 Forbidden", "forbidden", ""},
        {"foreign_host", "{open}f=src/a.ts&l=3", "GET", "evil.test:5999", "HTTP/1.1 403 Forbidden", "forbidden", ""},
        {"post", "/{token}/", "POST", "127.0.0.1:5999", "HTTP/1.1 405 Method Not Allowed", "method not allowed", ""},
        {"open_without_token", "/open?f=src/a.ts&l=3", "GET", "127.0.0.1:5999", "HTTP/1.1 404 Not Found", "not found",
         ""},
        {"open_with_wrong_token", "/0123456789abcdef0123456789abcdee/open?f=src/a.ts", "GET", "127.0.0.1:5999",
         "HTTP/1.1 404 Not Found", "", ""},
        {"head_on_open", "{open}f=src/a.ts&l=3", "HEAD", "127.0.0.1:5999", "HTTP/1.1 405 Method Not Allowed", "", ""},
        {"open", "{open}f=src/a.ts&l=3", "GET", "127.0.0.1:5999", "HTTP/1.1 200 OK", "opened",
         "code -g {project}/src/a.ts:3\n"},
        {"line_zero", "{open}f=src/a.ts&l=0", "GET", "127.0.0.1:5999", "HTTP/1.1 200 OK", "opened",
         "code -g {project}/src/a.ts:1\n"},
        {"line_plus_later_file", "{open}f=x.ts&l=+7&f=src%2Fa.ts", "GET", "127.0.0.1:5999", "HTTP/1.1 200 OK", "",
         "code -g {project}/src/a.ts:7\n"},
        {"encoded_name", "{open}f=src/%C3%A9t%C3%A9.ts&l=x", "GET", "127.0.0.1:5999", "HTTP/1.1 200 OK", "",
         "code -g {project}/src/été.ts:1\n"},
        {"missing_file_param", "{open}l=5", "GET", "127.0.0.1:5999", "HTTP/1.1 400 Bad Request", "missing file", ""},
        {"two_letter_name", "{open}ff=src/a.ts", "GET", "127.0.0.1:5999", "HTTP/1.1 400 Bad Request", "", ""},
        {"bad_escape", "{open}f=a%2", "GET", "127.0.0.1:5999", "HTTP/1.1 400 Bad Request", "", ""},
        {"outside_roots", "{open}f=../outside.ts", "GET", "127.0.0.1:5999", "HTTP/1.1 404 Not Found", "not found", ""},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake editors append, so without this a row would also see the lines of earlier ones.
        // Removing a file that is not there is no error.
        fs::remove(dir.path() / "editor.log");
        std::string target = c.target;
        // 6 is the length of "{open}". For example "{open}l=5" becomes "/<token>/open?l=5".
        if (target.starts_with("{open}")) target = "/" + config.token + "/open?" + target.substr(6);
        // 8 is the length of "/{token}". A target already expanded above does not begin with that
        // text and passes through unchanged.
        if (target.starts_with("/{token}")) target = "/" + config.token + target.substr(8);
        const Answer answer = get(target, c.method, c.host);
        EXPECT_EQ(answer.status_line, c.status);
        // An empty body in a row means "not compared", so such a row does not claim that the
        // answer has no body.
        if (!c.body.empty()) {
            EXPECT_EQ(answer.body, c.body);
        }
        // Compared for refused requests too, which catches one that starts an editor and then
        // answers with an error. The log is read right after the answer, so the editor must have
        // finished by then.
        EXPECT_EQ(editor_log(), replace_all(c.editor_log, "{project}", project.string()));
    }
}

TEST_F(OpenRoutes, ContentTypesAndHead) {
    const std::string base = "/" + config.token;
    const Answer page = get(base + "/", "HEAD");
    EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
    // A HEAD answer still holds the page in `body`, as its size is needed for the Content-Length
    // line; this flag tells the sender to leave the bytes out.
    EXPECT_FALSE(page.include_body);
    EXPECT_EQ(page.body.size(), 28U);
    EXPECT_EQ(get(base + "/corvane-cytoscape.min.js").content_type, "application/javascript; charset=utf-8");
    // The redirect adds the slash before the query and keeps the query, so relative names in the
    // page resolve below the token.
    EXPECT_EQ(get(base + "?v=1").location, base + "/?v=1");
    // Changes the shared config, so it has to follow the checks that need the page. Without a
    // report the page is gone, yet files can still be opened.
    config.report_path.reset();
    EXPECT_EQ(get(base + "/").status_line, "HTTP/1.1 404 Not Found");
    // Leaving out the line parameter is allowed.
    EXPECT_EQ(get(open("f=src/a.ts")).status_line, "HTTP/1.1 200 OK");
}

// A script planted beside the page under a viewer script's name is never
// what the page gets.
TEST_F(OpenRoutes, ServedScriptsAreTheProgramsOwn) {
    for (const reports::ViewerScript& script : reports::viewer_scripts()) {
        SCOPED_TRACE(std::string(script.file_name));
        dir.write("reports/" + std::string(script.file_name), "document.title = 'planted';");
        const Answer answer = get("/" + config.token + "/" + std::string(script.file_name));
        EXPECT_EQ(answer.status_line, "HTTP/1.1 200 OK");
        // Compared with the text built into the program. A plain truth check reports a mismatch in
        // one short line instead of printing two whole scripts.
        EXPECT_TRUE(answer.body == script.text);
    }
}

TEST(RequestHeads, RepeatedHostIsRefused) {
    const std::optional<RequestHead> once = parse_request_head("GET / HTTP/1.1\r\nHost: 127.0.0.1:5999\r\n\r\n");
    ASSERT_TRUE(once);
    EXPECT_FALSE(once->repeated_host);
    // The second line is written in lower case, so header names have to be compared without regard
    // to case for the repeat to be noticed.
    const std::optional<RequestHead> twice =
        parse_request_head("GET / HTTP/1.1\r\nHost: 127.0.0.1:5999\r\nhost: evil.test\r\n\r\n");
    ASSERT_TRUE(twice);
    EXPECT_TRUE(twice->repeated_host);
    OpenServerConfig config;
    config.token = "t";
    config.port = 5999;
    // The first Host value matches the port, and the path without a token would give 404 by
    // itself. Getting 400 shows that the repeated line is judged ahead of the route.
    EXPECT_EQ(answer_request(config, *twice).status_line, "HTTP/1.1 400 Bad Request");
}

TEST_F(OpenRoutes, EditorChain) {
    // A missing `editor` or `editor_cmd` means that the setting was not given, which leads to the
    // automatic chain.
    struct ChainCase {
        std::string name;
        std::optional<std::string> editor;
        std::optional<std::string> editor_cmd;
        std::vector<std::pair<std::string, std::string>> statuses;
        std::string status;
        std::string log;  // "{file}" stands for the target file
    };
    // The automatic order is code, cursor, windsurf, then the system opener with a JetBrains
    // address, and last the opener with the bare file; each is tried when the one before exits
    // with a failure. A template goes ahead of the named editor, and when it fails the named one
    // follows: "cursor" starts at cursor, not at code. With "none" the template is not run either,
    // so the log stays empty and the answer is 500.
    const std::vector<ChainCase> cases = {
        {"cursor_after_failing_code",
         std::nullopt,
         std::nullopt,
         {{"CODE_STATUS", "1"}},
         "HTTP/1.1 200 OK",
         "code -g {file}:2\ncursor -g {file}:2\n"},
        {"opener_last",
         std::nullopt,
         std::nullopt,
         {{"CODE_STATUS", "1"}, {"CURSOR_STATUS", "1"}, {"WINDSURF_STATUS", "1"}, {"XDG_OPEN_STATUS", "1"}},
         "HTTP/1.1 500 Internal Server Error",
         "code -g {file}:2\ncursor -g {file}:2\nwindsurf -g {file}:2\n"
         "xdg-open jetbrains://idea/navigate/reference?path={encoded}&line=2&column=1\nxdg-open {file}\n"},
        {"template_first", "windsurf", "ed --goto {file}:{line}", {}, "HTTP/1.1 200 OK", "ed --goto {file}:2\n"},
        {"failing_template_then_chain",
         "cursor",
         "ed {file}",
         {{"ED_STATUS", "3"}},
         "HTTP/1.1 200 OK",
         "ed {file}\ncursor -g {file}:2\n"},
        {"disabled", "none", "ed {file}", {}, "HTTP/1.1 500 Internal Server Error", ""},
    };
    const std::string file = (project / "src/a.ts").string();
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir.path() / "editor.log");
        // Lives for one pass of the loop, so a failing status set for one row does not reach the
        // next.
        ScopedEnv statuses;
        for (const auto& [name, value] : c.statuses) statuses.set(name, value);
        // Goes through the real name parser, so the rows cover the step from setting to chain as
        // well.
        config.editor = parse_editor_kind(c.editor, c.editor_cmd);
        EXPECT_EQ(get(open("f=src/a.ts&l=2")).status_line, c.status);
        // The address in the jetbrains step carries the path as a query value, so its slashes
        // appear as "%2F"; the other steps get the plain path.
        EXPECT_EQ(editor_log(), replace_all(replace_all(c.log, "{file}", file), "{encoded}", percent_encode(file)));
    }
}

TEST_F(OpenRoutes, EditorThatCannotStartFailsAtOnce) {
    // Without the file the program cannot be started at all, which is different from one that runs
    // and exits with a failure. The fake cursor would succeed, so the empty log shows that the
    // chain stops here instead of moving on.
    fs::remove(dir.path() / "bin/code");
    EXPECT_EQ(get(open("f=src/a.ts")).status_line, "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(editor_log(), "");
}

TEST_F(OpenRoutes, ServesOnLoopback) {
    // Port 0 asks the system for a free port, so the test does not depend on a fixed one; the
    // handle tells which port it became.
    const std::optional<OpenServerHandle> first =
        start_open_server({project}, parse_editor_kind("code", std::nullopt), config.report_path, 0);
    ASSERT_TRUE(first);
    const std::string origin = "http://127.0.0.1:" + std::to_string(first->port) + "/";
    ASSERT_TRUE(first->base_url.starts_with(origin));
    // What follows the origin is the token alone, without a closing slash, so its length can be
    // checked directly.
    const std::string token = first->base_url.substr(origin.size());
    EXPECT_EQ(token.size(), 32U);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The Host line has to name the port actually bound, otherwise the request is refused as a
    // foreign host.
    const std::string host = "Host: 127.0.0.1:" + std::to_string(first->port) + "\r\n";
    const std::string path = first->base_url.substr(first->base_url.find('/', 7));
    const std::string frames = "Content-Security-Policy: frame-ancestors 'none'\r\nX-Frame-Options: DENY\r\n";
    // Compares the whole answer byte for byte, so header order and line ends are held too. 28 is
    // the length of the page from `SetUp`.
    EXPECT_EQ(http_exchange(first->port, "GET " + path + "/ HTTP/1.1\r\n" + host + "\r\n"),
              "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 28\r\n" + frames +
                  "Connection: close\r\n\r\n<!DOCTYPE html><p>report</p>");
    EXPECT_EQ(http_exchange(first->port, "GET " + path + " HTTP/1.1\r\n" + host + "\r\n"),
              "HTTP/1.1 308 Permanent Redirect\r\nContent-Type: text/plain\r\nContent-Length: 5\r\nLocation: " +
                  path + "/\r\n" + frames + "Connection: close\r\n\r\nmoved");
    // 24 bytes are the status line with its line end: 22 characters plus two.
    EXPECT_EQ(http_exchange(first->port, "GET / HTTP/1.1\r\n" + host + "\r\n").substr(0, 24), "HTTP/1.1 404 Not Found\r\n");
    EXPECT_EQ(http_exchange(first->port, "GET " + path + "/open?f=src/a.ts&l=4 HTTP/1.1\r\n" + host + "\r\n"),
              "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 6\r\n" + frames +
                  "Connection: close\r\n\r\nopened");
    EXPECT_EQ(editor_log(), "code -g " + (project / "src/a.ts").string() + ":4\n");
    // A head that never ends is given up on; the server goes on.
    EXPECT_EQ(http_exchange(first->port, std::string(9000, 'x')), "");
    // Ends at the blank line after the headers, so no body follows a HEAD request. It also shows
    // that the server still answers after the endless head.
    EXPECT_TRUE(http_exchange(first->port, "HEAD " + path + "/ HTTP/1.1\r\n" + host + "\r\n").ends_with("\r\n\r\n"));

    const std::optional<OpenServerHandle> second = start_open_server({project}, {}, std::nullopt, 0);
    ASSERT_TRUE(second);
    EXPECT_NE(second->base_url, first->base_url);
    // Starting a second server does not replace the published address; it stays with the first.
    EXPECT_EQ(published_open_base(), first->base_url);
    // The port of a running server is busy: no fallback when a port is given.
    EXPECT_FALSE(start_open_server({project}, {}, std::nullopt, first->port));
    // Without a port: 5075, and any free port once that one is taken.
    const std::optional<OpenServerHandle> third = start_open_server({project}, {}, std::nullopt, std::nullopt);
    // Both handles have to be alive together, since the fallback is tried while the first of the
    // two holds its port.
    const std::optional<OpenServerHandle> fourth = start_open_server({project}, {}, std::nullopt, std::nullopt);
    ASSERT_TRUE(third && fourth);
    EXPECT_NE(third->port, fourth->port);
    // Another process may already hold 5075, in which case neither server can get it. What must
    // not happen is that the later one gets 5075 after the earlier one missed it.
    EXPECT_TRUE(third->port == 5075 || fourth->port != 5075);
}

// A connection to 127.0.0.1:`port` that has sent `request` and reads
// nothing until asked.
class RawClient {
public:
    // The close-on-exec flag keeps the descriptor out of the editors that the server starts from
    // this same process; a child holding a copy would keep the connection open after the client
    // closed it.
    RawClient(std::uint16_t port, const std::string& request) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        // The flag turns a write to a closed connection into an error return; without it the
        // signal would end the whole test program. An empty request sends nothing and leaves the
        // connection silent.
        if (connected_ && !request.empty()) ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL);
    }
    ~RawClient() { ::close(fd_); }
    // The object owns its descriptor, and a copy would close the same number a second time. This
    // also rules out moves, which is why the test keeps clients behind `unique_ptr`.
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    bool connected() const { return connected_; }
    // Reads until the server closes; the number of bytes read.
    std::size_t drain() const {
        std::size_t total = 0;
        char buffer[65536];
        // Stops at 0, when the server has closed, and at a negative result, so an error ends the
        // count instead of being added to it.
        for (ssize_t got; (got = ::recv(fd_, buffer, sizeof buffer, 0)) > 0;) total += static_cast<std::size_t>(got);
        return total;
    }

private:
    int fd_;
    bool connected_ = false;
};

// Clients that never read a big page, or never send a head, hold nobody
// else; the silent one is let go at the head deadline.
TEST_F(OpenRoutes, StalledClientsHoldNobodyElse) {
    // 16 MiB, meant to be far more than the socket buffers take in, so that sending the page
    // stalls while the client does not read.
    dir.write("reports/report.html", std::string(std::size_t{16} << 20, 'x'));
    const std::optional<OpenServerHandle> server =
        start_open_server({project}, parse_editor_kind("code", std::nullopt), config.report_path, 0);
    ASSERT_TRUE(server);
    const std::string path = server->base_url.substr(server->base_url.find('/', 7));
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server->port) + "\r\n";
    // Holds the connections open until the test ends; a client destroyed earlier would close its
    // socket and free the server from waiting.
    std::vector<std::unique_ptr<RawClient>> stalled;
    for (int i = 0; i < 3; ++i) {
        stalled.push_back(std::make_unique<RawClient>(server->port, "GET " + path + "/ HTTP/1.1\r\n" + host + "\r\n"));
    }
    const RawClient silent(server->port, "");
    ASSERT_TRUE(silent.connected());
    // Runs in its own thread so that the wait below can time out instead of hanging with the
    // server. It is declared after the clients and the server, so on an early exit its destructor
    // waits for the thread while everything the lambda refers to still exists.
    auto answered = std::async(std::launch::async, [&] {
        return http_exchange(server->port, "GET " + path + "/open?f=src/a.ts HTTP/1.1\r\n" + host + "\r\n");
    });
    // The limit has to leave room for starting the fake editor, yet end the wait when a stalled
    // client blocks the request.
    ASSERT_EQ(answered.wait_for(std::chrono::seconds(4)), std::future_status::ready)
        << "a stalled client held the server";
    EXPECT_TRUE(answered.get().ends_with("opened"));
    // `drain` returns when the server closes the connection, so this line waits for the head
    // deadline to pass.
    EXPECT_EQ(silent.drain(), 0U);  // closed unanswered
}

}  // namespace
}  // namespace corv::open_server
