// The per-file lints: extensions, one read per file, confined reads.
#include <gtest/gtest.h>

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

snapshot::FileAnalysis file(std::string path) {
    snapshot::FileAnalysis record;
    record.path = std::move(path);
    return record;
}

TEST(FileLints, PassesByExtensionAndBaseOrder) {
    testing::TempDir first;
    testing::TempDir second;
    const std::string ignore = "// @ts-ignore\nconst x: number = 'a';\n";
    second.write("src/a.ts", ignore);
    first.write("src/b.jsx", ignore);
    first.write("src/C.TS", ignore);
    second.write("secret.ts", ignore);
    const std::vector<snapshot::FileAnalysis> files = {file("src/a.ts"), file("src/b.jsx"), file("src/C.TS"),
                                                       file("../" + second.path().filename().string() + "/secret.ts"),
                                                       file((second.path() / "secret.ts").string())};
    const FileLintResults results =
        run_file_lints(files, {first.path(), second.path()}, {.ts = true, .react = true, .memory = true});
    ASSERT_EQ(results.ts.size(), 1U);
    EXPECT_EQ(results.ts[0].file, second.path().generic_string() + "/src/a.ts");
}

}  // namespace
}  // namespace corv::analyzer::findings
