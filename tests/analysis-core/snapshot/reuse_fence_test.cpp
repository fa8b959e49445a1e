// The reuse fence check against a real work tree: a saved snapshot is
// reusable exactly while no file the scan would analyse has changed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/hash/hex.h"
#include "common/hash/sha256.h"
#include "session/scan_coverage.h"
#include "snapshot/cache_layout.h"
#include "snapshot/git_facts.h"
#include "snapshot/reuse_fence.h"
#include "snapshot/snapshot_save.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::snapshot {
namespace {

namespace fs = std::filesystem;
using corv::testing::FixtureFile;
using corv::testing::FixtureRepo;
using corv::testing::ScopedEnv;
using corv::testing::TempDir;

// The defaults describe a plain repository in which nothing happens, so a row names just what
// differs from that. Designated initialisers must follow the declaration order, so the place of a
// new member here decides where rows may write it.
struct FenceCase {
    std::string name;
    bool git = true;
    std::string root = "";  // below the repository; "" for its top
    std::function<void(const FixtureRepo&)> change = nullptr;
    bool reusable = true;
    // The commit the snapshot records in place of HEAD at the save (one the
    // repository does not hold, as after a rewritten history).
    std::optional<std::string> recorded_commit = std::nullopt;
    bool git_on_path = true;
};

// docs/readme.txt is in the tree but not in the snapshots of the fence cases, and pkg has a source
// file of its own so that it can serve as a scan root below the repository.
const std::vector<FixtureFile> kFiles = {
    {"src/a.ts", "export const a = 1;\n"},
    {"src/b.ts", "export const b = 2;\n"},
    {"pkg/src/c.ts", "export const c = 3;\n"},
    {"docs/readme.txt", "notes\n"},
};

std::string head_commit(const FixtureRepo& repo) {
    std::string id = corv::testing::run_fixture_git(repo.path(), {"rev-parse", "HEAD"}).stdout_text;
    while (!id.empty() && id.back() == '\n') id.pop_back();
    return id;
}

// Holds the little that a fence is made from: the schema version, which enters the digest, and the
// paths, which are relative to the scanned root.
Snapshot snapshot_of(const std::vector<std::string>& paths) {
    Snapshot snapshot;
    snapshot.metadata.schema_version = "0.11.0";
    for (const std::string& path : paths) snapshot.files.emplace_back().path = path;
    return snapshot;
}

// This helper and those after it build a change now that a test runs later. The closure copies its
// strings, because the parameters are gone by the time it is called.
std::function<void(const FixtureRepo&)> write(std::string path, std::string text) {
    return [=](const FixtureRepo& repo) { repo.write(path, text); };
}
std::function<void(const FixtureRepo&)> remove(std::string path) {
    return [=](const FixtureRepo& repo) { fs::remove(repo.path() / path); };
}
// Moves `path` aside to `path`.real and puts a link to it in its place: the same text through a link.
std::function<void(const FixtureRepo&)> link_in_place(std::string path) {
    return [=](const FixtureRepo& repo) {
        fs::rename(repo.path() / path, repo.path() / (path + ".real"));
        // The relative target of a link is resolved from the link's own folder, so the target is
        // the last component alone. For pkg/src it is src.real; writing pkg/src.real would lead to
        // pkg/pkg/src.real.
        fs::create_symlink(fs::path(path).filename().string() + ".real", repo.path() / path);
    };
}
std::function<void(const FixtureRepo&)> git_move(std::string from, std::string to) {
    return [=](const FixtureRepo& repo) { corv::testing::run_fixture_git(repo.path(), {"mv", from, to}); };
}
std::function<void(const FixtureRepo&)> commit_after(std::function<void(const FixtureRepo&)> change) {
    return [=](const FixtureRepo& repo) {
        change(repo);
        repo.commit("next");
    };
}
// Rewrites the saved fence of the repository's top through `edit`.
std::function<void(const FixtureRepo&)> edit_fence(std::function<std::string(const std::string&)> edit) {
    return [=](const FixtureRepo& repo) {
        // An empty Snapshot has no scan id, so this is the place where snapshot_path points. That
        // is where the saved fence lies, because the cases that use this helper do not move HEAD.
        const fs::path path = reuse_fence_path(Snapshot{}, repo.path());
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The old text is in memory by now, which it must be, since trunc empties the file on
        // opening. Binary mode keeps CR LF as written.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << edit(text);
    };
}
// Line feeds become CR LF, and the header line gets blanks around it.
std::string padded_with_crlf(const std::string& text) {
    std::string result = "  ";
    for (char c : text) {
        // True just once, because result holds a line feed after the first one is copied. A header
        // H and a line F become two blanks, H, a blank, a tab, CR LF, F, CR LF.
        if (c == '\n' && result.find('\n') == std::string::npos) result += " \t";
        result += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return result;
}
// Without a line feed, find gives npos, npos + 1 wraps to 0 and the whole text comes back.
std::string without_header(const std::string& text) { return text.substr(text.find('\n') + 1); }

class ReuseFenceCheck : public ::testing::TestWithParam<FenceCase> {};

TEST_P(ReuseFenceCheck, AnswersWhetherTheSnapshotStillMatches) {
    // The order of steps matters: save first, then change the tree, then perhaps hide git, then
    // ask. The snapshot is not saved again after the change, so the check sets the fence of the
    // old tree against the new one.
    const FenceCase& test_case = GetParam();
    TempDir cache;
    const ScopedEnv env("CORV_CACHE_DIR", cache.path().string());
    FixtureRepo repo(kFiles, test_case.git ? FixtureRepo::Git::Commit : FixtureRepo::Git::None);
    const fs::path root = repo.path() / test_case.root;
    Snapshot snapshot =
        test_case.root.empty() ? snapshot_of({"src/a.ts", "src/b.ts", "pkg/src/c.ts"}) : snapshot_of({"src/c.ts"});
    if (test_case.git) {
        // As a scan records them: the fence then lies in the commit's own directory.
        const GitInfo git = collect_git_info(root);
        snapshot.metadata.git_scan_id = git.scan_id;
        snapshot.metadata.git_commit = test_case.recorded_commit.value_or(head_commit(repo));
    }
    ASSERT_TRUE(save_snapshot(snapshot, root).ok());

    if (test_case.change) test_case.change(repo);
    // Set after the change, since commits and moves run git themselves. It stays in force for the
    // status entries as well as for the check.
    const ScopedEnv path("PATH", test_case.git_on_path ? std::getenv("PATH") : "/nonexistent");
    auto answer = check_reuse_fence(snapshot, root, session::scan_coverage(snapshot, root), git_status_entries(root));
    // Even with git out of reach or the recorded commit unknown, the check has to answer yes or no
    // instead of failing.
    ASSERT_TRUE(answer.ok()) << answer.error().message;
    EXPECT_EQ(*answer, test_case.reusable);
}

// Content decides, not time stamps or history: a file rewritten with the same text keeps the
// snapshot reusable, and so does an edit that undoes a commit. A new file counts when the scan
// would analyse it, but without git a new src/z.ts goes unnoticed. A change outside the scanned
// root does not count.
const std::vector<FenceCase> kCases = {
    {.name = "clean", .reusable = true},
    {.name = "modified_snapshot_file", .change = write("src/a.ts", "export const a = 10;\n"), .reusable = false},
    {.name = "rewritten_with_same_content", .change = write("src/a.ts", "export const a = 1;\n"), .reusable = true},
    {.name = "deleted_snapshot_file", .change = remove("src/b.ts"), .reusable = false},
    {.name = "untracked_go_file", .change = write("src/main.go", "package main\n"), .reusable = false},
    {.name = "untracked_scss_file", .change = write("src/site.scss", "a {}\n"), .reusable = false},
    {.name = "untracked_makefile", .change = write("Makefile", "all:\n"), .reusable = false},
    {.name = "untracked_ts_in_new_directory", .change = write("lib/new/x.ts", "x\n"), .reusable = false},
    {.name = "untracked_irrelevant_files", .change = write("assets/logo.png", "png"), .reusable = true},
    {.name = "modified_irrelevant_file", .change = write("docs/readme.txt", "changed\n"), .reusable = true},
    {.name = "tool_state_directory", .change = write(".corvane/scan.lock", "{}"), .reusable = true},
    {.name = "subdir_root_clean", .root = "pkg", .reusable = true},
    {.name = "subdir_root_modified", .root = "pkg", .change = write("pkg/src/c.ts", "changed\n"), .reusable = false},
    {.name = "subdir_root_new_file", .root = "pkg", .change = write("pkg/src/d.ts", "new\n"), .reusable = false},
    {.name = "subdir_root_change_outside", .root = "pkg", .change = write("src/a.ts", "changed\n"), .reusable = true},
    {.name = "no_git_unchanged", .git = false, .reusable = true},
    {.name = "no_git_modified", .git = false, .change = write("src/b.ts", "changed\n"), .reusable = false},
    {.name = "no_git_new_file_plays_no_part", .git = false, .change = write("src/z.ts", "z\n"), .reusable = true},
    // A file is read through the links in its path.
    {.name = "no_git_file_became_link", .git = false, .change = link_in_place("src/a.ts"), .reusable = true},
    {.name = "no_git_folder_became_link", .git = false, .change = link_in_place("src"), .reusable = true},
    {.name = "no_git_folder_became_link_then_edit", .git = false, .change = [](const FixtureRepo& repo) {
         link_in_place("pkg/src")(repo);
         // Writes into the folder under its new name; the check has to meet the changed text
         // through the link at pkg/src.
         repo.write("pkg/src.real/c.ts", "changed\n");
     },
     .reusable = false},
    // Both sides of a rename count: the old path is gone although the new one is not analysed.
    {.name = "renamed_to_irrelevant_name", .change = git_move("src/a.ts", "src/a.txt"), .reusable = false},
    {.name = "fence_without_header", .change = edit_fence(without_header), .reusable = false},
    // After a commit the tree is clean: what the commit changed decides.
    {.name = "commit_of_unanalysed_file", .change = commit_after(write("LICENSE", "MIT\n")), .reusable = true},
    {.name = "commit_of_changed_snapshot_file", .change = commit_after(write("src/a.ts", "export const a = 9;\n")),
     .reusable = false},
    {.name = "commit_of_rename", .change = commit_after(git_move("src/a.ts", "src/a.txt")), .reusable = false},
    {.name = "commit_then_work_tree_edit_back", .change = [](const FixtureRepo& repo) {
         // The recorded commit and the new HEAD differ in src/a.ts, and the work tree differs from
         // HEAD, yet the text on disk is again the one that was saved.
         commit_after(write("src/a.ts", "export const a = 9;\n"))(repo);
         repo.write("src/a.ts", "export const a = 1;\n");
     },
     .reusable = true},
    {.name = "subdir_root_commit_outside", .root = "pkg", .change = commit_after(write("src/a.ts", "changed\n")),
     .reusable = true},
    // A recorded commit git does not know: the whole content decides.
    {.name = "unknown_commit_unchanged", .change = commit_after(write("LICENSE", "MIT\n")), .reusable = true,
     .recorded_commit = std::string(40, 'e')},
    {.name = "unknown_commit_changed", .change = commit_after(write("src/b.ts", "changed\n")), .reusable = false,
     .recorded_commit = std::string(40, 'e')},
    {.name = "commit_not_an_id", .change = commit_after(write("src/b.ts", "changed\n")), .reusable = false,
     .recorded_commit = std::string("--output=x")},
    {.name = "git_not_on_path_unchanged", .change = commit_after(write("LICENSE", "MIT\n")), .reusable = true,
     .git_on_path = false},
    {.name = "git_not_on_path_changed", .change = commit_after(write("src/a.ts", "changed\n")), .reusable = false,
     .git_on_path = false},
    {.name = "no_git_fence_with_crlf_and_padded_header", .git = false, .change = edit_fence(padded_with_crlf),
     .reusable = true},
    {.name = "no_git_fence_with_other_digest",
     .git = false,
     .change = edit_fence([](const std::string& text) { return "[REUSE_FENCE] sha256:other\n" + without_header(text); }),
     .reusable = false},
};

// The name of the row becomes the name of the test, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Storage, ReuseFenceCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FenceCase>& info) { return info.param.name; });

// Beside the snapshot.json it was saved with: the recorded scan id's
// directory, whatever HEAD is now; without one, where `snapshot_path` points.
TEST(ReuseFence, PathFollowsTheRecordedScanId) {
    TempDir cache;
    const ScopedEnv env("CORV_CACHE_DIR", cache.path().string());
    FixtureRepo repo(kFiles, FixtureRepo::Git::Commit);
    Snapshot snapshot;
    EXPECT_EQ(reuse_fence_path(snapshot, repo.path()), snapshot_path(repo.path()).parent_path() / "snapshot.reuse-fence");
    snapshot.metadata.git_scan_id = "main@0123456";
    EXPECT_EQ(reuse_fence_path(snapshot, repo.path()),
              project_cache_dir(repo.path()) / "main@0123456" / "snapshot.reuse-fence");
    // As a directory name this would lead out of the project's cache directory, so it is treated
    // like a missing id.
    snapshot.metadata.git_scan_id = "..";
    EXPECT_EQ(reuse_fence_path(snapshot, repo.path()), snapshot_path(repo.path()).parent_path() / "snapshot.reuse-fence");
}

TEST(ReuseFence, WithoutAFenceTheAnswerIsNo) {
    TempDir cache;
    const ScopedEnv env("CORV_CACHE_DIR", cache.path().string());
    FixtureRepo repo(kFiles, FixtureRepo::Git::Commit);
    const Snapshot snapshot = snapshot_of({"src/a.ts"});
    // Nothing was saved, so there is no fence file. That counts as a plain no and not as an error.
    auto answer = check_reuse_fence(snapshot, repo.path(), session::scan_coverage(snapshot, repo.path()),
                                    git_status_entries(repo.path()));
    ASSERT_TRUE(answer.ok());
    EXPECT_FALSE(*answer);
}

TEST(ReuseFence, DigestFramesEachFieldWithLittleEndianLengths) {
    // One file, missing: the stream is four framed fields.
    TempDir root;
    const Snapshot snapshot = snapshot_of({"gone.ts"});
    auto digest = compute_reuse_fence_digest(snapshot, root.path());
    ASSERT_TRUE(digest.ok());

    hash::Sha256Hasher expected;
    // Writes the length as eight bytes, lowest first, and then the text. The word algorithm has 9
    // characters, so its length is a 9 followed by seven zero bytes. The lengths keep neighbouring
    // fields apart: file and gone.ts cannot be taken for fileg and one.ts.
    auto frame = [&](std::string_view text) {
        std::string length;
        for (int i = 0; i < 8; ++i) length += static_cast<char>((text.size() >> (8 * i)) & 0xFF);
        expected.update(length);
        expected.update(text);
    };
    // Names and values alternate; a missing file ends after its state, with no size or content
    // digest.
    for (std::string_view text : {"algorithm", "sha256:corvane-reuse-fence-v1", "schema_version", "0.11.0", "file",
                                  "gone.ts", "state", "missing"}) {
        frame(text);
    }
    const hash::Sha256Digest bytes = expected.finish();
    EXPECT_EQ(*digest, "sha256:corvane-reuse-fence-v1:" + hash::encode_hex(hash::digest_bytes(bytes)));
    // The prefix with its final colon has 30 characters, and the 32 digest bytes add 64 hex
    // digits.
    EXPECT_EQ(digest->size(), 94u);
}

TEST(ReuseFence, FenceFileListsEachPathOnceInByteOrder) {
    // Scan order, a repeated path and a missing file: the digest still sees
    // every record (by path), the lines each path once.
    TempDir cache;
    TempDir root;
    root.write("b.ts", "b\n");
    root.write("a.ts", "a\n");
    const Snapshot snapshot = snapshot_of({"b.ts", "gone.ts", "a.ts", "b.ts"});
    ASSERT_TRUE(write_reuse_fence(snapshot, root.path(), cache.path()).ok());

    hash::Sha256Hasher expected;
    auto frame = [&](std::string_view text) {
        std::string length;
        for (int i = 0; i < 8; ++i) length += static_cast<char>((text.size() >> (8 * i)) & 0xFF);
        expected.update(length);
        expected.update(text);
    };
    // The record of a file that exists. After the four framed texts come two parts of fixed
    // length, 8 bytes of size and the 32 raw bytes of the content's digest, so neither gets a
    // length in front.
    auto present = [&](std::string_view path, std::string_view content) {
        frame("file");
        frame(path);
        frame("state");
        frame("present");
        std::string size(8, '\0');
        // Filling the lowest byte alone is enough for contents under 256 bytes; here both have 2.
        size[0] = static_cast<char>(content.size());
        expected.update(size);
        expected.update(hash::digest_bytes(hash::sha256(content)));
    };
    frame("algorithm");
    frame("sha256:corvane-reuse-fence-v1");
    frame("schema_version");
    frame("0.11.0");
    // The records go in sorted by path, not in the order of the snapshot, with b.ts twice because
    // it has two records.
    present("a.ts", "a\n");
    present("b.ts", "b\n");
    present("b.ts", "b\n");
    for (std::string_view text : {"file", "gone.ts", "state", "missing"}) frame(text);
    const std::string digest = "sha256:corvane-reuse-fence-v1:" + hash::encode_hex(hash::digest_bytes(expected.finish()));

    EXPECT_EQ(compute_reuse_fence_digest(snapshot, root.path()).value(), digest);
    std::ifstream in(cache.path() / "snapshot.reuse-fence", std::ios::binary);
    const std::string fence((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A present file's line carries its content digest in hex, and a tab stands before the path.
    // b.ts has one line although the digest took it twice.
    EXPECT_EQ(fence, "[REUSE_FENCE] " + digest + "\n[FILE] present:" + hash::sha256_hex("a\n") +
                         "\ta.ts\n[FILE] present:" + hash::sha256_hex("b\n") + "\tb.ts\n[FILE] missing\tgone.ts\n");
}

TEST(ReuseFence, PathWithParentComponentFailsTheWrite) {
    TempDir cache;
    TempDir root;
    // The path would name a file outside the root. The write fails as a whole instead of leaving
    // that path out.
    const auto written = write_reuse_fence(snapshot_of({"../outside.ts"}), root.path(), cache.path());
    EXPECT_FALSE(written.ok());
}

// Previous records keep their stamp for reuse only where the fence saved
// with their snapshot holds the file's digest and the file still has it.
TEST(ReuseFence, RecordsKeepTheirStampOnlyWhereTheFenceVouchesForThem) {
    TempDir cache;
    const ScopedEnv env("CORV_CACHE_DIR", cache.path().string());
    TempDir root;
    root.write("kept.ts", "export const k = 1;\n");
    root.write("edited.ts", "export const e = 1;\n");
    Snapshot snapshot = snapshot_of({"kept.ts", "edited.ts"});
    snapshot.metadata.roots = {root.path().string()};
    // Stamps the records from the files on disk, with times in whole seconds since the Unix epoch.
    // to_sys is needed because the C++ standard does not fix the epoch of the file clock.
    for (FileAnalysis& file : snapshot.files) {
        file.size = fs::file_size(root.path() / file.path);
        file.mtime = static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(
                std::chrono::file_clock::to_sys(fs::last_write_time(root.path() / file.path)).time_since_epoch())
                .count());
    }
    ASSERT_TRUE(save_snapshot(snapshot, root.path()).ok());
    // A same-size edit whose time is set back to the recorded one.
    const auto edited_time = fs::last_write_time(root.path() / "edited.ts");
    // The capital E keeps the length, so once the time is set back, size and time both match the
    // record and the content alone shows the edit.
    root.write("edited.ts", "export const E = 1;\n");
    fs::last_write_time(root.path() / "edited.ts", edited_time);

    SnapshotRecords records{snapshot.metadata, snapshot.files, nullptr};
    // A copy of the kept.ts record under a path that the fence does not list. It starts with a
    // stamp, so the 0 checked below comes from the call.
    records.files.emplace_back(snapshot.files.front()).path = "unfenced.ts";
    unstamp_records_unvouched_by_fence(records, root.path());
    // A modification time of 0 marks a record that lost its stamp; kept.ts is listed and
    // unchanged, so it keeps the real one.
    EXPECT_NE(records.files[0].mtime, 0u);
    EXPECT_EQ(records.files[1].mtime, 0u);
    EXPECT_EQ(records.files[2].mtime, 0u);

    // Without the fence nothing is vouched for.
    fs::remove(reuse_fence_path(snapshot, root.path()));
    SnapshotRecords unfenced{snapshot.metadata, snapshot.files, nullptr};
    unstamp_records_unvouched_by_fence(unfenced, root.path());
    EXPECT_EQ(unfenced.files[0].mtime, 0u);
    // The fence does not name the files of a root below the project's.
    SnapshotRecords below{snapshot.metadata, snapshot.files, nullptr};
    below.metadata.roots = {(root.path() / "sub").string()};
    unstamp_records_unvouched_by_fence(below, root.path());
    // The stamp stays although the fence is already gone, so records of such a root are left as
    // they are.
    EXPECT_NE(below.files[0].mtime, 0u);
}

}  // namespace
}  // namespace corv::snapshot
