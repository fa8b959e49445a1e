// The per-file lints: extensions, one read per file, confined reads (links too).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "findings/findings_payload/file_lints.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

TEST(FileLints, Extensions) {
    EXPECT_EQ(lint_extension("src/a.tsx"), "tsx");
    EXPECT_EQ(lint_extension("src/App.TSX"), "TSX");
    EXPECT_EQ(lint_extension("src/.ts"), std::nullopt);
    EXPECT_EQ(lint_extension("src/noext"), std::nullopt);
    EXPECT_EQ(lint_extension(".."), std::nullopt);
    EXPECT_EQ(lint_extension("a.b/c"), std::nullopt);
}

// A TypeScript source the type-safety lint flags.
const std::string ts_ignore_source = "// @ts-ignore\nconst x: number = 'a';\n";

snapshot::FileAnalysis file(std::string path) {
    snapshot::FileAnalysis record;
    record.path = std::move(path);
    return record;
}

TEST(FileLints, PassesByExtensionAndBaseOrder) {
    testing::TempDir first;
    testing::TempDir second;
    second.write("src/a.ts", ts_ignore_source);
    first.write("src/b.jsx", ts_ignore_source);
    first.write("src/C.TS", ts_ignore_source);
    second.write("secret.ts", ts_ignore_source);
    const std::vector<snapshot::FileAnalysis> files = {file("src/a.ts"), file("src/b.jsx"), file("src/C.TS"),
                                                       file("../" + second.path().filename().string() + "/secret.ts"),
                                                       file((second.path() / "secret.ts").string())};
    const FileLintResults results =
        run_file_lints(files, {first.path(), second.path()}, {.ts = true, .react = true, .memory = true});
    ASSERT_EQ(results.ts.size(), 1U);
    EXPECT_EQ(results.ts[0].file, second.path().generic_string() + "/src/a.ts");
}

// Links are followed to where they lead: a file or folder link that leaves
// the base is refused, one that stays inside is read (files of one folder
// share that folder's resolution, so both kinds of link are checked).
TEST(FileLints, LinksConfinedToTheBase) {
    testing::TempDir base;
    testing::TempDir outside;
    base.write("src/real/inside.ts", ts_ignore_source);
    base.write("src/real/plain.ts", ts_ignore_source);
    outside.write("far/away.ts", ts_ignore_source);
    namespace fs = std::filesystem;
    fs::create_directory_symlink(outside.path() / "far", base.path() / "src/out_folder");
    fs::create_symlink(outside.path() / "far/away.ts", base.path() / "src/real/out_file.ts");
    fs::create_directory_symlink(base.path() / "src/real", base.path() / "src/in_folder");
    fs::create_symlink(base.path() / "src/real/inside.ts", base.path() / "src/real/in_file.ts");
    const std::vector<snapshot::FileAnalysis> files = {file("src/out_folder/away.ts"), file("src/real/out_file.ts"),
                                                       file("src/in_folder/plain.ts"), file("src/real/in_file.ts")};
    const FileLintResults results = run_file_lints(files, {base.path()}, {.ts = true});
    std::vector<std::string> linted;
    for (const lint::LintFinding& finding : results.ts) linted.push_back(finding.file);
    const std::string prefix = base.path().generic_string() + "/";
    EXPECT_EQ(linted, (std::vector<std::string>{prefix + "src/in_folder/plain.ts", prefix + "src/real/in_file.ts"}));
}

}  // namespace
}  // namespace corv::analyzer::findings
