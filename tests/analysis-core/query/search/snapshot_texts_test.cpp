// Reading the current text of a snapshot's files for the text searches:
// confined to the root, links inside it followed, bytes as they are.
#include "query/search/snapshot_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::query::search {
namespace {

namespace fs = std::filesystem;
using corv::testing::FixtureRepo;
using corv::testing::TempDir;

// One list of recorded paths mixes readable files with paths that are missing or lead out of the
// root, and a single call to read_search_texts must return the readable ones. The links are made
// after the repository and the outside directory exist, so both targets are real and a refusal
// cannot be mistaken for a missing file.
TEST(ReadSearchTexts, StaysInsideTheRootAndSkipsWhatIsGone) {
    TempDir outside;
    outside.write("secret.txt", "secret");
    FixtureRepo repo({{"a.ts", "A"}, {"b.ts", "B"}, {"src/c.ts", "C"}, {"latin1.txt", "caf\xe9"}});
    fs::create_symlink(outside.path() / "secret.txt", repo.path() / "link.txt");
    fs::create_symlink(repo.path() / "a.ts", repo.path() / "inner.ts");
    fs::create_symlink(repo.path() / "src", repo.path() / "alias");
    fs::create_symlink(outside.path(), repo.path() / "away");
    const std::vector<std::string> paths = {"b.ts",
                                            "gone.ts",
                                            (outside.path() / "secret.txt").string(),
                                            "../" + outside.path().filename().string() + "/secret.txt",
                                            "link.txt",
                                            "inner.ts",
                                            "alias/c.ts",
                                            "away/secret.txt",
                                            "src/../a.ts",
                                            "latin1.txt",
                                            "a.ts"};
    std::vector<snapshot::FileAnalysis> files(paths.size());
    // Only the path is filled in; the rest of the record keeps its defaults.
    for (std::size_t i = 0; i < paths.size(); ++i) files[i].path = paths[i];
    const auto texts = read_search_texts(files, {repo.path()});
    // Results keep the order of the input and the path as recorded, so inner.ts appears under its
    // own name with the text of a.ts. The path src/../a.ts is left out although it would resolve
    // inside the root. The lone byte e9 is not valid UTF-8 and still comes back unchanged.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"b.ts", "B"}, {"inner.ts", "A"}, {"alias/c.ts", "C"}, {"latin1.txt", "caf\xe9"}, {"a.ts", "A"}};
    EXPECT_EQ(texts, expected);
}

}  // namespace
}  // namespace corv::query::search
