// The tag map: the loose keyword match, which facts a file yields for a
// keyword, and the text (golden) and JSON forms with and without a limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json/value_writer.h"
#include "findings/tagmap/keyword_match.h"
#include "findings/tagmap/tagmap.h"
#include "tests/support/golden.h"

namespace corv::analyzer::findings {
namespace {

using testing::read_golden;

TEST(KeywordMatch, LowerCaseThenLettersAndDigitsOnly) {
    EXPECT_EQ(alnum_lowercase("Auth-Service_v2"), "authservicev2");
    // Bytes outside ASCII are dropped, not folded to a base letter. The literal is split because
    // the "c" of "code" would otherwise be read as another hex digit of the escape before it.
    EXPECT_EQ(alnum_lowercase("\xC3\x9Cn\xC3\xAF" "code"), "ncode");
    // The last two arguments are the keyword in lower case and in letters and digits only. The
    // second form is what matches here, since "userauthservice" contains "authservice" but no
    // hyphen.
    EXPECT_TRUE(text_matches_keyword("UserAuthService", "auth-service", "authservice"));
    EXPECT_TRUE(matches(make_keyword("Auth"), "src/AUTH/x.ts"));
    EXPECT_TRUE(matches(make_keyword("user-profile"), "src/UserProfile.tsx"));
    // Stripping "--" leaves nothing, and an empty needle would match any text. The keyword has to
    // count by its literal form here, so "a-b" fails and "a--b" passes.
    EXPECT_FALSE(matches(make_keyword("--"), "a-b"));
    EXPECT_TRUE(matches(make_keyword("--"), "a--b"));
    EXPECT_TRUE(matches(make_keyword(""), "anything"));
}

// One record with facts of each kind, six of which match "login". The counts in the tests below
// and the golden files rest on it, so a change here has to be carried through to them.
snapshot::FileAnalysis auth_file() {
    snapshot::FileAnalysis file;
    file.path = "src/auth/session.ts";
    file.loc = 40;
    file.language = "typescript";
    snapshot::ExportSymbol login;
    login.name = "loginUser";
    login.kind = "function";
    login.line = 3;
    file.exports.push_back(login);
    snapshot::ExportSymbol other;
    other.name = "Other";
    other.kind = "const";
    file.exports.push_back(other);  // no line
    // The name "helper" does not contain "login"; this symbol matches only through its descriptive
    // text.
    file.local_symbols.push_back(snapshot::LocalSymbol{"helper", "function", 9, "handles login retries", false});
    file.symbol_usages.push_back(snapshot::SymbolUsage{"login", 12, "login()"});
    snapshot::ImportEntry store;
    store.line = 1;
    store.source = "./auth/store";
    store.source_raw = "import { login, logout } from './auth/store'";
    // "logout" does not contain "login", so just one of the two names becomes an import-symbol
    // fact.
    store.symbols = {{"login", std::nullopt, false}, {"logout", std::nullopt, false}};
    file.imports.push_back(store);
    file.string_literals.push_back(snapshot::StringLiteral{"/login", 20});
    return file;
}

// Labels each fact as "kind:text" in the order the walk returns them, so comparisons with the
// result check order as well as content.
std::vector<std::string> kinds_for(const std::string& keyword, std::optional<std::uint64_t> limit = std::nullopt) {
    std::vector<std::string> kinds;
    for (const nlohmann::json& fact : facts_matching_keyword({auth_file()}, make_keyword(keyword), limit)) {
        // The label falls back from name to source to value: a string literal fact has only a
        // value, giving "string-literal:/login". The kind key must be present, as indexing a const
        // JSON object by a missing key is undefined.
        kinds.push_back(fact["kind"].get<std::string>() + ":" +
                        fact.value("name", fact.value("source", fact.value("value", std::string()))));
    }
    return kinds;
}

TEST(TagmapFacts, EachKindMatchesOnItsOwnTexts) {
    // The import's source_raw mentions login, so its source fact comes too.
    EXPECT_EQ(kinds_for("login"),
              (std::vector<std::string>{"export:loginUser", "local-symbol:helper", "symbol-usage:login",
                                        "import-source:./auth/store", "import-symbol:login", "string-literal:/login"}));
    EXPECT_EQ(kinds_for("store"), std::vector<std::string>{"import-source:./auth/store"});
    // An export also matches on its kind: "Other" comes back because it is a const.
    EXPECT_EQ(kinds_for("const"), std::vector<std::string>{"export:Other"});
}

// The walk ends after the candidate that reaches the limit, matched or
// not: with 0, after the very first candidate.
TEST(TagmapFacts, LimitEndsTheWalk) {
    // The limit counts matches, not candidates: loginUser is the first, Other is passed over, and
    // helper is the second and ends the walk.
    EXPECT_EQ(kinds_for("login", 2), (std::vector<std::string>{"export:loginUser", "local-symbol:helper"}));
    // A limit of 0 can still return one fact, because the first candidate is tested before the
    // limit is. For "store" that candidate is loginUser, which does not match, so nothing comes
    // back.
    EXPECT_EQ(kinds_for("login", 0), std::vector<std::string>{"export:loginUser"});
    EXPECT_EQ(kinds_for("store", 0), std::vector<std::string>{});
    EXPECT_EQ(kinds_for("login", 100).size(), 6u);
}

// The static list outlives the call, so anything in the returned report that refers into these
// records stays valid.
TagmapReport report_for(std::optional<std::uint64_t> limit) {
    static const std::vector<snapshot::FileAnalysis> files = {auth_file()};
    TagmapReport report;
    report.keyword = "login";
    // The file's path holds "session" but not "login", so this separate keyword gives the files
    // section its one entry.
    report.files = files_matching_keyword(files, make_keyword("session"));
    // Facts are gathered without a limit; it is only stored in the report. The renderers can then
    // give the full count of 6 and work out how many they left out.
    report.facts = facts_matching_keyword(files, make_keyword("login"));
    report.crowd.pattern = "login";
    report.crowd.score = 2.5F;
    report.crowd.members.push_back(CrowdMember{"src/auth/session.ts", {}, 3, {}, false});
    report.crowd.members.push_back(CrowdMember{"src/login.ts", {}, 0, {}, false});
    report.crowd.issues.push_back(crowd_issue::NameCollision{{"a", "b"}});
    DeadExport dead;
    dead.file = "src/auth/session.ts";
    dead.symbol = "loginUser";
    dead.confidence = "high";
    report.dead_exports = {dead};
    report.limit = limit;
    return report;
}

TEST(TagmapReport, TextMatchesGolden) {
    EXPECT_EQ(render_tagmap_text(report_for(std::nullopt)), read_golden("tagmap.txt"));
    // A limit of 1 is below the six facts and two crowd members but not below the single file or
    // dead export, so the golden text covers sections on both sides of it.
    EXPECT_EQ(render_tagmap_text(report_for(1)), read_golden("tagmap_limited.txt"));
}

// A report with only a keyword still prints each section heading, with a placeholder in place of
// entries.
TEST(TagmapReport, EmptySections) {
    TagmapReport report;
    report.keyword = "zebra";
    EXPECT_EQ(render_tagmap_text(report),
              "\n=== TAGMAP: 'zebra' ===\n"
              "\nFILES MATCHING KEYWORD (0):\n  (none)\n"
              "\nINDEXED FACTS MATCHING KEYWORD (0):\n  (none)\n"
              "\nCROWD ANALYSIS: (no cluster found)\n"
              "\nDEAD EXPORTS: (none)\n\n");
}

TEST(TagmapReport, JsonCountsEverythingAndListsUpToTheLimit) {
    const nlohmann::json full = tagmap_to_json(report_for(std::nullopt));
    // value_to_text ends without a newline while the golden file has one, hence the addition.
    EXPECT_EQ(json::value_to_text(full) + "\n", read_golden("tagmap.json"));
    const nlohmann::json limited = tagmap_to_json(report_for(2));
    EXPECT_EQ(limited["facts"]["count"], 6);
    EXPECT_EQ(limited["facts"]["items"].size(), 2u);
    EXPECT_EQ(limited["facts"]["omitted_by_limit"], 4);
    // Null, not 0, says that nothing was cut: one file and two crowd members both fit within a
    // limit of 2.
    EXPECT_TRUE(limited["files"]["omitted_by_limit"].is_null());
    EXPECT_TRUE(limited["crowd"]["omitted_by_limit"].is_null());
    // Here 0 really lists nothing: items is an empty array and the one file is counted as omitted.
    // This differs from the fact walk, where 0 can let one match through.
    const nlohmann::json none = tagmap_to_json(report_for(0));
    EXPECT_EQ(none["files"]["items"], nlohmann::json::array());
    EXPECT_EQ(none["files"]["omitted_by_limit"], 1);
}

}  // namespace
}  // namespace corv::analyzer::findings
