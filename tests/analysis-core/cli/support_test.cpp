// The front end's small services: common identifier names, repository
// routines, the banner's bytes, status lines and the fatal-error ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli/banner.h"
#include "cli/common_identifier_names.h"
#include "cli/entry.h"
#include "cli/repo_routines.h"
#include "common/text/unicode.h"
#include "output/status_line.h"
#include "tests/support/fixture_repo.h"

namespace corv::cli {
namespace {

// The set is asked with lower-cased text: "CLONE" becomes "clone" and is found. "App" is held with
// its capital as well as "app".
TEST(CommonIdentifierNames, WholeNamesLookedUpLowerCased) {
    auto names = build_common_identifier_names();
    // The exact count makes a name added or dropped show up here, even one that no lookup below
    // tries.
    EXPECT_EQ(names.size(), 147u);
    EXPECT_TRUE(names.count("App") && names.count("app"));
    for (const char* exported : {"parse", "Clone", "CLONE", "To_String", "__init__", "NEW"}) {
        EXPECT_TRUE(names.count(text::to_lower(exported))) << exported;
    }
    // A match needs the whole name: "parse" is in the set, yet "parser" and "parse_config" are
    // not.
    for (const char* exported : {"parser", "parse_config", "init_", "Serialise"}) {
        EXPECT_FALSE(names.count(text::to_lower(exported))) << exported;
    }
}

TEST(RepoRoutines, NormalizeRelativePath) {
    EXPECT_EQ(normalize_relative_path(" ././src/a.ts "), "src/a.ts");
    // Backslashes turn into slashes, but the "./" this makes stays, unlike the two "./" prefixes
    // in the line above, which both go.
    EXPECT_EQ(normalize_relative_path(".\\src\\a.ts"), "./src/a.ts");
}

TEST(RepoRoutines, IdentifierTokens) {
    EXPECT_TRUE(is_identifier_token("handle_Submit2", false));
    EXPECT_FALSE(is_identifier_token("overlay-backdrop", false));
    EXPECT_TRUE(is_identifier_token("overlay-backdrop", true));
    // The flag that lets the hyphen through does not let the accented letter through.
    EXPECT_FALSE(is_identifier_token("caf\u00e9", true));
}

TEST(RepoRoutines, HitOrder) {
    // 3 sorts before 12 as a number, where text order would put "12" first; the last field, 9
    // against 1, is not reached.
    EXPECT_TRUE(hit_order_less({"a/b.ts", 3, 9}, {"a/b.ts", 12, 1}));
    EXPECT_TRUE(hit_order_less({"a/b.ts", 99, 9}, {"a/b.tsx", 1, 1}));
    EXPECT_TRUE(hit_order_less({"a/b.ts", 3, 1}, {"a/b.ts", 3, 2}));
    // Equal hits are not less than one another, as std::sort requires of its comparison.
    EXPECT_FALSE(hit_order_less({"a/b.ts", 3, 1}, {"a/b.ts", 3, 1}));
}

TEST(StartupBanner, OneFrameWrittenAtOnce) {
    EXPECT_EQ(startup_banner_text(), "\r\x1b[1m\x1b[96mcorv\x1b[0m \u25b8\x1b[0m\n");
}

TEST(StatusLine, PlainAndColoured) {
    EXPECT_EQ(output::render_status_line(output::StatusMark::Ok, "Found 3 files", false), "[OK] Found 3 files\n");
    EXPECT_EQ(output::render_status_line(output::StatusMark::Warning, "No crowds", false), "[!] No crowds\n");
    // Colour wraps the mark alone; the message follows the reset.
    EXPECT_EQ(output::render_status_line(output::StatusMark::Error, "x", true), "\x1b[1;31m[ERR]\x1b[0m x\n");
}

TEST(FatalErrors, BrokenPipeOnlyFromStandardStreams) {
    // With the last argument true the broken pipe is a quiet end, status 0; below, with false,
    // similar words from a socket give 101 and a report.
    EXPECT_EQ(finish_fatal("corv::platform::FatalError", "failed printing to stdout: Broken pipe (os error 32)", true),
              0);
    ::testing::internal::CaptureStderr();
    int status = finish_fatal("std::runtime_error", "socket: Broken pipe", false);
    std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 101);
    EXPECT_NE(report.find("socket: Broken pipe"), std::string::npos);
    EXPECT_NE(report.find("std::runtime_error"), std::string::npos);
}

}  // namespace
}  // namespace corv::cli
