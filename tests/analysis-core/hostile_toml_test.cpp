// A committed TOML file of ~150,000 dotted-key parts once overflowed the
// parser's stack (SIGSEGV) in every command that read it. Each reader now
// refuses it before parsing, warns once, and the run goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

// Checks that a TOML file nested far too deeply is refused by whichever command reads it. Two
// builders make the text, as one long dotted key or one long table header, and each table row
// pairs such a text with a file path and a command line. The parameterised test writes that file
// into a small repository, runs the command and compares the warning and exit status.
std::string deep_dotted_key() {
    std::string text = "a";
    for (int part = 1; part < 150000; ++part) text += ".a";
    return text + " = 1\n";
}

// 20,000 parts take 20,000 letters and 19,999 dots, so the cut at 2 * 20000 - 1 = 39,999 bytes
// ends on a letter. One byte more would leave a trailing dot in the header.
std::string deep_table_header() { return "[" + deep_dotted_key().substr(0, 2 * 20000 - 1) + "]\nx = 1\n"; }

struct DeepTomlCase {
    std::string name;
    std::string file;
    std::vector<std::string> args;
    // Rows that give no text get the 150,000-part key.
    std::string text = deep_dotted_key();
    // Only the row that asks for a scope by name expects another status, 2.
    int status = 0;
};

const std::vector<DeepTomlCase> kDeepTomlCases = {
    {.name = "cargo_scan", .file = "Cargo.toml", .args = {"scan", "."}},
    {.name = "cargo_dead", .file = "Cargo.toml", .args = {"dead"}},
    {.name = "cargo_twins", .file = "Cargo.toml", .args = {"twins"}},
    {.name = "cargo_context", .file = "Cargo.toml", .args = {"context", "src/a.ts"}},
    {.name = "cargo_manifests", .file = "Cargo.toml", .args = {"manifests"}},
    {.name = "cargo_header_scan", .file = "Cargo.toml", .args = {"scan", "."}, .text = deep_table_header()},
    {.name = "pyproject_scan", .file = "pyproject.toml", .args = {"scan", "."}},
    {.name = "pyproject_context", .file = "pyproject.toml", .args = {"context", "src/a.ts"}},
    {.name = "config_scan", .file = ".corvane/config.toml", .args = {"scan", "."}},
    {.name = "config_env_truth", .file = ".corvane/config.toml", .args = {"env-truth"}},
    {.name = "suppressions_twins", .file = ".corvane/suppressions.toml", .args = {"twins"}},
    {.name = "scopes_context", .file = ".corvane/scopes.toml", .args = {"context", "--scope", "core"},
     .status = 2},
    {.name = "idioms_scan", .file = ".corvane/idioms/deep.toml", .args = {"scan", "."}},
};

class DeepToml : public ::testing::TestWithParam<DeepTomlCase> {};

TEST_P(DeepToml, IsRefusedWithOneWarningAndTheRunGoesOn) {
    const DeepTomlCase& c = GetParam();
    // The same wording is expected for all the files, so the readers must share the depth limit
    // and message. `src/a.ts` is written each time because some rows name it.
    run_cli_case({.name = c.name,
                  .args = c.args,
                  .expect_stderr = Matches(": not read: TOML nesting or dotted-key depth over 128\n"),
                  .expect_status = c.status,
                  .files = {{"package.json", "{}\n"}, {"src/a.ts", "export const a = 1;\n"}, {c.file, c.text}}});
}

INSTANTIATE_TEST_SUITE_P(Readers, DeepToml, ::testing::ValuesIn(kDeepTomlCases),
                         [](const ::testing::TestParamInfo<DeepTomlCase>& info) { return info.param.name; });

}  // namespace
}  // namespace corv::testing
