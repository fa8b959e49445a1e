// `corv suppress`: adding (twice is still one entry), listing, removing and
// clearing in the working directory or the `--path` one, the usage errors,
// and a broken file that adding leaves as it was.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fd_io.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

// Exercises the suppress command against the suppressions file it keeps under .corvane. The table
// checks single commands and their messages, each starting from the files its case lists. The
// later tests run several commands in one temporary directory, where the file carries the state
// from one to the next, and then read it from disk. They also check what must not happen: a second
// entry for the same finding, a rewrite of a file that failed to parse, or a write through a
// linked directory.
const std::string kHeader =
    "# Corvane suppressions - findings marked as reviewed/OK\n"
    "# Edit manually or use: corv suppress <type> <symbol>\n"
    "# Clear all: corv suppress --clear\n"
    "\n";
// The sentence about hiding is a promise, so it is absent from the replies for suppressions that
// no command applies, as in add_circular below.
const std::string kAdded =
    "Added suppression: twins 'Message'\nThis finding will be hidden from future runs.\n"
    "Use --include-suppressed to show suppressed items.\n";
// The path is shown relative to the working directory, which lets one text serve for every
// temporary directory.
const std::string kSaved = "[corvane] Saved suppressions to ./.corvane/suppressions.toml\n";
// Type names are matched with their case: twins is valid, Twins is not.
const std::string kUnknown =
    "[corv][error] Unknown suppression type 'Twins'. Valid: twins, dead_parrot, dead_export, circular\n";
// The two entries cover both spellings of type, a plain string and a table with the type as its
// key. The second has no reason and carries an extra key, note, and must be read all the same. The
// dates are fixed so that listings can be compared exactly.
const FixtureFile kTwoEntries = {".corvane/suppressions.toml",
                                 "[[suppress]]\ntype = \"twins\"\nsymbol = \"Message\"\nreason = \"ok\"\n"
                                 "added = \"2026-03-01\"\n\n[[suppress]]\ntype = { circular = {} }\nsymbol = \"m\"\n"
                                 "file = \"a.ts\"\nadded = \"2026-03-02\"\nnote = \"mine\"\n"};

// When switches are combined, --clear wins over --list, and --list over --remove, whose type and
// symbol then go unused. Stderr keeps an order too: the warning about a missing file comes before
// the saved line, the one about a suppression no command applies after it. Removing an entry that
// is not there succeeds but saves nothing, so stderr stays empty. Entries without a reason are
// listed without the dash, and a file is shown after an @.
const std::vector<CliCase> kCases = {
    {.name = "add",
     .args = {"suppress", "twins", "Message", "--reason", "ok"},
     .expect_stdout = Exactly(kAdded),
     .expect_stderr = Exactly(kSaved)},
    {.name = "add_with_file",
     .args = {"suppress", "dead_parrot", "f", "--file", "src/a.ts"},
     .expect_stdout = Contains("Added suppression: dead_parrot 'f' in src/a.ts\nThis finding will be hidden"),
     .expect_stderr = Exactly(kSaved),
     .files = {{"src/a.ts", "export const f = 1;\n"}}},
    // Saved as asked, with a word on what no command will do with it.
    {.name = "add_with_missing_file",
     .args = {"suppress", "dead_parrot", "f", "--file", "src/gone.ts"},
     .expect_stdout = Contains("This finding will be hidden"),
     .expect_stderr = Exactly("[corv][warning] --file src/gone.ts names no file under .\n" + kSaved)},
    {.name = "add_twins_with_file",
     .args = {"suppress", "twins", "Message", "--file", "src/a.ts"},
     .expect_stdout = Exactly("Added suppression: twins 'Message' in src/a.ts\n"
                              "Use --include-suppressed to show suppressed items.\n"),
     .expect_stderr = Exactly(kSaved +
                              "[corv][warning] no command applies this suppression yet (twins suppressions hide a "
                              "group only without --file)\n"),
     .files = {{"src/a.ts", "export const Message = 1;\n"}}},
    {.name = "add_circular",
     .args = {"suppress", "circular", "src/a.ts"},
     .expect_stdout = Exactly("Added suppression: circular 'src/a.ts'\n"
                              "Use --include-suppressed to show suppressed items.\n"),
     .expect_stderr = Exactly(kSaved +
                              "[corv][warning] no command applies this suppression yet (circular suppressions are "
                              "stored only)\n")},
    {.name = "list",
     .args = {"suppress", "--list"},
     .expect_stdout = Exactly("Current suppressions (2):\n\n  twins Message - ok  (2026-03-01)\n"
                              "  circular m @ a.ts  (2026-03-02)\n"),
     .expect_stderr = Exactly(""),
     .files = {kTwoEntries}},
    {.name = "list_empty",
     .args = {"suppress", "--list"},
     .expect_stdout = Exactly("No suppressions configured.\n"
                              "Tip: Use `corv suppress twins <symbol>` to suppress false positives.\n")},
    {.name = "list_before_remove",
     .args = {"suppress", "--remove", "--list", "twins", "Message"},
     .expect_stdout = Contains("Current suppressions (2):"),
     .files = {kTwoEntries}},
    {.name = "remove",
     .args = {"suppress", "--remove", "twins", "Message"},
     .expect_stdout = Exactly("Removed suppression for twins 'Message'\n"),
     .expect_stderr = Exactly(kSaved),
     .files = {kTwoEntries}},
    {.name = "remove_absent",
     .args = {"suppress", "--remove", "twins", "Other"},
     .expect_stdout = Exactly("No matching suppression found.\n"),
     .expect_stderr = Exactly(""),
     .files = {kTwoEntries}},
    {.name = "remove_needs_type",
     .args = {"suppress", "--remove"},
     .expect_stderr = Exactly("[corv][error] --remove requires a type and symbol\n"),
     .expect_status = 1},
    {.name = "remove_needs_symbol",
     .args = {"suppress", "--remove", "circular"},
     .expect_stderr = Exactly("[corv][error] --remove requires a symbol name\n"),
     .expect_status = 1},
    {.name = "clear_before_list",
     .args = {"suppress", "--list", "--clear"},
     .expect_stdout = Exactly("All suppressions cleared.\n"),
     .expect_stderr = Exactly(kSaved),
     .files = {kTwoEntries}},
    {.name = "usage",
     .args = {"suppress"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Exactly("[corv][error] Usage: corv suppress <type> <symbol>\n"
                              "       corv suppress --list\n       corv suppress --clear\n"),
     .expect_status = 1},
    {.name = "capital_type",
     .args = {"suppress", "Twins", "X"},
     .expect_stderr = Exactly(kUnknown),
     .expect_status = 1},
    {.name = "missing_symbol",
     .args = {"suppress", "dead_export"},
     .expect_stderr = Exactly("[corv][error] Symbol name required. Usage: corv suppress dead_export <symbol>\n"),
     .expect_status = 1},
    {.name = "path_chooses_the_directory",
     .args = {"suppress", "--path", "sub", "--list"},
     .expect_stdout = Contains("Current suppressions (2):"),
     .files = {{"sub/.corvane/suppressions.toml", kTwoEntries.text}}},
};

CORV_CLI_CASES(SuppressCli, kCases);

// Reads the file itself instead of asking --list, so the tests can check the header and the exact
// layout.
std::string saved_file(const fs::path& dir) {
    return platform::read_file(dir / ".corvane" / "suppressions.toml").value();
}

// Sets up no files of its own: whatever the directory holds from an earlier run is what the next
// one sees.
CliOutput run_in(const fs::path& dir, std::vector<std::string> args) {
    return run_cli({.args = std::move(args), .cwd = dir.string()});
}

TEST(SuppressFile, AddingTwiceKeepsOneEntryThenRemoveAndClear) {
    TempDir dir;
    // The second run reports success in the same words as the first, so the output cannot tell
    // whether a duplicate was stored; the file is checked for that below.
    for (int run = 0; run < 2; ++run) {
        const CliOutput added = run_in(dir.path(), {"suppress", "twins", "Message", "--reason", "ok"});
        EXPECT_EQ(added.status, 0);
        EXPECT_EQ(added.stdout_text, kAdded);
        EXPECT_EQ(added.stderr_text, kSaved);
    }
    const std::string text = saved_file(dir.path());
    // The expected text stops at the opening quote of added, because the date depends on the day
    // of the run.
    ASSERT_TRUE(text.starts_with(kHeader + "[[suppress]]\ntype = \"twins\"\nsymbol = \"Message\"\nreason = \"ok\"\n"
                                           "added = \""))
        << text;
    // The first and the last occurrence coincide, so there is exactly one entry; the assertion
    // above has already ruled out none.
    EXPECT_EQ(text.find("[[suppress]]"), text.rfind("[[suppress]]"));

    const CliOutput listed = run_in(dir.path(), {"suppress", "--list"});
    EXPECT_TRUE(listed.stdout_text.starts_with("Current suppressions (1):\n\n  twins Message - ok  (20"))
        << listed.stdout_text;

    EXPECT_EQ(run_in(dir.path(), {"suppress", "--remove", "twins", "Message"}).stdout_text,
              "Removed suppression for twins 'Message'\n");
    // The same command again finds nothing, which shows that the first removal reached the disk.
    EXPECT_EQ(run_in(dir.path(), {"suppress", "--remove", "twins", "Message"}).stdout_text,
              "No matching suppression found.\n");
    EXPECT_EQ(run_in(dir.path(), {"suppress", "--clear"}).status, 0);
    // Clearing keeps the file and its header and writes an empty array in place of the entries.
    EXPECT_EQ(saved_file(dir.path()), kHeader + "suppress = []\n");
}

// The suppressions file is meant to be committed: 0666 less the umask.
TEST(SuppressFile, FileModeIsTheUmasks) {
    TempDir dir;
    // The mask belongs to the whole process, so it is saved here to be put back. It takes write
    // from the group and everything from others: 0666 without 027 is 0640.
    const mode_t saved = ::umask(027);
    const CliOutput added = run_in(dir.path(), {"suppress", "twins", "Message"});
    ::umask(saved);
    // Asserted after the mask is restored: a failing ASSERT leaves the test at once and would pass
    // the changed mask on to later tests.
    ASSERT_EQ(added.status, 0) << added.stderr_text;
    EXPECT_EQ(fs::status(dir.path() / ".corvane/suppressions.toml").permissions() & fs::perms::mask,
              static_cast<fs::perms>(0640));
}

TEST(SuppressFile, AddingLeavesABrokenFileAsItWas) {
    TempDir dir;
    fs::create_directory(dir.path() / ".corvane");
    // This is well-formed TOML, but the entry lacks a field the command requires, so loading fails
    // on the content and not on the syntax.
    const std::string broken = "[[suppress]]\ntype = \"twins\"\nsymbol = \"A\"\n";  // no `added`
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(dir.path() / ".corvane" / "suppressions.toml") << broken;
    const CliOutput added = run_in(dir.path(), {"suppress", "twins", "B"});
    EXPECT_EQ(added.status, 1);
    EXPECT_EQ(added.stdout_text, "");
    // Two messages are expected: a warning that says why the file could not be read, and an error
    // that nothing was saved.
    EXPECT_NE(added.stderr_text.find("[corvane][warn] Failed to parse ./.corvane/suppressions.toml: "),
              std::string::npos);
    EXPECT_NE(added.stderr_text.find("[corv][error] Failed to save suppressions: ./.corvane/suppressions.toml"),
              std::string::npos)
        << added.stderr_text;
    // Going on with an empty list would have replaced the file and lost entry A, so it must be the
    // same byte for byte.
    EXPECT_EQ(saved_file(dir.path()), broken);
}

TEST(SuppressFile, ALinkedCorvaneGetsNothingWritten) {
    TempDir repo;
    TempDir outside;
    // The name .corvane exists but leads to a directory outside the repository, so following it
    // would create the file there.
    fs::create_directory_symlink(outside.path(), repo.path() / ".corvane");
    const CliOutput added = run_in(repo.path(), {"suppress", "twins", "B"});
    EXPECT_EQ(added.status, 1);
    EXPECT_TRUE(added.stderr_text.starts_with("[corv][error] Failed to save suppressions: ")) << added.stderr_text;
    // Checks the directory as a whole and not just the suppressions file, so a leftover temporary
    // file would fail the test as well.
    EXPECT_TRUE(fs::is_empty(outside.path()));
}

}  // namespace
}  // namespace corv::testing
