// Opening files folder by folder answers only what it can vouch for: a file
// opened, a name its folder does not hold, or nothing, which leaves links,
// folders outside the root and odd names to the caller's whole-path way.
#include "support/folder_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;
using corv::testing::TempDir;

enum class Answer { opened, not_found, caller };

Answer answer_of(const std::optional<Result<platform::UniqueFd>>& file) {
    if (!file) return Answer::caller;
    if (!*file) return file->error().kind == ErrorKind::NotFound ? Answer::not_found : Answer::caller;
    return Answer::opened;
}

struct Fixture {
    TempDir outside;
    TempDir dir;
    fs::path root;
    Fixture() {
        outside.write("far/away.ts", "away");
        dir.write("root/src/a.ts", "a");
        dir.write("root/lib/b.ts", "b");
        root = fs::canonical(dir.path()) / "root";
        fs::create_directory_symlink("src", root / "relative_in");
        fs::create_directory_symlink(root / "lib", root / "absolute_in");
        fs::create_directory_symlink(fs::canonical(outside.path()) / "far", root / "out");
        fs::create_symlink(root / "src/a.ts", root / "src/link.ts");
    }
};

TEST(FolderFiles, AnswersOnlyWhatTheFolderVouchesFor) {
    const Fixture fixture;
    const RootConfinement confinement(fixture.root);
    const struct {
        const char* folder;
        const char* name;
        Answer absolute;  // `open` with the folder under the root's path
        Answer beneath;   // `open_beneath` with the folder relative to it
    } cases[] = {
        {"src", "a.ts", Answer::opened, Answer::opened},
        {"src", "gone.ts", Answer::not_found, Answer::not_found},
        {"src", "link.ts", Answer::caller, Answer::caller},
        {"src", "..", Answer::caller, Answer::caller},
        {"relative_in", "a.ts", Answer::opened, Answer::opened},
        {"absolute_in", "b.ts", Answer::opened, Answer::opened},
        {"out", "away.ts", Answer::caller, Answer::caller},
        {"missing", "a.ts", Answer::caller, Answer::caller},
        {"src/a.ts", "x", Answer::caller, Answer::caller},
    };
    CanonicalFolders folders;
    FolderFiles absolute(folders);
    FolderFiles beneath(folders);
    const platform::UniqueFd base(::open(fixture.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    // Twice, so that each folder is met both freshly opened and switched back to.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            const std::string folder = (fixture.root / c.folder).native();
            EXPECT_EQ(answer_of(absolute.open(confinement, folder, c.name)), c.absolute) << c.folder << "/" << c.name;
            EXPECT_EQ(answer_of(beneath.open_beneath(confinement, fixture.root, base.get(), c.folder, c.name)),
                      c.beneath)
                << c.folder << "/" << c.name;
        }
    }
}

TEST(FolderFiles, AFolderIsConfinedToTheRootItIsAskedUnder) {
    const Fixture fixture;
    const RootConfinement whole(fixture.root);
    const RootConfinement lib(fixture.root / "lib");
    CanonicalFolders folders;
    FolderFiles files(folders);
    const std::string src = (fixture.root / "src").native();
    EXPECT_EQ(answer_of(files.open(whole, src, "a.ts")), Answer::opened);
    EXPECT_EQ(answer_of(files.open(lib, src, "a.ts")), Answer::caller);
    EXPECT_EQ(answer_of(files.open(whole, src, "a.ts")), Answer::opened);
}

}  // namespace
}  // namespace corv::analyzer
