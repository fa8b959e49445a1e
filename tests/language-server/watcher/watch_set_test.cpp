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
    EXPECT_EQ(is_watched_directory(root / GetParam().dir, root, fs::path("/ws/cache")), GetParam().watched);
}

INSTANTIATE_TEST_SUITE_P(Cases, WatchedDirectory,
                         ::testing::Values(Case{"src", true}, Case{"src/lib", true}, Case{".github", true},
                                           Case{"node_modules", false}, Case{"pkg/node_modules", false},
                                           Case{"target", false}, Case{"__pycache__", false}, Case{".venv", false},
                                           Case{".idea", false}, Case{".corvane", false}, Case{"cache", false},
                                           Case{".git/objects", false}, Case{".git/refs/heads/feature", false}));

TEST(WatchWorkspace, CoversTheWalkAndTheBranchFiles) {
    corv::testing::TempDir dir;
    corv::testing::ScopedEnv cache{"CORV_CACHE_DIR", (dir.path() / "cache").string()};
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
