// Makefiles through `corv scan` and a jq query: the record's language,
// imports and exports, and a rescan after the missing included makefile
// appears, where the unchanged (reused) Makefile's include resolves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

// Runs one Makefile text through the command line and compares what comes back with literal
// output. The table case checks a single record, while the rescan test scans one work tree three
// times as a.mk appears and goes. Its runs share a cache directory, and each query follows a scan,
// so it reports the state that scan left.
const std::string kMakefile =
    "include a.mk 'b.mk' # more\nCC ?= clang\n.PHONY: all clean\nall: build test\n\t@echo include x.mk\n"
    "cflags = -O2\n";

const std::string kFilter =
    "[.files[] | select(.path == \"Makefile\") | {language, imports: [.imports[] | {source, line, is_bare, "
    "resolution, resolved_path}], exports: [.exports[] | {name, kind, line}]}]";

// The text also holds lines that must leave no trace: the echoed include x.mk in the recipe gives
// no import, and cflags gives no export. The quotes around b.mk are dropped from its source.
const std::vector<CliCase> kCases = {
    {.name = "makefile_record",
     .args = {kFilter, "-c"},
     .expect_stdout = Exactly(
         "[{\"exports\":[{\"kind\":\"var\",\"line\":2,\"name\":\"CC\"},"
         "{\"kind\":\"special_target\",\"line\":3,\"name\":\".PHONY\"},{\"kind\":\"target\",\"line\":4,\"name\":\"all\"}],"
         "\"imports\":[{\"is_bare\":true,\"line\":1,\"resolution\":\"Unknown\",\"resolved_path\":null,\"source\":\"a.mk\"},"
         "{\"is_bare\":true,\"line\":1,\"resolution\":\"Unknown\",\"resolved_path\":null,\"source\":\"b.mk\"}],"
         "\"language\":\"make\"}]\n"),
     .files = {{"Makefile", kMakefile}}},
};

CORV_CLI_CASES(MakeScanCli, kCases);

TEST(MakeRescan, IncludeResolvesOnceTheFileAppears) {
    TempDir work;
    work.write("Makefile", kMakefile);
    TempDir cache;
    // A fresh cache for each run would make every scan a first scan, and reuse of the stored
    // Makefile would go untested.
    const std::vector<std::pair<std::string, std::string>> env = {{"CORV_CACHE_DIR", cache.path().string()}};
    const std::string filter = "[.files[] | select(.path == \"Makefile\") | .imports[] | [.source, .resolution, "
                               ".resolved_path]]";
    CliOutput first = run_cli({.args = {"scan"}, .env = env, .cwd = work.path().string()});
    ASSERT_EQ(first.status, 0) << first.stderr_text;
    // Nothing ever writes b.mk, so it stays Unknown and shows that only a.mk's answer changed.
    work.write("a.mk", "X = 1\n");
    CliOutput rescan = run_cli({.args = {"scan"}, .env = env, .cwd = work.path().string()});
    ASSERT_EQ(rescan.status, 0) << rescan.stderr_text;
    CliOutput query = run_cli({.args = {filter, "-c"}, .env = env, .cwd = work.path().string()});
    EXPECT_EQ(query.stdout_text, "[[\"a.mk\",\"Local\",\"a.mk\"],[\"b.mk\",\"Unknown\",null]]\n");

    // The reverse step: a stored Local answer must not outlive its file, so a third scan returns
    // a.mk to Unknown with a null path.
    std::filesystem::remove(work.path() / "a.mk");
    CliOutput gone = run_cli({.args = {"scan"}, .env = env, .cwd = work.path().string()});
    ASSERT_EQ(gone.status, 0) << gone.stderr_text;
    query = run_cli({.args = {filter, "-c"}, .env = env, .cwd = work.path().string()});
    EXPECT_EQ(query.stdout_text, "[[\"a.mk\",\"Unknown\",null],[\"b.mk\",\"Unknown\",null]]\n");
}

}  // namespace
}  // namespace corv::testing
