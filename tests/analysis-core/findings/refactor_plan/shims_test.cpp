// Re-export shims (import paths and code per language) and phase scripts.
#include "findings/refactor_plan/shims.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snapshot/new_file_analysis.h"

namespace corv::analyzer::findings {
namespace {

// Checks the shim text and the git commands of a phase as plain strings, with no repository or
// shell involved. A ShimCase becomes a snapshot of one file with the given exports, plus one move
// with the given importer count, and PerLanguage compares what build_shims returns with the
// expected code. PhaseGitScript then compares the commands for four moves that differ in how much
// quoting their paths need.
struct ShimCase {
    std::string source;
    std::string target;
    std::vector<std::string> exports;
    std::uint64_t importers;
    std::string code;  // empty: no shim
};

class ShimCode : public ::testing::TestWithParam<ShimCase> {};

TEST_P(ShimCode, PerLanguage) {
    const ShimCase& c = GetParam();
    snapshot::Snapshot snapshot;
    snapshot::FileAnalysis file = new_file_analysis(c.source);
    for (const std::string& name : c.exports) file.exports.emplace_back().name = name;
    snapshot.files.push_back(std::move(file));
    const std::vector<RefactorShim> shims =
        build_shims({{.source = c.source, .target = c.target, .direct_consumers = c.importers}}, snapshot);
    if (c.code.empty()) {
        EXPECT_TRUE(shims.empty());
        return;
    }
    ASSERT_EQ(shims.size(), 1u);
    EXPECT_EQ(shims[0].code, c.code);
    // The record lists all exports even where the code falls back to export *, as in the case with
    // six names.
    EXPECT_EQ(shims[0].symbols, c.exports);
    EXPECT_EQ(shims[0].importer_count, c.importers);
}

// Shared by the cases whose shims use // comments; the Python cases spell out their own # line.
const std::string kHead = "// Shim for backward compatibility\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ShimCode,
    ::testing::Values(
        ShimCase{"src/components/Button.tsx",
                 "src/ui/Button.tsx",
                 {"Button", "ButtonProps"},
                 4,
                 kHead + "export { Button, ButtonProps } from '../ui/Button';"},
        ShimCase{"src/components/Button.tsx", "src/ui/Button.tsx", {"Button"}, 3, ""},
        ShimCase{"src/components/Button.tsx", "src/ui/Button.tsx", {}, 9, ""},
        ShimCase{"src/components/Button.tsx",
                 "src/ui/Button.tsx",
                 {"a", "b", "c", "d", "e", "f"},
                 4,
                 kHead + "export * from '../ui/Button';"},
        ShimCase{"src/Button.tsx", "src/ui/Button.tsx", {"Button"}, 4, kHead + "export { Button } from './ui/Button';"},
        ShimCase{
            "src/x/types.d.ts", "src/kernel/types.d.ts", {"T"}, 4, kHead + "export { T } from '../kernel/types.d';"},
        // The import path is a string literal whatever the file is named.
        ShimCase{"src/x/it's.ts", "src/infra/it's.ts", {"a"}, 4, kHead + "export { a } from '../infra/it\\'s';"},
        // Rust counts from the module: `super` of models/user.rs is models.
        ShimCase{"src/models/user.rs",
                 "src/kernel/user.rs",
                 {"User"},
                 4,
                 kHead + "pub use super::super::kernel::user::*;"},
        ShimCase{"src/models/mod.rs",
                 "src/kernel/models/mod.rs",
                 {"User"},
                 4,
                 kHead + "pub use super::kernel::models::*;"},
        ShimCase{"src/lib.rs", "src/kernel/lib.rs", {"User"}, 4, kHead + "pub use self::kernel::lib::*;"},
        // Python counts from the package: one dot more than the steps up.
        ShimCase{
            "src/util/x.py", "src/infra/x.py", {"f"}, 4, "# Shim for backward compatibility\nfrom ..infra.x import *"},
        ShimCase{"src/x.py", "src/infra/x.py", {"f"}, 4, "# Shim for backward compatibility\nfrom .infra.x import *"},
        // Module paths of Rust and Python hold identifiers only.
        ShimCase{"src/util/my-mod.py",
                 "src/infra/my-mod.py",
                 {"f"},
                 4,
                 "// TODO: Create re-export shim pointing to src/infra/my-mod.py"},
        ShimCase{
            "src/util/x.go", "src/infra/x.go", {"F"}, 4, "// TODO: Create re-export shim pointing to src/infra/x.go"},
        ShimCase{"src/util/a\nb.css",
                 "src/infra/a\nb.css",
                 {"F"},
                 4,
                 "// TODO: Create re-export shim pointing to src/infra/a b.css"}));

TEST(PhaseGitScript, QuotesOnlyWhatNeedsIt) {
    const std::vector<RefactorMove> moves = {
        {.source = "src/a.ts", .target = "src/ui/a.ts"},
        {.source = "src/b.ts", .target = "src/ui/b.ts"},
        {.source = "src/it's $(x).ts", .target = "src/ui/it's $(x).ts"},
        {.source = "-rf.ts", .target = "./ui/-rf.ts"},
    };
    // A quote inside a name closes the quoting, adds a double-quoted quote and opens it again:
    // 'src/it' then "'" then 's $(x).ts', which the shell joins into one word. The bare -rf.ts
    // gains ./ so that git cannot take it for options. The mkdir -p is repeated for each move,
    // which succeeds when the directory exists, and no line break ends the text.
    EXPECT_EQ(phase_git_script(moves),
              "mkdir -p src/ui\ngit mv src/a.ts src/ui/a.ts\n"
              "mkdir -p src/ui\ngit mv src/b.ts src/ui/b.ts\n"
              "mkdir -p src/ui\ngit mv 'src/it'\"'\"'s $(x).ts' 'src/ui/it'\"'\"'s $(x).ts'\n"
              "mkdir -p ./ui\ngit mv ./-rf.ts ./ui/-rf.ts");
}

}  // namespace
}  // namespace corv::analyzer::findings
