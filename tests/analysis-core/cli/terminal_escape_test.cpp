// Text answers on a terminal never carry raw control characters from the
// repository or the command line: file names in findings and arguments
// echoed in error lines are shown escaped; JSON answers escape as JSON does,
// C1 and bidirectional controls included.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

// ESC [2J clears a terminal's screen and ESC [31m turns its text red, so a raw echo of the first
// source name would act on the reader's terminal. The second name would break one finding over two
// lines. The table stands before kCases because kCases copies it during initialisation, which runs
// in order of definition.
const std::vector<FixtureFile> kHostileNames = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/\x1b[2J\x1b[31mRED.ts", "export const red = 1;\n"},
    {"src/two\nlines.ts", "export const split = 1;\n"},
};

const std::vector<CliCase> kCases = {
    {.name = "dead_text_escapes_file_names",
     .args = {"dead"},
     .expect_stdout = Matches("  \\[!\\] HIGH - red in src/\\\\x1b\\[2J\\\\x1b\\[31mRED\\.ts:1\n"
                              "(.|\n)*  \\[!\\] HIGH - split in src/two\\\\nlines\\.ts:1\n"),
     .files = kHostileNames},
    {.name = "dead_json_escapes_as_json",
     .args = {"--json", "dead"},
     .expect_stdout = Matches("\"file\": \"src/\\\\u001b\\[2J\\\\u001b\\[31mRED\\.ts\""),
     .files = kHostileNames},
    {.name = "help_topic_echoed_escaped",
     .args = {"help", "\x1b[2Jnope"},
     .expect_stderr = Exactly("Unknown command '\\x1b[2Jnope'. Run 'corv --help' for available commands.\n"),
     .expect_status = 1},
    {.name = "missing_path_echoed_escaped",
     .args = {"dead", "no\x1b[2Jsuch"},
     .expect_stderr = Exactly("[corv][error] Path 'no\\x1b[2Jsuch' does not exist. Provide a valid file or directory.\n"),
     .expect_status = 1},
    {.name = "unknown_option_echoed_escaped",
     .args = {"dead", "--\x07" "bell"},
     .expect_stderr = Exactly("Unknown option '--\\x07bell' for 'dead' command.\n"),
     .expect_status = 1},
};

CORV_CLI_CASES(TerminalEscape, kCases);

// A control byte other than the line break, raw.
bool holds_raw_control(std::string_view text) {
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for less
        // than 0x20, so without the cast UTF-8 text such as a tree's branch lines would count as
        // control characters.
        const auto byte = static_cast<unsigned char>(c);
        // Tab and carriage return count as raw controls too. The line break is let through because
        // answers consist of lines; a break inside a file name is covered by
        // dead_text_escapes_file_names instead.
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return true;
    }
    return false;
}

// Names holding ESC, BEL and a CSI sequence, in a crowd (similar names), a
// folder the plan moves, and a file that is not UTF-8 (the scan's warning).
const std::string kHostile = "evil\x1b[31m\x07red";
// The four Service files differ in one digit, which makes them the similar names the crowd case
// lists. Bad.ts starts with the bytes FF FE, which cannot occur in UTF-8, so its name reaches the
// scan's warning.
const std::vector<FixtureFile> kHostileCrowd = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/index.ts", "import { a1 } from './lib/" + kHostile + "Service1';\nimport { a2 } from './lib/" + kHostile +
                         "Service2';\nexport const b = a1 + a2;\n"},
    {"src/lib/" + kHostile + "Service1.ts", "export const a1 = 1;\n"},
    {"src/lib/" + kHostile + "Service2.ts", "export const a2 = 2;\n"},
    {"src/lib/" + kHostile + "Service3.ts", "export const a3 = 3;\n"},
    {"src/lib/" + kHostile + "Service4.ts", "export const a4 = 4;\n"},
    {"src/" + kHostile + "Bad.ts", "\xff\xfe not text\n"},
};

TEST(TerminalEscape, TextOutputsHoldNoRawControlBytes) {
    const struct {
        std::vector<std::string> args;
        std::string shows;  // escaped, on stdout or stderr
    } cases[] = {
        {{"scan"}, "Skipping file with invalid UTF-8: {work}/src/evil\\x1b[31m\\x07redBad.ts"},
        {{"context"}, "src/lib/evil\\x1b[31m\\x07redService1.ts"},
        {{"context", "--full", "--markdown"}, "| `src/lib/evil\\x1b[31m\\x07redService1.ts` |"},
        {{"crowd"}, "  src/lib/evil\\x1b[31m\\x07redService1.ts "},
        {{"plan", "src", "--no-open"}, "git mv $'src/lib/evil\\x1b[31m\\x07redService1.ts'"},
        {{"plan", "src", "--script"}, "run git mv -- $'src/lib/evil\\x1b[31m\\x07redService1.ts'"},
    };
    // A fresh repository and cache for each case keep one command from answering out of a snapshot
    // another has left.
    for (const auto& c : cases) {
        FixtureRepo repo(kHostileCrowd);
        TempDir cache;
        const CliOutput out = run_cli({.args = c.args, .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                                       .cwd = repo.path().string()});
        // The label takes the first two words, so both plan cases report as "plan src"; the output
        // printed after it tells them apart.
        const std::string command = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(out.status, 0) << command << "\n" << out.stderr_text;
        EXPECT_FALSE(holds_raw_control(out.stdout_text)) << command << "\n" << out.stdout_text;
        EXPECT_FALSE(holds_raw_control(out.stderr_text)) << command << "\n" << out.stderr_text;
        std::string shows = c.shows;
        // The repository's path is known only once the fixture exists, so the table writes {work},
        // whose six characters are replaced here.
        if (const std::size_t at = shows.find("{work}"); at != std::string::npos) {
            shows.replace(at, 6, repo.path().string());
        }
        // This keeps the checks above from passing on output that simply leaves the name out. The
        // streams are joined because the scan's warning and a command's answer need not share one.
        EXPECT_NE((out.stdout_text + out.stderr_text).find(shows), std::string::npos)
            << command << "\n" << out.stdout_text << out.stderr_text;
    }
}

// A raw C1 control (U+0080-U+009F: U+009B starts a control sequence) or
// bidirectional control (U+202A-U+202E, U+2066-U+2069) in UTF-8.
bool holds_raw_wide_control(std::string_view text) {
    // Writing i + 1 < size() instead of i < size() - 1 matters for empty text, where the unsigned
    // subtraction would wrap to a huge bound.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto first = static_cast<unsigned char>(text[i]);
        const auto second = static_cast<unsigned char>(text[i + 1]);
        // U+0080 to U+009F are encoded as C2 followed by the code point's own low byte: U+009B is
        // C2 9B.
        if (first == 0xC2 && second >= 0x80 && second <= 0x9F) return true;
        // The bidirectional controls take three bytes, so an E2 with fewer than two bytes after it
        // cannot be one.
        if (first != 0xE2 || i + 2 >= text.size()) continue;
        const auto third = static_cast<unsigned char>(text[i + 2]);
        // U+202A to U+202E are E2 80 AA to E2 80 AE, and U+2066 to U+2069 are E2 81 A6 to E2 81
        // A9. Other characters under E2, such as box-drawing lines, fall outside both ranges.
        if ((second == 0x80 && third >= 0xAA && third <= 0xAE) || (second == 0x81 && third >= 0xA6 && third <= 0xA9)) {
            return true;
        }
    }
    return false;
}

// These two are joined to names with + rather than written inside one literal: in "\xae" followed
// by "ame", or "\x9b" followed by "31m", the hex escape would swallow the next letters or digits.
const std::string kRlo = "\xe2\x80\xae";
const std::string kCsi = "\xc2\x9b";

// File names holding a right-to-left override and an 8-bit CSI, and route
// paths holding terminal escapes.
const std::vector<FixtureFile> kWideControls = {
    {"src/n" + kRlo + "ame.ts", "export const evil" + kRlo + "x = 1;\nexport function f() { return 1; }\n"},
    {"src/c" + kCsi + "31m.ts", "export const shown = 2;\n"},
    {"src/main.ts", "import { f } from './n" + kRlo + "ame';\nimport { shown } from './c" + kCsi + "31m';\nf(shown);\n"},
    {"app/main.py", "from fastapi import FastAPI\napp = FastAPI()\n@app.get('/x\x1b[2J" + kRlo +
                        "')\ndef r():\n    return 1\n"},
};

// The fixture with its own cache, and corv run in it.
struct WideControlsRepo {
    FixtureRepo repo{kWideControls};
    // One cache serves all calls made through the same object, so a later command can use what the
    // first scan stored, apart from other tests.
    TempDir cache;
    CliOutput corv(const std::vector<std::string>& args) const {
        return run_cli({.args = args, .env = {{"CORV_CACHE_DIR", cache.path().string()}}, .cwd = repo.path().string()});
    }
};

// Every text command that shows names, paths or strings from the repository.
TEST(TerminalEscape, EveryTextCommandEscapesC1AndBidiControls) {
    const WideControlsRepo repo;
    // Scanning first, and stopping if that fails, keeps the loop from judging commands that had no
    // snapshot of the fixture to show.
    ASSERT_EQ(repo.corv({"scan", "."}).status, 0);
    const std::vector<std::vector<std::string>> commands = {
        {"dead"},      {"twins"},         {"hotspots"},  {"health"},       {"coverage"},
        {"routes"},    {"context"},       {"context", "--full", "--markdown"}, {"tree"},
        {"slice", "src/main.ts"},         {"impact", "src/main.ts"},       {"focus", "src"},
        {"zombie"},    {"sniff"},         {"findings", "--summary"},       {"find", "evil"},
        {"occurrences", "shown"},         {"query", "who-imports", "src/main.ts"}, {"lint"},
        {"follow"},    {"manifests"},     {"insights"},  {"info"},
    };
    for (const std::vector<std::string>& args : commands) {
        // Just the streams are judged, so a command's text is checked whatever status it ends
        // with.
        const CliOutput out = repo.corv(args);
        const std::string command = args.front() + (args.size() > 1 ? " " + args[1] : "");
        EXPECT_FALSE(holds_raw_wide_control(out.stdout_text)) << command << "\n" << out.stdout_text;
        EXPECT_FALSE(holds_raw_wide_control(out.stderr_text)) << command << "\n" << out.stderr_text;
        // The route path in app/main.py holds a plain ESC [2J besides the wide control, so the
        // check for single-byte controls is needed here as well.
        EXPECT_FALSE(holds_raw_control(out.stdout_text)) << command << "\n" << out.stdout_text;
    }
}

// JSON answers (some commands answer JSON by default) escape the same
// controls as \u sequences: valid JSON holding the same names.
TEST(TerminalEscape, EveryJsonAnswerEscapesC1AndBidiControls) {
    const WideControlsRepo repo;
    ASSERT_EQ(repo.corv({"scan", "."}).status, 0);
    const struct {
        std::vector<std::string> args;
        std::string_view shows;  // a name as the answer writes it
    } cases[] = {
        {{"repo-view"}, R"(n\u202eame.ts)"},
        {{"context", "--full"}, R"(c\u009b31m.ts)"},
        {{"context", "--json"}, R"(n\u202eame.ts)"},
        {{"dead", "--json"}, R"("symbol": "evil\u202ex")"},
        {{"findings"}, R"(n\u202eame.ts)"},
        {{"twins", "--json"}, R"(evil\u202ex)"},
        {{"hotspots", "--json"}, R"(c\u009b31m.ts)"},
        {{"tree", "--json"}, R"(n\u202eame.ts)"},
        {{"slice", "src/main.ts", "--json"}, R"(c\u009b31m.ts)"},
        {{"focus", "src", "--json"}, R"(n\u202eame.ts)"},
        {{"zombie", "--json"}, R"(evil\u202ex)"},
        {{"sniff", "--json"}, R"(evil\u202ex)"},
        {{"find", "evil", "--json"}, R"(evil\u202ex)"},
        {{"occurrences", "shown", "--json"}, R"(c\u009b31m)"},
        {{"plan", "src", "--json"}, R"(n\u202eame.ts)"},
        {{"audit", "--json"}, R"(evil\u202ex)"},
        {{"body", "f", "--json"}, R"(n\u202eame.ts)"},
        {{".files[].path"}, R"(c\u009b31m.ts)"},
    };
    for (const auto& c : cases) {
        const CliOutput out = repo.corv(c.args);
        std::string command;
        for (const std::string& arg : c.args) command += arg + " ";
        EXPECT_EQ(out.status, 0) << command << "\n" << out.stderr_text;
        EXPECT_FALSE(holds_raw_wide_control(out.stdout_text)) << command << "\n" << out.stdout_text;
        EXPECT_NE(out.stdout_text.find(c.shows), std::string::npos) << command << "\n" << out.stdout_text;
    }
    const CliOutput dead = repo.corv({"dead", "--json"});
    // Parsing undoes the escapes, so this compares against the real bytes of the name. The exports
    // f and shown are imported by main.ts, which leaves the evil one in this file as the first
    // dead entry.
    EXPECT_EQ(nlohmann::json::parse(dead.stdout_text).at(0).at("file"), "src/n" + kRlo + "ame.ts") << dead.stdout_text;
}

// The escaped form in the plan's script is bash's own: run, it names the
// real file.
TEST(TerminalEscape, PlanScriptQuotesNamesTheShellReads) {
    // The fixture is committed because the script is built from git mv, which works on tracked
    // files.
    FixtureRepo repo(kHostileCrowd, FixtureRepo::Git::Commit);
    TempDir cache;
    const CliOutput plan = run_cli({.args = {"plan", "src", "--script", "--output", "refactor.sh"},
                                    .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                                    .cwd = repo.path().string()});
    ASSERT_EQ(plan.status, 0) << plan.stderr_text;
    platform::ProcessSpec bash;
    bash.argv = {"bash", "refactor.sh", "--dry"};
    // The plan wrote refactor.sh by a relative name, so bash has to start in the same directory to
    // find it.
    bash.cwd = repo.path().string();
    const platform::ProcessResult run = platform::run_process(bash).value();
    EXPECT_TRUE(run.success()) << run.stdout_text << run.stderr_text;
    // The script holds $'...' with \x1b and \x07 spelled out; bash decodes them, so the dry run
    // prints the raw bytes of kHostile. Finding them proves the quoting leads back to the real
    // name.
    EXPECT_NE(run.stdout_text.find("[DRY] git mv -- src/lib/" + kHostile + "Service1.ts"), std::string::npos)
        << run.stdout_text << run.stderr_text;
}

}  // namespace
}  // namespace corv::testing
