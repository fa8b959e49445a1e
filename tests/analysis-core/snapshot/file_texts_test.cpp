// Reading the current text of a snapshot's files: confined to the root.
#include "snapshot/file_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::snapshot {
namespace {

namespace fs = std::filesystem;
using corv::testing::FixtureRepo;
using corv::testing::TempDir;

// Six entries go in and two texts come out: an entry that cannot be read inside the root is left
// out without failing the rest.
TEST(ReadSnapshotFileTexts, StaysInsideTheRootAndSkipsWhatIsGone) {
    TempDir outside;
    outside.write("secret.txt", "secret");
    FixtureRepo repo({{"a.ts", "A"}, {"b.ts", "B"}});
    fs::create_symlink(outside.path() / "secret.txt", repo.path() / "link.txt");
    std::vector<FileAnalysis> files(6);
    files[0].path = "b.ts";
    files[1].path = "gone.ts";
    // Joining an absolute path to the root with std::filesystem would discard the root, so this
    // form needs its own case.
    files[2].path = (outside.path() / "secret.txt").string();
    files[3].path = "../" + outside.path().filename().string() + "/secret.txt";
    // The link's own path lies inside the root and only its target is outside, so comparing path
    // text alone would let it through.
    files[4].path = "link.txt";
    files[5].path = "a.ts";
    const auto texts = read_snapshot_file_texts(files, repo.path());
    // Texts follow the order of the input files, b.ts before a.ts, and are not sorted by path.
    const std::vector<std::pair<std::string, std::string>> expected = {{"b.ts", "B"}, {"a.ts", "A"}};
    EXPECT_EQ(texts, expected);
}

}  // namespace
}  // namespace corv::snapshot
