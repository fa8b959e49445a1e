// The resolvers' memo of file-system look-ups: answers are remembered (a
// change on disk after the first look-up is not seen again within a scan),
// and threads asking about the same paths at once all get one answer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "discover/path_probes.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;

TEST(PathProbes, KindsAndCanonicalFormsAreRemembered) {
    testing::TempDir dir;
    dir.write("src/a.ts", "");
    const fs::path root = fs::canonical(dir.path());
    PathProbes probes;
    EXPECT_EQ(probes.kind(root / "src/a.ts"), EntryKind::file);
    EXPECT_EQ(probes.kind(root / "src"), EntryKind::directory);
    EXPECT_EQ(probes.kind(root / "missing.ts"), EntryKind::missing);
    EXPECT_EQ(probes.kind(fs::path()), EntryKind::missing);
    EXPECT_EQ(probes.canonical(root / "src/../src/a.ts"), root / "src/a.ts");
    EXPECT_EQ(probes.canonical(root / "missing.ts"), std::nullopt);

    // The disk now says the opposite for both paths: the file is gone and the missing one exists.
    // The old answers must stand, so a failed look-up is remembered just like a successful one.
    fs::remove(root / "src/a.ts");
    dir.write("missing.ts", "");
    EXPECT_EQ(probes.kind(root / "src/a.ts"), EntryKind::file);
    EXPECT_EQ(probes.kind(root / "missing.ts"), EntryKind::missing);
    EXPECT_EQ(probes.canonical(root / "src/../src/a.ts"), root / "src/a.ts");
    EXPECT_EQ(probes.canonical(root / "missing.ts"), std::nullopt);
}

TEST(PathProbes, KindsAndCanonicalFormsMatchTheFileSystemsThroughLinksAndDots) {
    testing::TempDir dir;
    dir.write("real/sub/a.ts", "");
    const fs::path root = fs::canonical(dir.path());
    fs::create_directory_symlink(root / "real", root / "link");
    fs::create_symlink(root / "real/sub/a.ts", root / "alias.ts");
    fs::create_symlink(root / "nowhere", root / "dangling");
    fs::create_directory_symlink(root / "real/sub", root / "deep");
    // A FIFO exists but is neither a regular file nor a directory, which gives the `other` kind
    // something to report.
    ASSERT_EQ(::mkfifo((root / "real/pipe").c_str(), 0600), 0);
    PathProbes probes;
    // Links are resolved before `..` is applied. `deep/../sub/a.ts` goes through `deep` to
    // `real/sub`, up to `real` and so to `real/sub/a.ts`; removing `deep/..` as text would give
    // `sub/a.ts` under the root, which does not exist. One memo serves all these spellings, so an
    // answer stored for one must not spoil another.
    for (const std::string relative :
         {"real/sub/a.ts", "link/sub/a.ts", "alias.ts", "link", "real/./sub/a.ts", "link/../real/sub/a.ts",
          "real//sub/a.ts", "real/sub/", "real/sub/none.ts", "dangling", "link/sub/../sub/a.ts", "link/..",
          "deep/..", "deep/../sub/a.ts", "deep/./a.ts", "real/sub/.", "alias.ts/..", "alias.ts/.", "dangling/..",
          "none/..", "deep/../../link/sub/./a.ts", "real/sub/a.ts/../a.ts", "real/pipe", "link/pipe", "real/sub/a.ts/x",
          "link/sub"}) {
        const fs::path path = root / relative;
        // With the error code `canonical` reports failure without throwing, as for `dangling` or
        // `none/..`, and the memo must then give no value.
        std::error_code error;
        const fs::path expected = fs::canonical(path, error);
        struct stat info {};
        // `stat` follows links, so `alias.ts` is a file, `link` a directory and `dangling`
        // missing.
        const EntryKind kind = ::stat(path.c_str(), &info) != 0 ? EntryKind::missing
                               : S_ISREG(info.st_mode)          ? EntryKind::file
                               : S_ISDIR(info.st_mode)          ? EntryKind::directory
                                                                : EntryKind::other;
        // Twice: the second answer comes from the memo.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(probes.canonical(path), error ? std::nullopt : std::optional<fs::path>(expected)) << relative;
            EXPECT_EQ(probes.kind(path), kind) << relative;
        }
    }
    EXPECT_EQ(probes.canonical("/"), fs::path("/"));
}

TEST(PathProbes, ConcurrentCallersAgree) {
    testing::TempDir dir;
    const fs::path root = fs::canonical(dir.path());
    for (int i = 0; i < 50; i += 2) dir.write("f" + std::to_string(i) + ".ts", "");
    PathProbes probes;
    // The outer vector has its eight elements before a thread starts and is not resized, and each
    // thread appends only to `seen[t]`, so the recording needs no lock.
    std::vector<std::vector<EntryKind>> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        // `t` is captured by value because the loop changes it while threads run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                const fs::path path = root / ("f" + std::to_string(i) + ".ts");
                seen[t].push_back(probes.kind(path));
                EXPECT_EQ(probes.canonical(path).has_value(), i % 2 == 0);
            }
        });
    }
    // Joining comes first, since `seen` is read below without a lock.
    for (std::thread& thread : threads) thread.join();
    // Only the even numbers were written, so `f0.ts` is a file and `f1.ts` missing. The first
    // thread is checked against that and the others against the first.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(seen[0][i], i % 2 == 0 ? EntryKind::file : EntryKind::missing) << i;
        for (const auto& kinds : seen) EXPECT_EQ(kinds[i], seen[0][i]) << i;
    }
}

}  // namespace
}  // namespace corv::analyzer
