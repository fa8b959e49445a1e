// When the import graph cannot tell what depends on a file: by its language,
// its name, the snapshot's entry points and the manifests' targets.
#include "findings/dependents/unknown_dependents.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "snapshot/new_file_analysis.h"

namespace corv::analyzer::findings {
namespace {

struct VerdictCase {
    std::string path;
    std::string language;
    std::optional<std::string> reason;
};

TEST(UnknownDependents, ByLanguageNameAndEntryPoint) {
    snapshot::Snapshot snapshot;
    snapshot.metadata.entrypoints.push_back({"src/server.ts", {"node_main"}});
    snapshot::ManifestSummary manifest;
    manifest.package_json.emplace().main = "./lib/index.js";
    manifest.package_json->bin.push_back({"tool", "bin/tool.js"});
    manifest.cargo_toml.emplace().bins.push_back({"cli", "src/bin/cli.rs"});
    snapshot.metadata.manifest_summary.push_back(manifest);

    const std::vector<VerdictCase> cases = {
        {"src/util.ts", "typescript", std::nullopt},
        {"src/App.svelte", "svelte", std::nullopt},
        {"pkg/mod.py", "python", std::nullopt},
        {"src/a.rs", "rust", std::nullopt},
        {"lib/x.dart", "dart", std::nullopt},
        {"sub/sub.go", "go", "go imports are not resolved to files"},
        {"Sources/App/View.swift", "swift", "swift imports are not resolved to files"},
        {"app/models/user.rb", "ruby", "ruby imports are not resolved to files"},
        {"docs/guide.md", "markdown", "markdown imports are not resolved to files"},
        {"data/config.yaml", "", "yaml imports are not resolved to files"},
        {"cmd/main.go", "go", "cmd/main.go is an entry point"},
        {"src/lib.rs", "rust", "src/lib.rs is an entry point"},
        {"build.rs", "rust", "build.rs is an entry point"},
        {"tool/__main__.py", "python", "tool/__main__.py is an entry point"},
        {"manage.py", "python", "manage.py is an entry point"},
        {"src/server.ts", "typescript", "src/server.ts is an entry point"},
        {"lib/index.js", "javascript", "lib/index.js is an entry point"},
        {"bin/tool.js", "javascript", "bin/tool.js is an entry point"},
        {"src/bin/cli.rs", "rust", "src/bin/cli.rs is an entry point"},
    };
    const UnknownDependents unknown(snapshot);
    for (const VerdictCase& test_case : cases) {
        snapshot::FileAnalysis file = new_file_analysis(test_case.path);
        file.language = test_case.language;
        EXPECT_EQ(unknown.reason(file), test_case.reason) << test_case.path;
    }
}

TEST(UnknownDependents, LineReplacesTheSafeVerdict) {
    EXPECT_EQ(unknown_dependents_line("go imports are not resolved to files"),
              "[i] Dependents unknown: go imports are not resolved to files\n");
}

}  // namespace
}  // namespace corv::analyzer::findings
