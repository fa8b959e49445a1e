// Copies of the human report into `.corvane/`: a missing file is skipped, a
// copy replaces an earlier one, and a file linked out of the artifact
// directory is refused.
#include "cli/commands/context_human_artifacts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"

namespace corv::cli {
namespace {

namespace fs = std::filesystem;

using corv::testing::read_text;

TEST(CopyArtifactFile, SkipsCopiesAndRefusesEscapes) {
    testing::TempDir dir;
    dir.write("from/report.html", "new");
    dir.write("to/report.html", "old");
    dir.write("outside.js", "secret");
    fs::create_symlink(dir.path() / "outside.js", dir.path() / "from/corvane-dagre.min.js");
    const fs::path from = dir.path() / "from", to = dir.path() / "to";

    EXPECT_TRUE(copy_artifact_file(from, to, "corvane-cose-base.js"));
    EXPECT_FALSE(fs::exists(to / "corvane-cose-base.js"));
    ASSERT_TRUE(copy_artifact_file(from, to, "report.html"));
    EXPECT_EQ(read_text(to / "report.html"), "new");
    Result<void> escaped = copy_artifact_file(from, to, "corvane-dagre.min.js");
    ASSERT_FALSE(escaped);
    EXPECT_TRUE(escaped.error().message.starts_with("path escapes allowed root: ")) << escaped.error().message;
    EXPECT_FALSE(fs::exists(to / "corvane-dagre.min.js"));
}

}  // namespace
}  // namespace corv::cli
