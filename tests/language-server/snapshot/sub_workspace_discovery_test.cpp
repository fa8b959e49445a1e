// Finding sub-projects below a root: their markers (the cache bucket's
// snapshot, or the legacy one under `.corvane`), the depth bound, the
// directories never entered, links, nesting and order.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <unistd.h>

#include "language-server/src/snapshot/sub_workspace_discovery.h"
#include "snapshot/cache_layout.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::lsp::snapshot_state {
namespace {

namespace fs = std::filesystem;

class Discovery : public ::testing::Test {
protected:
    // A sub-project at `relative` with the legacy marker.
    void legacy(const std::string& relative) { root_.write(relative + "/.corvane/snapshot.json", "{}"); }
    // A sub-project at `relative` whose snapshot only the cache holds.
    void cached(const std::string& relative) {
        // The folder is left empty but has to exist, since the search walks the directories on
        // disk and only then looks for their cache buckets.
        const fs::path dir = root_.path() / relative;
        fs::create_directories(dir);
        const fs::path bucket = snapshot::project_cache_dir(dir);
        fs::create_directories(bucket);
        std::ofstream(bucket / "snapshot.json") << "{}";
    }
    // Runs the search and returns paths relative to the root, in the order found.
    std::vector<std::string> found(std::uint64_t max_depth = 4) {
        std::vector<std::string> relative;
        // The results are compared with the canonical root because lexically_relative works on
        // text alone: a temporary folder reached through a link would otherwise give paths full of
        // "..".
        const fs::path base = fs::canonical(root_.path());
        for (const fs::path& path : discover_sub_workspaces(root_.path(), max_depth)) {
            relative.push_back(path.lexically_relative(base).string());
        }
        return relative;
    }

    corv::testing::TempDir cache_;
    // Points the cache at a private folder, so cached() and the search agree on the buckets and no
    // real cache is touched.
    corv::testing::ScopedEnv env_{"CORV_CACHE_DIR", cache_.path().string()};
    corv::testing::TempDir root_;
};

using Paths = std::vector<std::string>;

TEST_F(Discovery, TheRootItselfIsNeverListed) {
    // Both kinds of marker are put on the root, and neither makes it a result.
    legacy(".");
    cached(".");
    EXPECT_EQ(found(), Paths{});
}

TEST_F(Discovery, LegacyAndCacheMarkersInPathOrder) {
    cached("packages/b");
    legacy("packages/a");
    EXPECT_EQ(found(), (Paths{"packages/a", "packages/b"}));
}

TEST_F(Discovery, TheDepthIsBoundedFromOneToEight) {
    // The marker sits three levels down, so a depth of 2 misses it and 3 finds it.
    legacy("x/y/z");
    EXPECT_EQ(found(2), Paths{});
    EXPECT_EQ(found(3), Paths{"x/y/z"});
    legacy("top");
    EXPECT_EQ(found(0), Paths{"top"}) << "0 counts as 1";
    legacy("1/2/3/4/5/6/7/8");
    // One level beyond the upper bound, so it stays unlisted even when 100 is asked for.
    legacy("1/2/3/4/5/6/7/8/9");
    EXPECT_EQ(found(100), (Paths{"1/2/3/4/5/6/7/8", "top", "x/y/z"})) << "100 counts as 8";
}

TEST_F(Discovery, BuildAndDependencyTreesAreNotEntered) {
    for (const char* name : {"node_modules", "dist", "build", "target", ".git", ".next", ".turbo", ".cache"}) {
        legacy(std::string(name) + "/pkg");
    }
    legacy(".hidden/pkg");
    EXPECT_EQ(found(), Paths{".hidden/pkg"}) << "other hidden directories are walked";
}

TEST_F(Discovery, WhatIsNotAMarker) {
    // Neither a `.corvane` folder without a snapshot nor a directory named snapshot.json counts as
    // a marker.
    fs::create_directories(root_.path() / "empty/.corvane");
    fs::create_directories(root_.path() / "dir/.corvane/snapshot.json");
    EXPECT_EQ(found(), Paths{});
}

TEST_F(Discovery, LinksAndNesting) {
    root_.write("real.json", "{}");
    fs::create_directories(root_.path() / "linked/.corvane");
    // A link to a regular file is accepted as a marker. A link to a directory is not followed, so
    // "shortcut" is not listed and its target appears once, under its real path.
    fs::create_symlink(root_.path() / "real.json", root_.path() / "linked/.corvane/snapshot.json");
    legacy("elsewhere/pkg");
    fs::create_directory_symlink(root_.path() / "elsewhere/pkg", root_.path() / "shortcut");
    legacy("outer");
    // Finding a sub-project does not end the descent, so one nested inside it is listed too.
    legacy("outer/inner");
    EXPECT_EQ(found(), (Paths{"elsewhere/pkg", "linked", "outer", "outer/inner"}));
}

TEST_F(Discovery, AnUnreadableDirectoryOnlyLosesItsTree) {
    legacy("open/pkg");
    legacy("locked/pkg");
    ::chmod((root_.path() / "locked").c_str(), 0);
    // A privileged user can read the folder in spite of mode 0, and the expected loss would not
    // happen. This has to be asked while the folder is still locked.
    const bool readable_anyway = ::access((root_.path() / "locked").c_str(), R_OK) == 0;
    // The search runs while the folder is locked, but its result is checked only after the mode is
    // restored. Leaving the test earlier would keep the folder locked when the temporary tree is
    // removed.
    const Paths listed = found();
    ::chmod((root_.path() / "locked").c_str(), 0755);
    if (readable_anyway) GTEST_SKIP() << "running with permission to read everything";
    EXPECT_EQ(listed, Paths{"open/pkg"});
}

}  // namespace
}  // namespace corv::lsp::snapshot_state
