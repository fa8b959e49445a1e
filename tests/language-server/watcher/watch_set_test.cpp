// The directories a workspace watch covers: what the scan's walk enters,
// plus `.git` and its branch directory alone.
#include <gtest/gtest.h>

#include "language-server/src/watcher/watch_set.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::lsp::watcher {
namespace {

namespace fs = std::filesystem;

struct Case {
    std::string dir;
    bool watched;
};

class WatchedDirectory : public ::testing::TestWithParam<Case> {};

TEST_P(WatchedDirectory, Rule) {
    const fs::path root = "/ws";
    // The third argument is the cache directory, which is why plain "cache" is left out in the
    // table. A directory of that name has no special meaning otherwise.
    EXPECT_EQ(is_watched_directory(root / GetParam().dir, root, fs::path("/ws/cache")), GetParam().watched);
}

// Names such as node_modules are left out at any depth, while a leading dot alone is no reason, as
// .github shows. src/routes/target is watched since no Cargo.toml stands beside it. Directories
// below .git/refs/heads are left out even though the branch directory itself is covered.
INSTANTIATE_TEST_SUITE_P(Cases, WatchedDirectory,
                         ::testing::Values(Case{"src", true}, Case{"src/lib", true}, Case{".github", true},
                                           Case{"node_modules", false}, Case{"pkg/node_modules", false},
                                           Case{"src/routes/target", true}, Case{"__pycache__", false}, Case{".venv", false},
                                           Case{".idea", false}, Case{".corvane", false}, Case{"cache", false},
                                           Case{".git/objects", false}, Case{".git/refs/heads/feature", false}));

// Cargo's build output is left out beside a Cargo.toml only.
TEST(WatchedCargoTarget, OnlyBesideACargoManifest) {
    corv::testing::TempDir dir;
    // The temporary directory may be reached through a symbolic link, so the root is resolved
    // before paths are built on it.
    const fs::path root = fs::canonical(dir.path());
    dir.write("crate/Cargo.toml", "[package]\nname = \"c\"\n");
    fs::create_directories(root / "crate/target");
    fs::create_directories(root / "web/target");
    // Both directories are called target and differ only in the manifest beside the first. No
    // cache directory is given, so that rule cannot decide the result.
    EXPECT_FALSE(is_watched_directory(root / "crate/target", root, std::nullopt));
    EXPECT_TRUE(is_watched_directory(root / "web/target", root, std::nullopt));
}

TEST(WatchWorkspace, CoversTheWalkAndTheBranchFiles) {
    corv::testing::TempDir dir;
    // The cache is placed inside the workspace on purpose, so that leaving it out is put to the
    // test.
    corv::testing::ScopedEnv cache{"CORV_CACHE_DIR", (dir.path() / "cache").string()};
    // Each directory to be left out has a child here, so a walk that entered one would raise the
    // count.
    for (const char* sub : {"src/lib", "node_modules/x", ".git/objects/ab", ".git/refs/heads/feature", ".corvane/x",
                            "cache/projects"}) {
        fs::create_directories(dir.path() / sub);
    }
    auto watch = platform::FsWatch::create(workspace_directory_filter(dir.path()));
    ASSERT_TRUE(watch);
    ASSERT_TRUE(watch_workspace(*watch, dir.path()));
    // The root, src, src/lib, .git and .git/refs/heads.
    EXPECT_EQ(watch->watch_count(), 5u);
    EXPECT_EQ(watch->take_unwatched_count(), 0u);
}

}  // namespace
}  // namespace corv::lsp::watcher
