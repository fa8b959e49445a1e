// `corv env-truth` end to end: the JSON and Markdown forms, narrowing, the
// fail-on gate and its messages, the configuration, and what never reaches
// the output (secret values) or holds it up (alias bombs, deep nesting).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

const FixtureFile kDotenv = {".env", "# c\nexport API_MODE=a=b # prod\nKEY=\n"};
// Kind names are case-sensitive: `Any` is refused although `any` is in the list. The match is
// exact, so adding, renaming or reordering a kind in the message means changing this string too.
const std::string kAllowed =
    "[corv][env-truth] unknown --fail-on kind 'Any'. Allowed: stale-sealed-overrides-fresh-plain, "
    "stale-overrides-fresh, multi-source-mismatch, orphan-code-reference, orphan-declaration, any\n";
// A sealed secret older than a plain dotenv value cannot be dated here, so
// the gate cases use what needs no file times: encrypted values and
// mismatches.
const std::vector<FixtureFile> kWarned = {
    {".env", "TOKEN=a\nMODE=x\n"},
    {".env.production", "MODE=y\n"},
    {"k8s/sealed.yaml", "kind: SealedSecret\nspec:\n  encryptedData:\n    TOKEN: AgBy\n"},
};

// `(?s)` lets a dot cross line breaks, and the precedence table is pinned at 18 entries: the
// first, 16 in the middle and the last. In kWarned, MODE has values x and y, which trips the
// mismatch gate, and TOKEN does not. So `--name TOKEN` with that gate exits 0, while the summary
// still counts 2 declarations; `--paths k8s/` narrows the count itself to 1. `--quiet` drops the
// message of a matched gate but keeps status 2, and it does not silence the unknown-kind error.
const std::vector<CliCase> kCases = {
    {.name = "dotenv_json",
     .args = {"--quiet", "env-truth", "--json"},
     .expect_stdout = Matches(
         R"re((?s)^\{\n  "schema_version": "1.0",\n  "generated_at": "[0-9T:.Z-]+",\n  "roots": \[\n    "\."\n  \],\n)re"
         R"re(  "declarations": \[\n    \{\n      "name": "API_MODE",\n      "sources": \[\n        \{\n)re"
         R"re(          "kind": "dot_env",\n          "path": ".env",\n          "line": 2,\n          "mtime": "[0-9T:Z-]+",\n)re"
         R"re(          "mtime_age_days": 0,\n          "git_age_days": null,\n          "value_present": \{\n)re"
         R"re(            "kind": "plain",\n            "value_hash": "42144f3939c3"\n          \},\n)re"
         R"re(          "precedence_rank": 30\n        \}\n      \],\n      "reads": \[\],\n      "precedence_warnings": \[\],\n)re"
         R"re(      "authority": "semantic_guess"\n    \},\n    \{\n      "name": "KEY",.*"kind": "empty"\n.*)re"
         R"re("orphan_reads": \[\],\n  "summary": \{\n    "total_declarations": 2,\n    "total_sources": 2,\n)re"
         R"re(    "orphan_reads": 0,\n    "warnings_by_kind": \{\},\n    "precedence_table": \{\n      "docker_compose": 50,\n)re"
         R"re((      "[a-z_0-9]+": \d+,\n){16}      "tauri_conf": 12\n    \}\n  \}\n\}\n$)re"),
     .expect_stderr = Exactly(""),
     .files = {kDotenv}},
    {.name = "unknown_fail_on",
     .args = {"--quiet", "env-truth", "--fail-on", "Any"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Exactly(kAllowed),
     .expect_status = 2,
     .files = {kDotenv}},
    {.name = "markdown_without_snapshot",
     .args = {"env-truth"},
     .expect_stdout = Matches(R"re((?s)^# corv env-truth report\n\n_Generated: .* · schema 1\.0 · roots: `\.`_\n\n## Summary\n\n)re"
                              R"re(- Declarations: \*\*2\*\*\n.*### `API_MODE`\n\n\| Rank \| Kind .*\n)re"
                              R"re(\| 30 \| DotEnv \| `\.env` \| 2 \| [0-9T:Z-]+ \| 0d \| plain hash `sha256:42144f3939c3` \|\n\n)re"
                              R"re(### `KEY`\n\n.*\| _empty_ \|\n\n\n## Precedence table \(active\)\n.*$)re"),
     .expect_stderr = Matches(R"re((?s)^\[corv\]\[env-truth\] snapshot not loaded \(.+\); proceeding with declaration-only audit\n$)re"),
     .files = {kDotenv}},
    {.name = "any_warning_gate",
     .args = {"env-truth", "--json", "--fail-on", "multi-source-mismatch", "--fail-on", "any-warning"},
     .expect_stdout = Contains("\"encrypted_decode_blocked\": 1,"),
     .expect_stderr = Contains("[corv][env-truth] --fail-on MultiSourceMismatch matched on 'MODE' — exiting 2\n"),
     .expect_status = 2,
     .files = kWarned},
    {.name = "gate_order_follows_declarations",
     .args = {"--quiet", "env-truth", "--fail-on", "any", "--fail-on", "multi-source-mismatch"},
     .expect_stderr = Exactly(""),
     .expect_status = 2,
     .files = kWarned},
    {.name = "named_variable_keeps_whole_summary",
     .args = {"--quiet", "--json", "env-truth", "--name", "TOKEN", "--fail-on", "multi-source-mismatch"},
     .expect_stdout = Matches(R"re((?s)"declarations": \[\n    \{\n      "name": "TOKEN",.*\n  \],\n  "orphan_reads": \[\],)re"
                              R"re(.*"total_declarations": 2,)re"),
     .expect_status = 0,
     .files = kWarned},
    {.name = "name_matching_nothing",
     .args = {"--quiet", "env-truth", "--name", "NOPE", "--md"},
     .expect_stdout = Contains("\n## Declarations\n\n_No env declarations or reads discovered in scope._\n"),
     .files = kWarned},
    {.name = "config_precedence_and_unknown_key",
     .args = {"env-truth", "--json"},
     .expect_stdout = Contains("\"dot_env\": 99,"),
     .expect_stderr = Contains("[corv][env-truth] config: unknown precedence key 'git_hub_actions_env' (ignored)\n"),
     .files = {kDotenv,
               {".corvane/config.toml", "[env_truth]\nprecedence = { dot_env = 99, git_hub_actions_env = 50 }\n"}}},
    {.name = "paths_filter",
     .args = {"--quiet", "--json", "env-truth", "--paths", "k8s/"},
     .expect_stdout = Contains("\"total_declarations\": 1,"),
     .files = kWarned},
};

CORV_CLI_CASES(EnvTruthCli, kCases);

// The orphan-declaration gate after a scan that found the code's reads: a
// workflow's secret is read where the workflow uses it, so only a dotenv
// name nothing reads fails the gate.
struct OrphanGateCase {
    const char* name;
    // Added to the common files of the test body, so an empty list runs the workflow and the
    // Python file alone.
    std::vector<FixtureFile> extra_files;
    int expect_status;
    // Compared for equality, so an empty string demands that the audit print nothing at all on
    // stderr.
    const char* expect_stderr;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OrphanGateCase. Failures then show the case name instead of a dump of the struct's bytes.
void PrintTo(const OrphanGateCase& gate_case, std::ostream* out) { *out << gate_case.name; }

// Holds no state: each case makes its own tree and cache in the test body, so cases can run in any
// order.
class EnvTruthOrphanGate : public ::testing::TestWithParam<OrphanGateCase> {};

// PORT is read but not declared, and GH_TOKEN is declared and used in the same workflow. Neither
// may trip the orphan-declaration gate, so the outcome depends on the extra files alone.
TEST_P(EnvTruthOrphanGate, AfterScan) {
    std::vector<FixtureFile> files = {
        {"app.py", "import os\nPORT = os.getenv(\"PORT\")\n"},
        {".github/workflows/release.yml",
         "on: push\njobs:\n  release:\n    runs-on: ubuntu-latest\n    steps:\n    - run: gh release create v1\n"
         "      env:\n        GH_TOKEN: ${{ secrets.GH_TOKEN }}\n"},
    };
    files.insert(files.end(), GetParam().extra_files.begin(), GetParam().extra_files.end());
    TempDir dir;
    // Kept apart from the fixture tree, so that nothing the scan stores turns up among the audited
    // files.
    TempDir cache;
    write_fixture_files(dir.path(), files);
    // Both runs need the same cache directory. Otherwise the audit would not find the scan's
    // snapshot and would fall back to declarations only, with a notice on stderr that breaks the
    // exact comparison below.
    const std::vector<std::pair<std::string, std::string>> env = {{"CORV_CACHE_DIR", cache.path().string()}};
    // Fatal on failure, because without a snapshot the orphan results below would mean nothing.
    ASSERT_EQ(run_cli({.args = {"--quiet", "scan"}, .env = env, .cwd = dir.path().string()}).status, 0);
    const CliOutput output = run_cli(
        {.args = {"env-truth", "--fail-on", "orphan-declaration"}, .env = env, .cwd = dir.path().string()});
    // Status 2 is the gate's answer and 0 a pass; the streamed stderr shows which name matched
    // when they differ.
    EXPECT_EQ(output.status, GetParam().expect_status) << output.stderr_text;
    EXPECT_EQ(output.stderr_text, GetParam().expect_stderr);
}

// The lambda turns each case name into part of the test name, so names must be unique and use only
// letters, digits and underscores. In the second case `UNUSED=1` has no reader in any file, which
// gives status 2 and the message naming it.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvTruthOrphanGate,
    ::testing::Values(OrphanGateCase{"workflow_secret_is_read", {}, 0, ""},
                      OrphanGateCase{"unread_dotenv_name_fails",
                                     {{".env", "UNUSED=1\n"}},
                                     2,
                                     "[corv][env-truth] --fail-on OrphanDeclaration matched on 'UNUSED' — exiting 2\n"}),
    [](const ::testing::TestParamInfo<OrphanGateCase>& info) { return std::string(info.param.name); });

// The secret in every form the audit reads; neither output may hold it.
TEST(EnvTruthSecrets, NeverPrinted) {
    // The checks below look for the part before the dash only, so an output that cuts the value
    // short is caught as well.
    const std::string secret = "s3cr3t-P4ss";
    TempDir dir;
    // Some values are the bare secret, others mix it with an expression, such as DSN and URL,
    // where echoing the literal part would be a leak. RAW puts it unencoded where Kubernetes
    // expects base64, and CONF nests it in a map where a string belongs, so the paths for
    // malformed values are covered too.
    write_fixture_files(
        dir.path(),
        {
            {".env", "DB_PASS=" + secret + "\nQUOTED=\"" + secret + "\"\n"},
            {"Dockerfile", "FROM x\nENV DB_PASS=" + secret + " OTHER " + secret + "\n"},
            {"docker-compose.yml", "services:\n  web:\n    environment:\n      DB_PASS: " + secret +
                                       "\n      LIST: [" + secret + "]\n"},
            {"k8s/secret.yaml", "kind: Secret\nstringData:\n  DB_PASS: " + secret + "\ndata:\n  RAW: " + secret +
                                    "\n---\nkind: ConfigMap\ndata:\n  CONF: {nested: " + secret + "}\n"},
            {"k8s/sealed.yaml", "kind: SealedSecret\nspec:\n  encryptedData:\n    DB_PASS: " + secret + "\n"},
            {"k8s/deploy.yaml", "kind: Deployment\nspec:\n  template:\n    spec:\n      containers:\n      - env:\n"
                                "        - {name: DB_PASS, value: " + secret + "}\n"},
            {"secrets.sops.yaml", "DB_PASS: ENC[AES256_GCM,data:" + secret + "]\nsops:\n  version: 3\n"},
            {".github/workflows/ci.yml", "env:\n  DB_PASS: " + secret + "\n  DSN: '" + secret +
                                             "@${{ secrets.DB_PASS }}'\njobs:\n  t:\n    steps:\n    - run: echo " +
                                             secret + " $DB_PASS\n"},
            {"values.yaml", "app:\n  env:\n    DB_PASS: " + secret + "\n    URL: '" + secret + "{{ .Values.u }}'\n"},
            {"package.json", "{\"scripts\": {\"start\": \"DB_PASS=" + secret + " URL=$HOST:" + secret + " node x\"}}"},
        });
    // Markdown is the default form, so the first run needs no option. Neither run is quiet, which
    // leaves the notices on stderr open to the same check.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"env-truth"}, std::vector<std::string>{"env-truth", "--json"}}) {
        const CliOutput output = run_cli({.args = args, .cwd = dir.path().string()});
        EXPECT_EQ(output.status, 0) << output.stderr_text;
        // Proves that the audit did report the variable; without this, an empty report would pass
        // the secret checks.
        EXPECT_NE(output.stdout_text.find("DB_PASS"), std::string::npos);
        EXPECT_EQ(output.stdout_text.find("s3cr3t"), std::string::npos) << output.stdout_text;
        EXPECT_EQ(output.stderr_text.find("s3cr3t"), std::string::npos);
    }
}

// A billion-laughs manifest and 10,000-deep nesting neither hang the audit
// nor hide the other files.
TEST(EnvTruthHostileYaml, OtherFilesStillReport) {
    // The first level holds ten strings and each later one refers to the level before ten times,
    // so a1 stands for 100 strings and a9 for 10^10. The text stays tiny; only expanding the
    // aliases is costly.
    std::string bomb = "kind: ConfigMap\na0: &a0 [lol, lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
    for (int level = 1; level < 10; ++level) {
        bomb += "a" + std::to_string(level) + ": &a" + std::to_string(level) + " [";
        // For level 1 this yields `a1: &a1 [*a0, *a0, ...]` with ten aliases; the conditional
        // leaves out the comma before the first.
        for (int i = 0; i < 10; ++i) bomb += (i ? ", *a" : "*a") + std::to_string(level - 1);
        bomb += "]\n";
    }
    TempDir dir;
    // deep.yaml closes its brackets and is merely deep, while values.yaml opens 10,000 braces and
    // closes none, so it is malformed as well.
    write_fixture_files(dir.path(), {{"k8s/bomb.yaml", bomb + "data: {BOMB: x}\n"},
                                     {"k8s/deep.yaml", "kind: ConfigMap\ndata: " + std::string(10'000, '[') +
                                                           std::string(10'000, ']') + "\n"},
                                     {"values.yaml", "env: " + std::string(10'000, '{') + "\n"},
                                     {".env", "STILL_HERE=1\n"}});
    const CliOutput output = run_cli({.args = {"--quiet", "env-truth", "--json"}, .cwd = dir.path().string()});
    // Files that cannot be read in full do not make the audit fail.
    EXPECT_EQ(output.status, 0);
    EXPECT_NE(output.stdout_text.find("\"name\": \"STILL_HERE\""), std::string::npos);
    // The search is case-sensitive, so the path k8s/bomb.yaml could appear without failing this.
    // What must be absent is the BOMB key, although it sits outside the aliases.
    EXPECT_EQ(output.stdout_text.find("BOMB"), std::string::npos);
}

}  // namespace
}  // namespace corv::testing
