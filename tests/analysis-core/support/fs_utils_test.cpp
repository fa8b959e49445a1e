// The cache's file-system blocks: base directory resolution, private
// directories, confined reads and atomic writes with their failure cleanup.
#include "support/fs_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/file_text.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::fs_utils {
namespace {

using corv::testing::read_text;

namespace fs = std::filesystem;
using corv::testing::TempDir;

using corv::testing::ScopedEnv;

// lstat describes a link itself, not what it points to. The mask 07777 drops the file type and
// keeps the permission bits along with setuid, setgid and sticky, so a stray special bit would
// fail the comparison.
unsigned mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Lists names in `dir` itself and does not go into folders below, so a test has to pass the very
// folder in which the write took place. Callers use an empty answer as proof that a write cleaned
// up after itself.
std::vector<std::string> temp_files_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("corvane_tmp", 0) == 0) names.push_back(name);
    }
    return names;
}

// Points the cache at a folder inside the test's own temporary directory, so that neither the
// cache nor its path in messages depends on the user's environment. DiskFullErrorsGetTheCacheHint
// counts on this path.
class FsUtils : public ::testing::Test {
protected:
    FsUtils() { env_.set("CORV_CACHE_DIR", (dir_.path() / "cache").string()); }
    TempDir dir_;
    ScopedEnv env_;
};

TEST_F(FsUtils, CacheBaseDirResolution) {
    struct Case {
        const char* name;
        std::optional<std::string> corv_cache_dir;
        std::optional<std::string> xdg_cache_home;
        std::optional<std::string> home;
        std::string expected;
    };
    // The order of choice is CORV_CACHE_DIR, then XDG_CACHE_HOME, then HOME with .cache. The
    // override is used as it stands, while the other two get "corvane" appended. A value that is
    // blank, not UTF-8 or, for XDG, relative falls through to the next.
    const Case cases[] = {
        {"override trimmed", " \t/data/cache dir \n", "/xdg", "/home/u", "/data/cache dir"},
        {"relative override anchored at the start directory", "relative/cache", std::nullopt, "/home/u",
         (fs::current_path() / "relative/cache").string()},
        {"blank override ignored", "   ", "/xdg", "/home/u", "/xdg/corvane"},
        {"invalid utf-8 override ignored", "/bad\xff", std::nullopt, "/home/u", "/home/u/.cache/corvane"},
        {"empty override ignored", "", std::nullopt, "/home/u", "/home/u/.cache/corvane"},
        {"xdg cache home", std::nullopt, "/xdg", "/home/u", "/xdg/corvane"},
        {"relative xdg ignored", std::nullopt, "rel", "/home/u", "/home/u/.cache/corvane"},
        {"home", std::nullopt, std::nullopt, "/home/u", "/home/u/.cache/corvane"},
    };
    for (const auto& c : cases) {
        // Each row gets its own environment. An unset value has to clear the override made by the
        // fixture, or the xdg and home rows would answer with the fixture's cache folder.
        ScopedEnv env;
        env.set("CORV_CACHE_DIR", c.corv_cache_dir);
        env.set("XDG_CACHE_HOME", c.xdg_cache_home);
        env.set("HOME", c.home);
        EXPECT_EQ(cache_base_dir().string(), c.expected) << c.name;
    }
}

TEST_F(FsUtils, CreatePrivateDirsMakesOwnerOnlyDirectories) {
    const fs::path base = dir_.path() / "cache";
    const fs::path deep = base / "projects" / "abc";
    ASSERT_TRUE(create_private_dirs(deep).ok());
    // None of these levels existed before the call, and each one must be closed to others, not
    // just the innermost: 0700 lets nobody but the owner list or enter it.
    EXPECT_EQ(mode_of(base), 0700u);
    EXPECT_EQ(mode_of(base / "projects"), 0700u);
    EXPECT_EQ(mode_of(deep), 0700u);
    EXPECT_TRUE(create_private_dirs(deep.string() + "/").ok()) << "existing directories are fine";

    // A plain file stands where a folder is needed. The call must report that and not count the
    // existing name as a finished level.
    dir_.write("file", "x");
    const auto blocked = create_private_dirs(dir_.path() / "file" / "sub");
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error().kind, ErrorKind::NotADirectory);
}

TEST_F(FsUtils, WriteCreatesOwnerOnlyFile) {
    const fs::path target = dir_.path() / "snapshot.json";
    // The length 12 is given because the text holds a zero byte: 7 characters of JSON, the zero
    // and 4 of "tail". Built from the literal alone, the string would stop at 7, and a cut at the
    // zero would go unseen.
    ASSERT_TRUE(write_file_atomic(target, std::string("{\"a\":1}\0tail", 12)).ok());
    EXPECT_EQ(read_text(target), std::string("{\"a\":1}\0tail", 12));
    EXPECT_EQ(mode_of(target), 0600u);
    EXPECT_TRUE(temp_files_in(dir_.path()).empty());
}

TEST_F(FsUtils, WriteReplacesContentAndMode) {
    const fs::path target = dir_.write("data.json", "old content that is longer");
    // Gives the old file wider permissions first, so the 0600 expected below shows that the mode
    // belongs to the new write and is not taken over from the file replaced.
    fs::permissions(target, fs::perms(0644));
    ASSERT_TRUE(write_file_atomic(target, "new").ok());
    EXPECT_EQ(read_text(target), "new");
    EXPECT_EQ(mode_of(target), 0600u);
    // Empty content is a valid write: the target becomes an empty file, and is neither left alone
    // nor removed.
    ASSERT_TRUE(write_file_atomic(target, "").ok());
    EXPECT_EQ(read_text(target), "");
    // A mode asked for replaces the owner-only one, whatever the old file had.
    ASSERT_TRUE(write_file_atomic(target, "#!/bin/bash\n", 0755).ok());
    EXPECT_EQ(mode_of(target), 0755u);
    // Without the flush the replacement is the same for readers.
    ASSERT_TRUE(write_file_atomic(target, "cached", 0644, Flush::in_cache).ok());
    EXPECT_EQ(read_text(target), "cached");
    EXPECT_EQ(mode_of(target), 0644u);
    EXPECT_TRUE(temp_files_in(dir_.path()).empty());
}

// A document handed over in pieces lands whole, past the size at which
// write-back is started early; a producer failing after some pieces were
// written leaves the old file and no temporary one.
TEST_F(FsUtils, PiecesLandWholeOrNotAtAll) {
    const fs::path target = dir_.write("doc.json", "old");
    // Five pieces of 3 MiB and the 3 bytes of "end" make 15 MiB and 3 bytes. The ending "xend"
    // checks the seam between the last large piece and the small one.
    const std::string piece(std::size_t{3} << 20, 'x');
    ASSERT_TRUE(write_file_atomic_pieces(target, [&](const PieceSink& sink) -> corv::Result<void> {
                    for (int i = 0; i < 5; ++i) {
                        // A producer must hand a failed sink straight back. Carrying on would send
                        // later pieces after one that was not written.
                        if (auto sent = sink(piece); !sent) return sent;
                    }
                    return sink("end");
                }).ok());
    const std::string written = read_text(target);
    EXPECT_EQ(written.size(), 5 * piece.size() + 3);
    EXPECT_TRUE(written.ends_with("xend"));
    EXPECT_EQ(mode_of(target), 0600u);

    // The producer fails after 3 MiB have been accepted, so there is real content to throw away.
    // Its own error must reach the caller unchanged, and the target must still hold the document
    // of the first write.
    const auto failed = write_file_atomic_pieces(target, [&](const PieceSink& sink) -> corv::Result<void> {
        if (auto sent = sink(piece); !sent) return sent;
        return corv::Error::custom(corv::ErrorKind::InvalidData, "cannot render");
    });
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "cannot render");
    EXPECT_EQ(read_text(target), written);
    EXPECT_TRUE(temp_files_in(dir_.path()).empty());
}

// A document made ahead of its turn waits without any name: the gate sees
// the old file and no temporary one; a refusing gate leaves them so.
TEST_F(FsUtils, GatedPiecesTakeTheirNameOnlyWhenAllowed) {
    const fs::path target = dir_.write("doc.json", "old");
    const PieceProducer produce = [](const PieceSink& sink) { return sink("new"); };
    int asked = 0;
    // The gate runs after the producer and before the target changes, so it is the last point at
    // which the write can be called off. The counter shows that it is asked exactly once.
    ASSERT_TRUE(write_file_atomic_pieces(target, produce, [&]() -> corv::Result<void> {
                    ++asked;
                    EXPECT_EQ(read_text(target), "old");
                    EXPECT_TRUE(temp_files_in(dir_.path()).empty());
                    return corv::success();
                }).ok());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(read_text(target), "new");

    const auto refused = write_file_atomic_pieces(target, [](const PieceSink& sink) { return sink("newer"); },
                                                  [] { return corv::Error::custom(corv::ErrorKind::Other, "not now"); });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "not now");
    EXPECT_EQ(read_text(target), "new");
    EXPECT_TRUE(temp_files_in(dir_.path()).empty());
}

TEST_F(FsUtils, FailedRenameLeavesNoTemporaryFile) {
    // The target is a folder with a file in it, which a rename cannot replace with a plain file.
    // The write thus fails at its last step, when the temporary content is already complete and
    // has to be cleared away.
    const fs::path target = dir_.path() / "taken";
    fs::create_directory(target);
    dir_.write("taken/inside", "kept");
    const auto result = write_file_atomic(target, "data");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ErrorKind::IsADirectory);
    EXPECT_TRUE(temp_files_in(dir_.path()).empty());
    EXPECT_EQ(read_text(target / "inside"), "kept");
}

// Thirty kill -9 cuts during saves once left 12-18 MB temporary files in
// the bucket for ever: a write clears this program's stale ones first.
TEST_F(FsUtils, WriteRemovesStaleTemporaryFilesOfKilledWrites) {
    struct Case {
        const char* name;
        bool old;
        bool removed;
    };
    // A file goes when its name is the prefix plus exactly six letters or digits and it is old as
    // well. The other rows each miss one condition: too young, five characters, an extra ending,
    // an underscore, or another name entirely.
    const Case cases[] = {
        {"corvane_tmpAb3xZ9", true, true},      // a killed write's leftover
        {"corvane_tmpQ7w2Lp", false, false},    // may belong to a running write
        {"corvane_tmpAb3xZ", true, false},      // not our name pattern
        {"corvane_tmpAb3xZ9.bak", true, false},
        {"corvane_tmpAb_xZ9", true, false},
        {"notes.txt", true, false},
    };
    // Two hours must count as stale, and a file just written must not. An age limit moved beyond
    // two hours would make the first row fail.
    const auto two_hours_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const Case& c : cases) {
        dir_.write(c.name, "leftover");
        if (c.old) fs::last_write_time(dir_.path() / c.name, two_hours_ago);
    }
    ASSERT_TRUE(write_file_atomic(dir_.path() / "snapshot.json", "data").ok());
    EXPECT_EQ(read_text(dir_.path() / "snapshot.json"), "data");
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir_.path() / c.name), !c.removed) << c.name;
}

// The write does not make the parent folder; a caller who needs it has to create it first, as
// create_private_dirs does. The failed call must leave no folder behind either.
TEST_F(FsUtils, MissingDirectoryFailsWithoutCreatingIt) {
    const auto result = write_file_atomic(dir_.path() / "missing" / "file", "data");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ErrorKind::NotFound);
    EXPECT_FALSE(fs::exists(dir_.path() / "missing"));
}

TEST_F(FsUtils, SymbolicLinkAtTargetIsReplacedNotFollowed) {
    // The link and the file it names lie in different folders, so a write through the link would
    // show up as changed text in outside/secret.txt.
    const fs::path outside = dir_.write("outside/secret.txt", "precious");
    const fs::path link = dir_.path() / "repo" / "out.json";
    fs::create_directories(link.parent_path());
    fs::create_symlink(outside, link);
    ASSERT_TRUE(write_file_atomic(link, "written").ok());
    EXPECT_EQ(read_text(outside), "precious");
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(read_text(link), "written");
}

TEST_F(FsUtils, PathsWithoutParentAreRefused) {
    // Neither path names a file inside a folder. A bare name such as "bare.txt" has an empty
    // parent as well, but it is accepted and means the current directory, as the next test shows.
    for (const char* path : {"/", ""}) {
        const auto result = write_file_atomic(path, "x");
        ASSERT_FALSE(result.ok()) << path;
        EXPECT_EQ(result.error().kind, ErrorKind::Other);
        EXPECT_EQ(result.error().message, "path has no parent for atomic write");
    }
}

TEST_F(FsUtils, BareFileNameIsWrittenInCurrentDirectory) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir_.path());
    const auto result = write_file_atomic("bare.txt", "here");
    // The current directory belongs to the whole process, so it is put back before the first
    // assertion. A failing ASSERT returns at once and would leave later tests in a temporary
    // folder.
    fs::current_path(previous);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(read_text(dir_.path() / "bare.txt"), "here");
    EXPECT_TRUE(temp_files_in(dir_.path()).empty());
}

TEST_F(FsUtils, DiskFullErrorsGetTheCacheHint) {
    const std::string hint_tail =
        ". Corvane cache may be full at " + (dir_.path() / "cache").string() +
        "; run `corv cache list` then `corv cache prune --max-size 1GB --force` or set `CORV_CACHE_DIR` to a larger "
        "volume.";
    // The system error for a full disk is known by its kind, and the hint follows the path being
    // written.
    const Error os_full = annotate_disk_full_error("/c/snap.json", Error::from_errno(ENOSPC));
    EXPECT_EQ(os_full.kind, ErrorKind::StorageFull);
    EXPECT_EQ(os_full.message, "No space left on device (os error 28) while writing /c/snap.json" + hint_tail);

    // Here the kind is Other and only the message speaks of a full disk, so the text has to be
    // recognised too. The kind stays Other: the hint adds words without reclassifying the error.
    const Error text_full = annotate_disk_full_error(
        "/c/x", Error::custom(ErrorKind::Other, "write failed: No space left on device"));
    EXPECT_EQ(text_full.kind, ErrorKind::Other);
    EXPECT_EQ(text_full.message, "write failed: No space left on device while writing /c/x" + hint_tail);

    // An error that has nothing to do with space keeps its kind and its system code, so callers
    // can still act on them.
    const Error other = annotate_disk_full_error("/c/x", Error::from_errno(EACCES));
    EXPECT_EQ(other.kind, ErrorKind::PermissionDenied);
    EXPECT_EQ(other.os_code, EACCES);
}

TEST_F(FsUtils, ReadWithinRootReturnsBytes) {
    // The six bytes include a zero and two that are not valid UTF-8, so the read must neither stop
    // at the zero nor treat the content as text.
    const std::string bytes("bin\0\xff\xfe", 6);
    const fs::path file = dir_.write("root/sub/data.bin", bytes);
    const auto content = read_file_within_root(dir_.path() / "root", file);
    ASSERT_TRUE(content.ok()) << content.error().message;
    EXPECT_EQ(*content, bytes);
}

// The copy reads as a copy: the source replaced afterwards (the only way
// files here change) leaves it as it was; a link at the target is replaced,
// not followed.
TEST_F(FsUtils, ConfinedCopyKeepsItsBytesWhenTheSourceIsReplaced) {
    const fs::path source = dir_.write("root/snapshot.json", "first");
    const fs::path root = dir_.path() / "root";
    const fs::path elsewhere = dir_.write("elsewhere.txt", "untouched");
    const fs::path target = dir_.path() / "latest.json";
    fs::create_symlink(elsewhere, target);

    ASSERT_TRUE(copy_file_within_root(root, source, target).ok());
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(target)));
    EXPECT_EQ(read_text(target), "first");
    EXPECT_EQ(read_text(elsewhere), "untouched");
    // Copying again onto what is already the same file leaves no temporary name.
    ASSERT_TRUE(copy_file_within_root(root, source, target).ok());
    EXPECT_TRUE(temp_files_in(dir_.path()).empty());
    ASSERT_TRUE(write_file_atomic(source, "second").ok());
    EXPECT_EQ(read_text(target), "first");
    EXPECT_TRUE(temp_files_in(dir_.path()).empty());

    // The source is a folder this time and lies within the allowed root, so the refusal comes from
    // its type and not from confinement. The earlier copy at the target must survive the failure.
    const auto directory = copy_file_within_root(dir_.path(), root, target);
    ASSERT_FALSE(directory.ok());
    EXPECT_EQ(directory.error().kind, ErrorKind::IsADirectory);
    EXPECT_EQ(read_text(target), "first");
}

TEST_F(FsUtils, ReadWithinRootRefusals) {
    dir_.write("root/inside.txt", "in");
    const fs::path outside = dir_.write("outside.txt", "out");
    const fs::path root = dir_.path() / "root";
    fs::create_symlink(outside, root / "link.txt");
    // The messages name resolved paths. Resolving them here as well keeps the comparison right
    // when the temporary directory is itself reached through a link.
    const std::string canonical_root = fs::canonical(root).string();
    const std::string canonical_outside = fs::canonical(outside).string();

    struct Case {
        const char* name;
        fs::path path;
        ErrorKind kind;
        std::string message;  // empty: only the kind is checked
    };
    // The ".." row is refused for its spelling, with InvalidInput, although it would also lead
    // outside. The absolute path and the link are judged by where they resolve to, so both give
    // the same message with PermissionDenied.
    const Case cases[] = {
        {"empty", "", ErrorKind::InvalidInput, "path is empty"},
        {"parent component", root / ".." / "outside.txt", ErrorKind::InvalidInput, "path contains '..' component"},
        {"absolute path outside", outside, ErrorKind::PermissionDenied,
         "path escapes allowed root: " + canonical_outside + " (root: " + canonical_root + ")"},
        {"link escaping the root", root / "link.txt", ErrorKind::PermissionDenied,
         "path escapes allowed root: " + canonical_outside + " (root: " + canonical_root + ")"},
        {"missing file", root / "absent.txt", ErrorKind::NotFound, ""},
    };
    for (const auto& c : cases) {
        const auto result = read_file_within_root(root, c.path);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error().kind, c.kind) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(result.error().message, c.message) << c.name;
        }
        // A confined copy refuses what the confined read refuses, and writes nothing.
        const fs::path target = dir_.path() / "copy.txt";
        // The target lies outside `root` and that is allowed: confinement applies to the source
        // alone.
        const auto copied = copy_file_within_root(root, c.path, target);
        ASSERT_FALSE(copied.ok()) << c.name;
        EXPECT_EQ(copied.error().kind, c.kind) << c.name;
        // symlink_status does not follow links, so even a dangling link left at the target would
        // count as something written.
        EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << c.name;
    }
}

}  // namespace
}  // namespace corv::fs_utils
