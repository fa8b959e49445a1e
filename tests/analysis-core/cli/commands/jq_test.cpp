// The jq query mode: the engine (compile and run problems, variables, key
// order, numbers, no modules and no ~/.jq) and `corv '<filter>'` end to end
// on snapshot files and on a scanned fixture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "query/jq_query.h"
#include "snapshot/reader/snapshot_reader.h"
#include "snapshot/value_view.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

using nlohmann::json;

// Compact outputs, one per line: their texts.
std::vector<std::string> output_lines(const JqPrinted& printed) {
    // Splitting at newlines gives one entry per output only for compact text, where a newline
    // inside a string is escaped. Empty text gives an empty vector, which is what a filter without
    // outputs is expected to return.
    std::vector<std::string> texts;
    std::istringstream lines(printed.text);
    for (std::string line; std::getline(lines, line);) texts.push_back(line);
    return texts;
}

// The outputs, each as compact text, or the error text.
std::vector<std::string> run(std::string_view filter, const json& input = nullptr, const JqVariables& args = {},
                             const JqVariables& json_args = {}) {
    // Raw printing stays off, so strings keep their quotes and the string "5" can be told from the
    // number 5.
    auto result = run_jq_command(filter, input, args, json_args, {.compact = true});
    // A failure becomes a single entry, so tests compare it like any output. It cannot be confused
    // with a string output, which would begin with a quote.
    if (!result) return {"error: " + result.error().message};
    return output_lines(*result);
}

TEST(JqEngine, RunsFiltersOverTheInput) {
    const json input = json::parse(R"({"files":[{"path":"a.ts"},{"path":"b.ts"}]})");
    struct Case {
        std::string filter;
        std::vector<std::string> outputs;
    };
    // Object keys come back sorted, and 3.0 prints as 3. Blanks around a filter and a leading
    // comment are accepted. The last two rows guard the module check: a function called `imports`
    // and a key called `import` are ordinary names and must not be taken for module directives.
    const Case cases[] = {
        {".files | length", {"2"}},
        {".files[].path", {"\"a.ts\"", "\"b.ts\""}},
        {"{b: 1, a: 2}", {R"({"a":2,"b":1})"}},
        {".files[] | select(false)", {}},
        {"  .files[0]  ", {R"({"path":"a.ts"})"}},
        {"1.5, 3.0, -7, 1e300", {"1.5", "3", "-7", "1e300"}},
        {"# a comment\n.files[1].path", {"\"b.ts\""}},
        {"def imports: 3; imports", {"3"}},
        {"{import: 1} | .import", {"1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.filter, input), c.outputs) << c.filter;
}

TEST(JqEngine, BindsStringAndJsonVariables) {
    // The same text 5 is bound twice: as a string variable it stays "5", as a JSON variable it is
    // parsed to the number 5. `$o.k` shows that a parsed object can be read into.
    EXPECT_EQ(run("[$a, $n, $o.k]", nullptr, {{"a", "5"}}, {{"n", "5"}, {"o", R"({"k":[true]})"}}),
              std::vector<std::string>{R"(["5",5,[true]])"});
    const auto invalid = run("$n", nullptr, {}, {{"n", "{oops"}});
    ASSERT_EQ(invalid.size(), 1u);
    EXPECT_TRUE(invalid[0].starts_with("error: Invalid JSON in variable: ")) << invalid[0];
    EXPECT_EQ(invalid[0].find("$n"), std::string::npos) << "the variable is not named";
}

TEST(JqEngine, ReportsCompileProblemsAsBlocks) {
    const auto syntax = run("[");
    ASSERT_EQ(syntax.size(), 1u);
    EXPECT_TRUE(syntax[0].starts_with("error: In <inline>:\n  - ")) << syntax[0];

    // Both unknown names are reported in one go, each as its own item with its argument count:
    // `nosuch(1)` is `nosuch/1`, and `other` without arguments is `other/0`.
    const auto names = run("nosuch(1) + other");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].starts_with("error: In <inline>:\n  - ")) << names[0];
    EXPECT_NE(names[0].find("nosuch/1 is not defined"), std::string::npos) << names[0];
    EXPECT_NE(names[0].find("\n  - other/0 is not defined"), std::string::npos) << names[0];
    EXPECT_EQ(names[0].find("compile error"), std::string::npos) << "libjq's count line is dropped";

    // A compile problem wins over a bad JSON variable.
    const auto both = run("nosuch", nullptr, {}, {{"n", "{"}});
    EXPECT_TRUE(both[0].starts_with("error: In <inline>:")) << both[0];
}

TEST(JqEngine, FirstRunErrorDropsEarlierOutputs) {
    // The filter has already produced 1 when it fails on 2, yet only the error is returned, so a
    // caller never sees part of a result.
    EXPECT_EQ(run(".[] | if . == 2 then error(\"boom\") else . end", json::array({1, 2, 3})),
              std::vector<std::string>{"error: Filter execution error: boom"});
    // An error value that is not a string is shown as compact JSON.
    EXPECT_EQ(run("error({a: 1})"), std::vector<std::string>{R"(error: Filter execution error: {"a":1})"});
    EXPECT_EQ(run("\"stop\" | halt_error(3)"), std::vector<std::string>{"error: Filter execution error: stop"});
    // A plain `halt` is no error: it ends the run, keeps the 1 already produced, and 2 is never
    // reached.
    EXPECT_EQ(run("1, halt, 2"), std::vector<std::string>{"1"});
}

TEST(JqEngine, KeepsIntegersWithinDoublePrecision) {
    // 12345678901 does not fit in 32 bits but is exact as a double. 9007199254740993 is 2^53 + 1,
    // which no double can hold, so it becomes 9007199254740992.
    const json input = json::parse(R"({"small": 12345678901, "big": 9007199254740993, "neg": -4})");
    EXPECT_EQ(run(".small, .neg", input), (std::vector<std::string>{"12345678901", "-4"}));
    // jq computes with doubles: above 2^53 the nearest double comes back.
    EXPECT_EQ(run(".big", input), std::vector<std::string>{"9007199254740992"});
}

// The filter is also passed to `snapshot_jq_input()`, since what gets built may depend on it. A
// failure there has its own prefix, so it can never equal an error that `run()` gives for the same
// filter.
std::vector<std::string> run_on_snapshot(std::string_view filter, const snapshot::Snapshot& snapshot) {
    auto input = snapshot_jq_input(snapshot, filter);
    if (!input) return {"input error: " + input.error().message};
    auto result = run_jq_command(filter, *input, {}, {}, {.compact = true});
    if (!result) return {"error: " + result.error().message};
    return output_lines(*result);
}

// The snapshot built straight into engine values is the value view: the same
// members and numbers, and objects in key order also where the engine shows
// its own order (tojson, keys_unsorted, paths).
TEST(JqEngine, SnapshotInputIsTheValueView) {
    std::ifstream in(std::string(CORV_TEST_SOURCE_DIR) + "/tests/analysis-core/golden/snapshot_populated.json",
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto snapshot = snapshot::parse_snapshot_json(text.str());
    ASSERT_TRUE(snapshot.ok()) << snapshot.error().message;
    // Both inputs come from the same parsed snapshot: this one is the full value view, the
    // reference, while `run_on_snapshot()` builds its input directly.
    const auto view = snapshot::snapshot_to_value(*snapshot);
    ASSERT_TRUE(view.ok());

    // The filters of one member (or one member of every file) get only that built: their outputs are the same.
    for (const char* filter : {".|.", "tojson", "[paths]", "[.. | objects | keys_unsorted]", "[.files[].mtime]",
                               ".metadata.file_count", ".metadata | keys_unsorted", ".files[0].path?", ".files | length",
                               ".edges | [.[].to]", ".export_index | to_entries", ".semantic_facts", ".nothere | type",
                               ".metadata | tojson", ".metadata as $m | [keys[0], $m.file_count]", ".metadata, .edges",
                               ".metadata |= 1 | keys", "[.files[].path]", ".files[].imports | length",
                               "[.files[0].exports[]?.name]", "[.files[].nothere]", "[.metadata] | length",
                               ".files[1]?.path | tojson", ". | length", ".|length|. + 1", ".metadata | length",
                               ".files | length | . * 2", ".files | length as $n | [$n, .[0].path]",
                               "[.files[] | .path |= . + \"!\" | .path]", "(.files[0].path) += \"x\" | [.files[].path]",
                               "[.. | strings] | unique", ".files[] | {path, exports}",
                               "[.files[] | {exports, path, nothere}] | tojson", ".files[] | {loc} | keys_unsorted",
                               ".files[0] | {path, imports} | tojson"}) {
        // The expected side is computed, not written down, so a filter that fails must fail with
        // the same text on both. When a new shape of filter gets a partial input, add it to the
        // list above: a member wrongly left out shows up here as a difference.
        EXPECT_EQ(run_on_snapshot(filter, *snapshot), run(filter, *view)) << filter;
    }
    // `keys` sorts and `keys_unsorted` gives the stored order, so equality for every object means
    // the objects were built in key order. This and the next checks have literal results, which
    // comparing two computed sides cannot give.
    EXPECT_EQ(run_on_snapshot("[.. | objects | keys_unsorted == keys] | all", *snapshot),
              std::vector<std::string>{"true"});
    EXPECT_EQ(run_on_snapshot(".metadata | keys_unsorted[0:2]", *snapshot),
              std::vector<std::string>{R"(["entrypoint_drift","entrypoints"])"});
    // The largest u64 becomes the nearest double inside the engine, as any input number does.
    EXPECT_EQ(run_on_snapshot("[.files[].mtime | select(. > 1e19)]", *snapshot),
              std::vector<std::string>{"[1.8446744073709552e19]"});

    // The byte 0xff never occurs in UTF-8. It sits in a cargo target's path and not in the file's
    // own, so nested paths have to be checked as well. The snapshot type accepts it; the refusal
    // comes when the engine input is built.
    snapshot::Snapshot bad_path;
    bad_path.files.emplace_back().cargo_targets = {{"app", snapshot::CargoTargetKind::lib, "src/\xff.rs", "src"}};
    const auto refused = snapshot_jq_input(bad_path);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "path contains invalid UTF-8 characters");
}

// Sets HOME for as long as the object lives, then puts the earlier state back so that later tests
// in the process are not affected. The environment belongs to the whole process, so nothing else
// may read or change it at the same time.
class HomeOverride {
public:
    explicit HomeOverride(const std::string& home) {
        // The value is copied before `setenv`, because the pointer from `getenv` may no longer be
        // valid after the variable changes.
        if (const char* old = std::getenv("HOME")) saved_ = old;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~HomeOverride() {
        if (saved_)
            ::setenv("HOME", saved_->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

private:
    // Empty when HOME was not set at all, which differs from HOME set to an empty string: the
    // destructor unsets it in the first case and restores the empty value in the second.
    std::optional<std::string> saved_;
};

TEST(JqEngine, LoadsNoModulesAndNoHomeDefinitions) {
    testing::TempDir home;
    // The jq command-line tool reads definitions from a `.jq` file in the home directory. If the
    // engine did so too, `from_home` would give 42 instead of a compile error.
    home.write(".jq", "def from_home: 42;\n");
    home.write("lib/m.jq", "def from_module: 7;\n");
    // Declared after `home`, so it is destroyed first: HOME is put back before the temporary
    // directory goes away.
    HomeOverride override(home.path().string());

    const auto home_def = run("from_home");
    EXPECT_NE(home_def[0].find("from_home/0 is not defined"), std::string::npos) << home_def[0];
    // The value expected here is the temporary directory set by `override`, not the one from
    // before the test: running a filter must leave HOME as its caller had it.
    EXPECT_EQ(std::string(std::getenv("HOME")), home.path().string()) << "HOME is restored";

    // The three forms are an import by absolute path, an include behind a comment and a bare
    // module directive. The imported file really exists, so the refusal does not come from a
    // failed lookup.
    for (const std::string& filter :
         std::vector<std::string>{"import \"" + home.path().string() + "/lib/m\" as m; m::from_module",
                                  "  # note\ninclude \"lib/m\"; from_module", "module {}; 1"}) {
        const auto refused = run(filter);
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_TRUE(refused[0].starts_with("error: In <inline>:\n  - ")) << refused[0];
        EXPECT_NE(refused[0].find("cannot load modules"), std::string::npos) << refused[0];
    }
    // `modulemeta` is an ordinary builtin and not a directive, so the filter compiles and the
    // refusal comes as a run error, which `try` can catch.
    EXPECT_EQ(run("\"lib/m\" | try modulemeta catch \"refused\""), std::vector<std::string>{"\"refused\""});
}

TEST(JqEngine, PrintsOutputs) {
    struct Case {
        std::string filter;
        JqPrint print;
        std::string text;
        bool any_truthy;
    };
    const std::string object = R"({"b": [1, 2], "a": "x"})";
    // `any_truthy` is false when the outputs are only null or false, or when there are none; 0
    // counts as truthy, so "false, 0" gives true. With raw printing, null becomes an empty line.
    // Keys are ordered by bytes: "A" is 0x41, "z" is 0x7a and "é" starts with 0xc3 in UTF-8, so it
    // comes last. JSON has no form for NaN or infinity, so those print as null, and so does
    // 1e1000, which is too large for a double.
    const Case cases[] = {
        {object, {}, "{\n  \"a\": \"x\",\n  \"b\": [\n    1,\n    2\n  ]\n}\n", true},
        {object, {.raw = true, .compact = true}, "{\"a\":\"x\",\"b\":[1,2]}\n", true},
        {R"("a \"q\"")", {.raw = true}, "a \"q\"\n", true},
        {R"("a")", {}, "\"a\"\n", true},
        {"null", {.raw = true}, "\n", false},
        {"null, false", {}, "null\nfalse\n", false},
        {"empty", {}, "", false},
        {"false, 0", {.compact = true}, "false\n0\n", true},
        {R"({"\u00e9": 1, "z": 2, "A": 3})", {.compact = true}, "{\"A\":3,\"z\":2,\"\u00e9\":1}\n", true},
        {"nan, infinite, 1e1000, 0.1, -0", {.compact = true}, "null\nnull\nnull\n0.1\n0\n", true},
    };
    for (const Case& c : cases) {
        const Result<JqPrinted> printed = run_jq_command(c.filter, nullptr, {}, {}, c.print);
        // A fatal check, since the lines below read the result's value, which a failed run does
        // not have.
        ASSERT_TRUE(printed.ok()) << c.filter << ": " << printed.error().message;
        EXPECT_EQ(printed->text, c.text) << c.filter;
        EXPECT_EQ(printed->any_truthy, c.any_truthy) << c.filter;
    }
}

}  // namespace
}  // namespace corv::analyzer

namespace corv::testing {
namespace {

// Metadata alone is enough to load: the `{}` in `snapshot_file_not_a_snapshot` is refused for
// lacking it. Passing this file with `--snapshot` keeps a case from depending on a scan. It must
// stay above `kCases`, which uses it during static initialization.
const FixtureFile kMinimal{"min.json", R"({"metadata":{"schema_version":"0.11.0","roots":["/r"]}})"};

// With `-e` the exit status is 1 when no output is truthy: null alone or no output at all, but not
// `[]` or false followed by 0. `debug` writes to stderr and passes its value on, so `length` still
// gives 1. In `run_error_prints_nothing` the root comes before the error, yet stdout stays empty
// because outputs are printed only after the whole run succeeds. The missing snapshot case has a
// source file that could be scanned; the exact stderr shows that no scan starts.
const std::vector<CliCase> kCases = {
    {.name = "compact_sorts_keys",
     .args = {"{b: 1, a: 2}", "-c", "--snapshot", "min.json"},
     .expect_stdout = Exactly("{\"a\":2,\"b\":1}\n"),
     .expect_stderr = Exactly(""),
     .files = {kMinimal}},
    {.name = "pretty_by_default",
     .args = {".metadata.roots", "--snapshot", "min.json"},
     .expect_stdout = Exactly("[\n  \"/r\"\n]\n"),
     .files = {kMinimal}},
    {.name = "raw_string",
     .args = {".metadata.schema_version", "-r", "--snapshot", "min.json"},
     .expect_stdout = Exactly("0.11.0\n"),
     .files = {kMinimal}},
    {.name = "exit_status_null",
     .args = {".metadata.missing", "-e", "--snapshot", "min.json"},
     .expect_stdout = Exactly("null\n"),
     .expect_status = 1,
     .files = {kMinimal}},
    {.name = "exit_status_raw_null",
     .args = {".metadata.missing", "-e", "-r", "--snapshot", "min.json"},
     .expect_stdout = Exactly("\n"),
     .expect_status = 1,
     .files = {kMinimal}},
    {.name = "exit_status_no_output",
     .args = {".files[] | select(false)", "-e", "--snapshot", "min.json"},
     .expect_stdout = Exactly(""),
     .expect_status = 1,
     .files = {kMinimal}},
    {.name = "exit_status_empty_array_is_truthy",
     .args = {"[]", "-e", "--snapshot", "min.json"},
     .expect_stdout = Exactly("[]\n"),
     .files = {kMinimal}},
    {.name = "exit_status_false_then_true",
     .args = {"[false][], 0", "-e", "--snapshot", "min.json"},
     .expect_stdout = Exactly("false\n0\n"),
     .files = {kMinimal}},
    {.name = "variables",
     .args = {"[$a, $n]", "-c", "--arg", "a", "5", "--argjson", "n", "5", "--snapshot", "min.json"},
     .expect_stdout = Exactly("[\"5\",5]\n"),
     .files = {kMinimal}},
    {.name = "debug_goes_to_stderr",
     .args = {".metadata.roots | debug | length", "--snapshot", "min.json"},
     .expect_stdout = Exactly("1\n"),
     .expect_stderr = Exactly("[\"DEBUG:\",[\"/r\"]]\n"),
     .files = {kMinimal}},
    {.name = "missing_snapshot_file_does_not_scan",
     .args = {".x", "--snapshot", "no/such.json"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Exactly("[corv][error] Snapshot not found at 'no/such.json'. Run `corv scan` first.\n"
                              "[corv][hint] Specified snapshot path not found.\n"),
     .expect_status = 1,
     .files = {{"a.ts", "export const a = 1;\n"}}},
    {.name = "snapshot_file_not_a_snapshot",
     .args = {".x", "--snapshot", "bad.json"},
     .expect_stderr = Exactly("[corv][error] Failed to load snapshot: missing field `metadata` at line 1 column 2\n"),
     .expect_status = 1,
     .files = {{"bad.json", "{}"}}},
    {.name = "snapshot_file_not_utf8",
     .args = {".x", "--snapshot", "bad.json"},
     .expect_stderr = Exactly("[corv][error] Failed to load snapshot: stream did not contain valid UTF-8\n"),
     .expect_status = 1,
     .files = {{"bad.json", "{\"metadata\":{\"generated_at\":\"\xff\"}}"}}},
    {.name = "syntax_error",
     .args = {"[", "--snapshot", "min.json"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Matches("^\\[corv\\]\\[error\\] Filter execution failed: In <inline>:\n  - "),
     .expect_status = 1,
     .files = {kMinimal}},
    {.name = "run_error_prints_nothing",
     .args = {".metadata.roots[], error(\"x\")", "--snapshot", "min.json"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Exactly("[corv][error] Filter execution failed: Filter execution error: x\n"),
     .expect_status = 1,
     .files = {kMinimal}},
    {.name = "invalid_argjson",
     .args = {".metadata", "--argjson", "v", "nope", "--snapshot", "min.json"},
     .expect_stderr = Matches("^\\[corv\\]\\[error\\] Filter execution failed: Invalid JSON in variable: "),
     .expect_status = 1,
     .files = {kMinimal}},
    {.name = "scans_the_current_project",
     .args = {"[.files[].path]", "-c"},
     .expect_stdout = Exactly("[\"src/a.ts\",\"src/b.ts\"]\n"),
     .files = {{"src/a.ts", "import { b } from './b';\nexport const a = b;\n"}, {"src/b.ts", "export const b = 1;\n"}}},
};

// Unlike the `JqEngine` tests, these go through the whole program: option parsing, loading or
// scanning a snapshot, both output streams and the exit status.
CORV_CLI_CASES(JqCli, kCases);

}  // namespace
}  // namespace corv::testing
