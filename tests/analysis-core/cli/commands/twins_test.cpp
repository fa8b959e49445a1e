// `corv twins` on a small repository: dead parrots and twin groups in text
// and JSON, the route conventions of the detected frameworks (and
// --ignore-conventions), suppressions (and --include-suppressed),
// --dead-only, the comment guard read under the repository whatever the
// working directory, and a missing snapshot.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

// One repository holds a case for each rule: two GET handlers covered by a route convention,
// Message declared in two files, and formatPrice twice with one copy behind a comment. The table
// compares whole outputs with golden files or matches parts of them, and the tests after it parse
// the JSON where a count or a name matters. Suppressions are added to a copy through with(), so
// the plain repository keeps its 3 dead parrots and 1 twin group. The re-export and route tests
// bring their own files.
const std::vector<FixtureFile> kRepo = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"svelte.config.js", "module.exports = {};\n"},
    {"apps/web/next.config.js", "module.exports = {};\n"},
    {"apps/site/README.md", "site\n"},
    {"src/routes/api/+server.ts", "export function GET() {\n  return 1;\n}\n"},
    {"src/routes/items/+server.ts", "export function GET() {\n  return 2;\n}\n"},
    {"src/types.ts", "export interface Message {\n  id: string;\n}\n"},
    {"src/chat/message.ts", "export interface Message {\n  text: string;\n}\n"},
    {"src/main.ts",
     "import { Message } from './types';\nimport { helper } from './lib/helper';\n"
     "helper({} as Message);\n"},
    {"src/legacy/price.ts", "/* legacy copy */ export function formatPrice() {}\n"},
    {"src/shop/price.ts", "export function formatPrice() {}\n"},
    {"src/lib/helper.ts", "export function helper(x: unknown) {\n  return x;\n}\nexport function unusedHelper() {}\n"},
    {"other/.keep", ""},
};

// Both lists are taken by value, so a caller such as with(kRepo, {kSuppressions}) extends a copy
// and the shared constant stays as it is for the other cases.
std::vector<FixtureFile> with(std::vector<FixtureFile> files, std::vector<FixtureFile> more) {
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

// The entry without a file takes the Message group away, and the dead_export entry takes one of
// the three parrots. The formatPrice entry changes no count, since that pair forms no group to
// begin with.
const FixtureFile kSuppressions = {
    ".corvane/suppressions.toml",
    "[[suppress]]\ntype = \"twins\"\nsymbol = \"Message\"\nadded = \"2026-01-01\"\n\n"
    "[[suppress]]\ntype = \"dead_export\"\nsymbol = \"unusedHelper\"\nfile = \"src/lib/helper.ts\"\n"
    "added = \"2026-01-01\"\n\n"
    "[[suppress]]\ntype = \"twins\"\nsymbol = \"formatPrice\"\nfile = \"src/shop/price.ts\"\nadded = \"2026-01-01\"\n"};

// A fresh fixture has no snapshot, so the first command scans and says so on stderr. Stdout stays
// pure JSON, and --quiet drops this line.
const std::string kFirstScan = "[corv] No snapshot found, running initial scan...\n";

// A package whose index passes its API on: only the export nobody reaches
// is dead, for the twins' dead parrots as for `corv dead`. Swift locals are
// no dead exports.
const std::vector<FixtureFile> kReexportedApi = {
    {"package.json", "{\"name\":\"lib\"}\n"},
    {"src/index.ts", "export { format } from './format';\nexport * from './math';\n"},
    {"src/format.ts", "export function format() {}\n"},
    {"src/math.ts", "export function add() {}\n"},
    {"src/internal.ts", "export function unusedThing() {}\n"},
    {"src/App.swift", "import Foundation\nfunc greet() {\n    let local = 1\n    print(local)\n}\n"},
};

// The names of a JSON list's records.
std::string names_in(const nlohmann::json& list, const char* name_key) {
    std::string names;
    for (const nlohmann::json& entry : list) {
        // The separator after each name makes one string comparison check names, order and number
        // together; an empty list gives "". at() throws when a record lacks the key, so a renamed
        // field cannot pass unnoticed.
        names += entry.at(name_key).get<std::string>() + ";";
    }
    return names;
}

// Ignoring conventions raises the groups from 1 to 2, because the two GET handlers join Message.
// comment_guard_from_elsewhere starts in `other`, which exists only through its .keep file, and
// expects the same golden JSON as a run from the root: if src/legacy/price.ts were looked up from
// the working directory, its leading comment would not be found and formatPrice could appear as
// another group. --dead-only keeps the twin keys in the JSON but leaves their lists empty.
const std::vector<CliCase> kCases = {
    {.name = "text",
     .args = {"--quiet", "twins"},
     .expect_stdout = Exactly(read_golden("twins_command.txt")),
     .expect_stderr = Exactly(""),
     .files = kRepo},
    {.name = "json",
     .args = {"--json", "twins"},
     .expect_stdout = Exactly(read_golden("twins_command.json")),
     .expect_stderr = Exactly(kFirstScan),
     .files = kRepo},
    {.name = "status_line",
     .args = {"twins"},
     .expect_stderr = Contains("[OK] Found 3 dead parrot(s), 1 twin group(s), 0 route twin(s)\n"),
     .files = kRepo},
    {.name = "frameworks_verbose",
     .args = {"--json", "--verbose", "twins"},
     .expect_stderr = Contains("[corv][twins] Detected frameworks: SvelteKit, Next.js (use --ignore-conventions "
                               "to show all)\n"),
     .files = kRepo},
    {.name = "ignore_conventions",
     .args = {"--quiet", "twins", "--ignore-conventions"},
     .expect_stdout = Matches("(?s)EXACT TWINS \\(2 found\\).*  Symbol: GET\n.*src/routes/api/\\+server.ts:1 "),
     .files = kRepo},
    {.name = "include_suppressed",
     .args = {"--json", "twins", "--include-suppressed"},
     .expect_stdout = Matches("(?s)\"name\": \"unusedHelper\".*\"name\": \"Message\".*\"twin_groups\": 1\n"),
     .files = with(kRepo, {kSuppressions})},
    {.name = "dead_only_json",
     .args = {"--json", "twins", "--dead-only"},
     .expect_stdout = Matches("(?s)^\\{\n  \"barrel_chaos\": null,\n.*\"exact_twins\": \\[\\],\n  \"route_twins\": "
                              "\\[\\],\n.*\"twin_groups\": 0\n"),
     .files = kRepo},
    {.name = "dead_only_text",
     .args = {"--quiet", "twins", "--dead-only"},
     .expect_stdout = Matches("(?s)^DEAD PARROTS \\(3 found\\)\n.*Files analyzed: 12\n$"),
     .files = kRepo},
    {.name = "comment_guard_from_elsewhere",
     .args = {"--json", "twins", "{work}"},
     .cwd = "other",
     .expect_stdout = Exactly(read_golden("twins_command.json")),
     .files = kRepo},
    {.name = "no_snapshot",
     .args = {"--no-scan", "twins"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Contains("[ERR] Failed to load snapshot: No snapshot found and --no-scan is set."),
     .expect_status = 1,
     .files = kRepo},
};

CORV_CLI_CASES(CorvTwins, kCases);

TEST(CorvTwinsDeadParrots, AgreeWithDeadOnReexportedApi) {
    FixtureRepo repo(kReexportedApi);
    // Runs both commands in the same repository, so their answers are about the same files. A
    // lambda that returns a string cannot use ASSERT, hence EXPECT with stderr attached.
    const auto run = [&](std::vector<std::string> args) {
        CliOutput output = run_cli({.args = std::move(args), .cwd = repo.path().string()});
        EXPECT_EQ(output.status, 0) << output.stderr_text;
        return output.stdout_text;
    };
    const nlohmann::json parrots = nlohmann::json::parse(run({"--json", "twins", "--dead-only"}));
    // index.ts passes on format by name and add through `export *`, so both a named and a star
    // re-export must count as use for this list to hold one name.
    EXPECT_EQ(names_in(parrots.at("dead_parrots"), "name"), "unusedThing;");
    // Here the document itself is the list, and its records keep the name under "symbol" instead
    // of "name".
    EXPECT_EQ(names_in(nlohmann::json::parse(run({"--json", "dead"})), "symbol"), "unusedThing;");
}

TEST(CorvTwinsConventions, IgnoringThemDetectsNothing) {
    FixtureRepo repo(kRepo);
    // --verbose is essential: without it the frameworks line is not printed at all, and its
    // absence would prove nothing about --ignore-conventions.
    const CliOutput output =
        run_cli({.args = {"--json", "--verbose", "twins", "--ignore-conventions"}, .cwd = repo.path().string()});
    EXPECT_EQ(output.status, 0);
    EXPECT_EQ(output.stderr_text.find("Detected frameworks"), std::string::npos) << output.stderr_text;
}

// A twins suppression with a file hides no group; the dead_export one hides
// the parrot of its file.
TEST(CorvTwinsSuppressions, HideWhatTheyName) {
    FixtureRepo repo(with(kRepo, {kSuppressions}));
    const CliOutput output = run_cli({.args = {"--json", "twins"}, .cwd = repo.path().string()});
    ASSERT_EQ(output.status, 0) << output.stderr_text;
    const nlohmann::json document = nlohmann::json::parse(output.stdout_text);
    // This loop would also pass on an empty list; the count of 2 below, one less than the 3
    // without suppressions, rules that out.
    for (const nlohmann::json& parrot : document["dead_parrots"]) EXPECT_NE(parrot["name"], "unusedHelper");
    EXPECT_EQ(document["summary"]["dead_parrots"], 2);  // the route files' GET exports are no parrots
    EXPECT_EQ(document["summary"]["twin_groups"], 0);  // Message suppressed; formatPrice dropped as a comment
}

// Route registrations from the analysers: the same route in two files.
TEST(CorvTwinsRoutes, RouteRegisteredTwiceIsATwin) {
    // The handlers have different names, list_a and list_b, so the path they share is what pairs
    // them.
    FixtureRepo repo({{"requirements.txt", "flask\n"},
                      {"app/a.py", "from flask import Flask\napp = Flask(__name__)\n\n@app.route('/users')\ndef list_a():\n    return 1\n"},
                      {"app/b.py", "from flask import Flask\napp = Flask(__name__)\n\n@app.route('/users')\ndef list_b():\n    return 2\n"}});
    const CliOutput output = run_cli({.args = {"--json", "twins"}, .cwd = repo.path().string()});
    ASSERT_EQ(output.status, 0) << output.stderr_text;
    const nlohmann::json document = nlohmann::json::parse(output.stdout_text);
    // Stops the test unless there is exactly one group, because the next lines index element 0 and
    // that needs an element to exist.
    ASSERT_EQ(document["route_twins"].size(), 1u) << output.stdout_text;
    EXPECT_EQ(document["route_twins"][0]["path"], "/users");
    EXPECT_EQ(document["route_twins"][0]["severity"], "medium");
    EXPECT_EQ(document["summary"]["route_twin_groups"], 1);
}

}  // namespace
}  // namespace corv::testing
