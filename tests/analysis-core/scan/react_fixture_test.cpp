// A small React + TypeScript project scanned by the real program: the
// snapshot holds the imports (resolved through a tsconfig alias), exports,
// Tauri command calls and symbol uses of each component.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

// Drives the corvane program as a separate run against a four-file project, then queries what the
// scan saved. The first run scans, and the two later runs pass a jq-style filter and compare its
// printed JSON byte for byte. The runs share one cache directory and one working directory, so the
// scan has to come first and succeed before the queries mean anything. The expected line numbers
// count from the top of each fixture text, so adding a line above a use shifts them.
const std::vector<FixtureFile> kReactProject = {
    {"package.json", "{\"name\":\"rx\",\"dependencies\":{\"react\":\"18.0.0\"}}\n"},
    {"tsconfig.json", "{ \"compilerOptions\": { \"baseUrl\": \".\", \"paths\": { \"@/*\": [\"src/*\"] } } }\n"},
    {"src/components/Button.tsx",
     "import React from 'react';\n"
     "export interface ButtonProps { label: string; onClick?: () => void }\n"
     "export function Button({ label, onClick }: ButtonProps) {\n"
     "  return <button onClick={onClick}>{label}</button>;\n"
     "}\n"
     "export default Button;\n"},
    {"src/App.tsx",
     "import { useState } from 'react';\n"
     "import Button from '@/components/Button';\n"
     "import { invoke } from '@tauri-apps/api/core';\n"
     "export const App = () => {\n"
     "  const [n, setN] = useState(0);\n"
     "  const go = async () => { await invoke<number>('increment', { value: n }); setN(n + 1); };\n"
     "  return <Button label=\"go\" onClick={go} />;\n"
     "};\n"},
};

TEST(ScanReactFixture, SnapshotHoldsTheComponentsRecords) {
    FixtureRepo repo(kReactProject);
    TempDir cache;
    const std::vector<std::pair<std::string, std::string>> env = {{"CORV_CACHE_DIR", cache.path().string()}};

    // The count of 4 checked below includes package.json and tsconfig.json as well as the two
    // components.
    const CliOutput scan = run_cli({.args = {"scan"}, .env = env, .cwd = repo.path().string()});
    ASSERT_EQ(scan.status, 0) << scan.stderr_text;
    EXPECT_TRUE(meets(Contains("[OK] Scanned 4 files"), scan.stderr_text));

    const CliOutput app = run_cli(
        {.args = {
                  ".files[] | select(.path == \"src/App.tsx\") | {imports: [.imports[] | [.source, "
                  ".resolved_path, .kind]], exports: [.exports[].name], calls: [.command_calls[] | [.name, .line, "
                  ".generic_type]], jsx: [.symbol_usages[] | select(.name == \"Button\") | .line]}",
                  "-c"},
         .env = env,
         .cwd = repo.path().string()});
    ASSERT_EQ(app.status, 0) << app.stderr_text;
    EXPECT_EQ(app.stdout_text,
              "{\"calls\":[[\"increment\",6,\"Type\"]],\"exports\":[\"App\"],"
              "\"imports\":[[\"react\",null,\"Static\"],[\"@/components/Button\",\"src/components/Button.tsx\","
              "\"Static\"],[\"@tauri-apps/api/core\",null,\"Static\"]],\"jsx\":[7]}\n");

    // Exports come in source order: the interface, the function, then the default export, recorded
    // as "default" and not as Button.
    const CliOutput button = run_cli(
        {.args = {".files[] | select(.path == \"src/components/Button.tsx\") | [.exports[].name]", "-c"},
         .env = env,
         .cwd = repo.path().string()});
    ASSERT_EQ(button.status, 0) << button.stderr_text;
    EXPECT_EQ(button.stdout_text, "[\"ButtonProps\",\"Button\",\"default\"]\n");
}

}  // namespace
}  // namespace corv::testing
