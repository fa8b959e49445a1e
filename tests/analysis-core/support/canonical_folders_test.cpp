// A run's memo of folder canonical forms gives the system's answer for every
// spelling, through links and dot components, and remembers it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/canonical_folders.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;

// Takes std::filesystem::canonical as the measure: where it gives a path, the memo must give the
// same one, and where it fails, the memo must give nullopt.
TEST(CanonicalFolders, MatchTheFileSystemsAnswer) {
    testing::TempDir dir;
    dir.write("real/sub/deeper/a.ts", "");
    const fs::path root = fs::canonical(dir.path());
    fs::create_directory_symlink(root / "real", root / "link");
    // The relative target is resolved from the link's own folder, real. So "real/short/.." means
    // real/sub and not real, which a purely textual removal of ".." would get wrong.
    fs::create_directory_symlink("sub/deeper", root / "real/short");
    fs::create_symlink(root / "nowhere", root / "dangling");
    CanonicalFolders folders;
    for (const std::string relative :
         {"real", "real/sub/deeper", "link", "link/sub", "link/short", "real/short/..", "real/./sub", "real//sub",
          "real/sub/", "missing", "missing/deeper", "dangling", "real/sub/deeper/a.ts", "real/sub/deeper/a.ts/x"}) {
        const fs::path path = root / relative;
        std::error_code error;
        const fs::path expected = fs::canonical(path, error);
        // The first round may have to work the answer out and the second may take it from memory.
        // Failures are asked twice too, so a remembered miss must stay a miss.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(folders.canonical(path.native()), error ? std::nullopt : std::optional<fs::path>(expected))
                << relative;
        }
    }
    EXPECT_EQ(folders.canonical("/"), fs::path("/"));
}

}  // namespace
}  // namespace corv::analyzer
