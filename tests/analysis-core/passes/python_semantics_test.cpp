// The Python pass: decorator classification, and a run over a small
// repository (decorated defs, test files, the main guard, environment reads,
// handler reachability).
#include "passes/semantic/python_semantics.h"

#include <gtest/gtest.h>

#include "tests/analysis-core/passes/semantic_fixture.h"

namespace corv::analyzer::semantic {
namespace {

using snapshot::DispatchKind;

TEST(ClassifyDecorator, FollowsTheRuleOrder) {
    // The expressions are written without the leading @. Near misses sit next to matches:
    // "app.get" is a route but "app.getter" is nothing, while any attribute of "api_router"
    // counts, even "anything". "App.Route" shows that case does not matter. An empty kind means
    // that the decorator creates no dispatch edge.
    const std::vector<std::pair<std::string, std::optional<DispatchKind>>> cases = {
        {"app.get('/items')", DispatchKind::HttpRoute},
        {"app.getter", std::nullopt},
        {"router.websocket('/ws')", DispatchKind::HttpRoute},
        {"api_router.get('/x')", DispatchKind::HttpRoute},
        {"api_router.anything", DispatchKind::HttpRoute},
        {"App.Route('/')", DispatchKind::HttpRoute},
        {"bp.route('/x')", DispatchKind::HttpRoute},
        {"app.on_event('startup')", DispatchKind::EventHandler},
        {"click.command()", DispatchKind::CliCommand},
        {"cli.command(name='x')", DispatchKind::CliCommand},
        {"shared_task", DispatchKind::TaskTarget},
        {"pytest.fixture", DispatchKind::EventHandler},
        {"fixture", DispatchKind::EventHandler},
        {"login_required", DispatchKind::EventHandler},
        {"hookimpl", DispatchKind::FunctionPointer},
        {"property", std::nullopt},
        {"staticmethod", std::nullopt},
    };
    for (const auto& [expression, kind] : cases) EXPECT_EQ(classify_decorator(expression), kind) << expression;
}

// The trailing numbers are the source lines that the expected edges and environment reads refer
// to, so a line inserted here shifts the expectations below it. Several lines are there to yield
// nothing: the reads inside comments on 4 and 5, the lower-case name on 8, the decorator indented
// differently from its def on 23, the decorator spread over 26 and 27, and the def inside a string
// on 31.
const std::string kApp =
    "import os\n"                                            // 1
    "from pydantic import Field\n"                           // 2
    "PORT = os.getenv(\"PORT\", \"8080\")\n"                 // 3
    "KEY = os.environ[\"API_KEY\"]  # os.environ['NOPE']\n"  // 4
    "# os.getenv(\"IN_COMMENT\")\n"                          // 5
    "url = os.environ.get('DB_URL')\n"                       // 6
    "x = os.getenv(\"PORT\") or os.getenv('PORT')\n"         // 7
    "lower = os.getenv(\"port\")\n"                          // 8
    "class Settings:\n"                                      // 9
    "    token: str = Field(env=\"TOKEN\")\n"                // 10
    "    level: str = Field(default='x', env='LEVEL')\n"     // 11
    "@app.get('/items')\n"                                   // 12
    "\n"                                                     // 13
    "def items():\n"                                         // 14
    "    pass\n"                                             // 15
    "@app.getter\n"                                          // 16
    "def getter():\n"                                        // 17
    "    pass\n"                                             // 18
    "@app.post('/a')\n"                                      // 19
    "@login_required\n"                                      // 20
    "async def post_a():\n"                                  // 21
    "    pass\n"                                             // 22
    "    @router.get('/in')\n"                               // 23
    "def indented_mismatch():\n"                             // 24
    "    pass\n"                                             // 25
    "@app.route('/x',\n"                                     // 26
    "    methods=['GET'])\n"                                 // 27
    "def continued():\n"                                     // 28
    "    pass\n"                                             // 29
    "def warn():\n"                                          // 30
    "    '''def not_seen(): pass'''\n"                       // 31
    "if __name__ == '__main__':\n"                           // 32
    "    main()\n";                                          // 33

TEST(PythonSemantics, EdgesReachabilityAndEnvironment) {
    PassFixture fixture;
    // An export given by name alone is a function without a line. Settings has to be marked as a
    // class because the kind defaults to "function".
    fixture.add(record("app.py", "python", {{"items"}, {"post_a"}, {"warn"}, {"main"}, {"Settings", "class"}}), kApp);
    // TestThing and Test_var both start with "Test" but differ in kind: the class is expected to
    // be reached, the function is not.
    fixture.add(record("tests/helpers.py", "py", {{"test_one"}, {"TestThing", "class"}, {"Test_var", "function"}}),
                "def test_one(): pass\nPORT = os.getenv(\"PORT\")\n");
    // The near miss among the test paths. A "tests" folder and an "_test.py" ending both make test
    // functions reachable, a "testing" folder does not.
    fixture.add(record("testing/api.py", "py", {{"test_two"}}), "def test_two(): pass\n");
    fixture.add(record("api_test.py", "python", {{"test_three"}}), "def test_three(): pass\n");
    // Recorded with no file on disk. The run must still succeed, and setUp still gets its tag,
    // which therefore cannot depend on the text.
    fixture.add(record("gone.py", "python", {{"setUp"}}), std::nullopt);
    // Holds a main guard and a main symbol under another language, to show that the pass goes by
    // the recorded language and leaves this file alone.
    fixture.add(record("script.sh", "shell", {{"main"}}), "if __name__ == '__main__':\n");
    snapshot::SemanticFacts facts;
    ASSERT_TRUE(fixture.run(run_python_semantics, facts));

    const std::vector<snapshot::DispatchEdge> edges = {
        {"app.py", 12, DispatchKind::HttpRoute, "items", "app.py"},
        {"app.py", 19, DispatchKind::HttpRoute, "post_a", "app.py"},
        {"app.py", 20, DispatchKind::EventHandler, "post_a", "app.py"},
    };
    EXPECT_EQ(facts.dispatch_edges, edges);

    using namespace snapshot::reach_reason;
    using snapshot::RuntimeRole;
    const auto& reasons = facts.reachability.reasons;
    EXPECT_EQ(reasons.at("app.py::items"), snapshot::ReachReason(DispatchHandler{"app.py", DispatchKind::HttpRoute}));
    EXPECT_EQ(reasons.at("app.py::post_a"),
              snapshot::ReachReason(DispatchHandler{"app.py", DispatchKind::EventHandler}));
    EXPECT_EQ(reasons.at("app.py::main"), snapshot::ReachReason(IdiomRuntimeRole{RuntimeRole::PrimaryEntrypoint}));
    // The tag's name is not the symbol's name here: the function warn is tagged "warning".
    EXPECT_EQ(tag_names(facts, "app.py::warn"), std::vector<std::string>{"warning"});
    EXPECT_EQ(reasons.at("app.py::warn"), snapshot::ReachReason(IdiomRuntimeRole{RuntimeRole::LibraryHelper}));
    EXPECT_EQ(reasons.at("tests/helpers.py::test_one"),
              snapshot::ReachReason(IdiomRuntimeRole{RuntimeRole::PublicEntrypoint}));
    EXPECT_TRUE(reasons.contains("tests/helpers.py::TestThing"));
    EXPECT_FALSE(reasons.contains("tests/helpers.py::Test_var"));
    EXPECT_TRUE(reasons.contains("api_test.py::test_three"));
    EXPECT_FALSE(reasons.contains("testing/api.py::test_two"));
    EXPECT_EQ(tag_names(facts, "gone.py::setUp"), std::vector<std::string>{"setUp"});
    EXPECT_FALSE(facts.idiom_tags.contains("script.sh::main"));

    std::vector<std::string> names;
    for (const snapshot::EnvContract& contract : facts.env_contracts) names.push_back(contract.name);
    EXPECT_EQ(names, (std::vector<std::string>{"PORT", "API_KEY", "DB_URL", "TOKEN", "LEVEL"}));
    const snapshot::EnvContract& port = facts.env_contracts[0];
    EXPECT_EQ(port.used_in_files, (std::vector<std::string>{"app.py", "tests/helpers.py"}));
    const std::vector<snapshot::EnvContractOccurrence> port_reads = {
        {"app.py", 3, "os.getenv", "\"8080\"", false},
        {"app.py", 7, "os.getenv", std::nullopt, true},
        {"tests/helpers.py", 2, "os.getenv", std::nullopt, true},
    };
    EXPECT_EQ(port.occurrences, port_reads);
    EXPECT_EQ(facts.env_contracts[1].occurrences,
              (std::vector<snapshot::EnvContractOccurrence>{{"app.py", 4, "os.environ[]", std::nullopt, true}}));
    // Index 3 is TOKEN, whose Field has no default, and index 4 is LEVEL, whose Field has
    // default='x'. Only the former is required.
    EXPECT_EQ(facts.env_contracts[3].occurrences[0].required, true);
    EXPECT_EQ(facts.env_contracts[4].occurrences[0].required, false);
}

TEST(PythonSemantics, UnreadableFileStopsBeforeReachability) {
    PassFixture fixture;
    fixture.add(record("a.py", "python", {{"main"}}), "if __name__ == '__main__':\n    main()\n");
    // The byte 0xff cannot occur in UTF-8, so the file is found but reading it as text fails. It
    // is recorded second, so that a.py has been handled by the time the run stops.
    fixture.add(record("b.py", "python", {{"setup"}}), "\xff\n");
    snapshot::SemanticFacts facts;
    Result<void> ran = fixture.run(run_python_semantics, facts);
    ASSERT_FALSE(ran);
    // Only the two ends of the message are compared, because the temporary directory's path stands
    // between them and differs from run to run.
    EXPECT_TRUE(ran.error().message.starts_with("read semantic input "));
    EXPECT_TRUE(ran.error().message.ends_with("/b.py"));
    // The tag is present although the text could not be read. It has no reachability reason, as
    // checked below, because the run ended before tags were turned into reasons.
    EXPECT_EQ(tag_names(facts, "b.py::setup"), std::vector<std::string>{"setup"});
    EXPECT_TRUE(facts.reachability.reasons.contains("a.py::main"));  // the main guard is per file
    EXPECT_FALSE(facts.reachability.reasons.contains("b.py::setup"));
}

}  // namespace
}  // namespace corv::analyzer::semantic
