// The tree walk on small directories built here: the dotfile rule, depth
// limits, artifact mode, extension filters, large files, a 2,000-level tree
// (no recursion), and line counting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "query/tree/tree_walk.h"

namespace corv::query::tree {
namespace {

namespace fs = std::filesystem;

// Each test builds a real directory tree, runs walk_tree or count_file_lines on it and compares
// the listing. The fixture makes a fresh root before the test and removes it afterwards, and its
// helpers write files and flatten a walk into path strings. The order of those strings is checked
// too: at each level directories come before files.
class TreeWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests running at the same time out of each other's
        // directory.
        root_ = fs::temp_directory_path() / ("corv-tree-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a directory of the same name, whose files would show
        // up in the listing.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }

    // A directory gets a trailing slash so that it can be told from a file. EXPECT does not end
    // the function, so the walk is tested again before it is read.
    std::vector<std::string> paths(const TreeConfig& config) {
        Result<TreeWalk> walk = walk_tree(root_, config);
        EXPECT_TRUE(walk.ok());
        std::vector<std::string> out;
        if (walk) {
            for (const TreeLine& line : walk->lines) out.push_back(line.path + (line.is_dir ? "/" : ""));
        }
        return out;
    }

    // Ignore rules are off, so a listing depends on the walk's own rules and the settings of the
    // test.
    static TreeConfig plain() {
        TreeConfig config;
        config.use_gitignore = false;
        return config;
    }

    fs::path root_;
};

TEST_F(TreeWalkTest, HiddenNamesFollowTheDotfileRule) {
    write(".hidden", "a\n");
    write(".env.local", "A=1\n");
    write(".github/ci.yml", "x\n");
    write(".example/e.txt", "x\n");
    write(".git/HEAD", "ref\n");
    // Of the dot names, .hidden and .git are left out. Showing hidden names adds .hidden, .git/
    // and .git/HEAD to these five, which makes eight.
    EXPECT_EQ(paths(plain()), (std::vector<std::string>{".example/", ".example/e.txt", ".github/", ".github/ci.yml", ".env.local"}));
    TreeConfig shown = plain();
    shown.show_hidden = true;
    EXPECT_EQ(paths(shown).size(), 8u);
}

TEST_F(TreeWalkTest, DepthExtensionsAndLabels) {
    write("b.ts", "1\n2\n");
    write("A.md", "x");
    write("src/c.ts", "x\n");
    write("docs/readme.md", "x\n");
    TreeConfig depth0 = plain();
    depth0.max_depth = 0;
    // Depth 0 means the files directly in the root; src and docs are not listed even as names.
    EXPECT_EQ(paths(depth0), (std::vector<std::string>{"A.md", "b.ts"}));
    TreeConfig ts_only = plain();
    ts_only.extensions = std::set<std::string>{"ts"};
    // The docs directory disappears because nothing in it passes the filter.
    EXPECT_EQ(paths(ts_only), (std::vector<std::string>{"src/", "src/c.ts", "b.ts"}));

    Result<TreeWalk> walk = walk_tree(root_, plain());
    ASSERT_TRUE(walk.ok());
    std::vector<std::string> labels;
    for (const TreeLine& line : walk->lines) labels.push_back(line.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"├── docs", "│   └── readme.md", "├── src", "│   └── c.ts", "├── A.md",
                                                "└── b.ts"}));
    EXPECT_EQ(walk->stats.directories, 2u);
    EXPECT_EQ(walk->stats.files, 4u);
    // Two lines in b.ts and one in each of the other three files; A.md counts although its line
    // has no newline.
    EXPECT_EQ(walk->stats.total_loc, 5u);
}

TEST_F(TreeWalkTest, LargeFileThresholdIsInclusive) {
    write("big.txt", "1\n2\n3\n");
    write("small.txt", "1\n2\n");
    TreeConfig config = plain();
    config.loc_threshold = 3;
    Result<TreeWalk> walk = walk_tree(root_, config);
    ASSERT_TRUE(walk.ok());
    ASSERT_EQ(walk->large_files.size(), 1u);
    EXPECT_EQ(walk->large_files.front().path, "big.txt");
}

TEST_F(TreeWalkTest, ArtifactsAreListedNotEntered) {
    write("node_modules/pkg/index.js", "x\n");
    write("app/build/out.js", "x\n");
    write("app/main.ts", "x\n");
    TreeConfig config = plain();
    config.find_artifacts = true;
    // The app directory holds an artifact but is not listed itself; the full path app/build/ shows
    // where it lies.
    EXPECT_EQ(paths(config), (std::vector<std::string>{"app/build/", "node_modules/"}));
}

TEST_F(TreeWalkTest, LinksOutOfTheRootOrBackAreNotFollowed) {
    write("real/a.txt", "x\n");
    fs::create_directory_symlink(root_ / "real", root_ / "again");
    // This link leads to the parent of the root, so following it would reach the root again from
    // above.
    fs::create_directory_symlink(fs::temp_directory_path(), root_ / "outside");
    EXPECT_EQ(paths(plain()), (std::vector<std::string>{"real/", "real/a.txt"}));
}

TEST_F(TreeWalkTest, DeepTreeWalksWithoutRecursion) {
    fs::path dir = root_;
    std::string relative;
    // Each level adds two bytes, so the path passes 4,000 bytes, close to the usual Linux limit of
    // 4,096. A greater depth could not be opened by its full path.
    for (int i = 0; i < 2000; ++i) {
        dir /= "d";
        relative += "d/";
        fs::create_directory(dir);
    }
    std::ofstream(dir / "leaf.txt") << "x\n";
    const std::vector<std::string> listed = paths(plain());
    ASSERT_EQ(listed.size(), 2001u);
    EXPECT_EQ(listed.back(), relative + "leaf.txt");
    // Removed level by level: a recursive removal of this depth is slow.
    fs::remove(dir / "leaf.txt");
    // Going upwards, each directory is already empty when its turn comes. The root is left for
    // TearDown.
    for (; dir != root_; dir = dir.parent_path()) fs::remove(dir);
}

TEST_F(TreeWalkTest, CountsValidUtf8Lines) {
    // A last line without a newline counts, the line with the invalid byte does not, and one of
    // 20,000 bytes counts once.
    const std::vector<std::pair<std::string, std::uint64_t>> cases = {
        {"", 0}, {"a\nb", 2}, {"a\nb\n", 2}, {"a\n\xff\nc\n", 2}, {std::string(20000, 'x') + "\ny", 2}};
    for (const auto& [text, lines] : cases) {
        write("f.txt", text);
        EXPECT_EQ(count_file_lines(root_ / "f.txt"), lines) << text.size();
    }
    // A missing file gives no count at all, which keeps it apart from the 0 of an empty one.
    EXPECT_EQ(count_file_lines(root_ / "missing.txt"), std::nullopt);
}

}  // namespace
}  // namespace corv::query::tree
