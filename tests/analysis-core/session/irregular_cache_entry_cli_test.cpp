// Something other than a regular file where the cache keeps the snapshot (a
// FIFO, a directory, a link out of the cache) is never read: the query says
// so once, rescans and answers, and the save puts a regular file there
// without touching what a link pointed to.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/file_text.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

// Puts an odd entry in place of the snapshot that a real scan saved, then runs `dead` twice. The
// first run must give one notice, a full answer and a repaired entry; the second must no longer
// complain. `plant` receives the emptied snapshot path and a file outside the cache, whose text is
// compared afterwards to show whether a link was written through. Each case has its own cache,
// project and outside file, so no case sees what another left.
struct IrregularCase {
    std::string name;
    std::function<void(const fs::path& entry, const fs::path& outside)> plant;
};

TEST(IrregularCacheEntry, IsRefusedRescannedAndReplaced) {
    const std::vector<IrregularCase> cases = {
        {"fifo", [](const fs::path& entry, const fs::path&) { ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0); }},
        {"directory",
         [](const fs::path& entry, const fs::path& outside) {
             // A regular file cannot be renamed over a directory, and as this one has contents, a
             // plain rmdir fails too. The link inside leads out of the cache, so clearing the
             // directory must not follow it.
             fs::create_directories(entry / "inner");
             fs::create_symlink(outside, entry / "inner" / "link");
         }},
        {"link out of the cache",
         [](const fs::path& entry, const fs::path& outside) { fs::create_symlink(outside, entry); }},
    };
    for (const IrregularCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir cache;
        TempDir elsewhere;
        const fs::path outside = elsewhere.write("passwd", "root:x:0:0\n");
        FixtureRepo repo({{"a.ts", "export const used = 1;\nexport const unused = 2;\n"},
                          {"b.ts", "import { used } from './a';\nconsole.log(used);\n"}});
        const auto corv = [&](std::vector<std::string> args) {
            return run_cli({.args = std::move(args),
                            .env = {{"CORV_CACHE_DIR", cache.path().string()},
                                    {"GIT_CEILING_DIRECTORIES", repo.path().parent_path().string()}},
                            .cwd = repo.path().string()});
        };
        ASSERT_EQ(corv({"scan"}).status, 0);
        std::vector<fs::path> saved;
        for (const fs::directory_entry& bucket : fs::directory_iterator(cache.path() / "projects")) {
            saved.push_back(bucket.path() / "snapshot.json");
        }
        // One scanned project gives one bucket, so the entry can be found without computing its
        // name.
        ASSERT_EQ(saved.size(), 1u);
        const fs::path entry = saved.front();
        // The name must be free, as mkfifo and the other calls do not replace an existing file.
        fs::remove(entry);
        c.plant(entry, outside);

        const CliOutput dead = corv({"dead"});
        EXPECT_EQ(dead.status, 0) << dead.stderr_text;
        EXPECT_NE(dead.stdout_text.find("unused"), std::string::npos) << dead.stdout_text;
        const std::string notice = "[corv] cached snapshot " + entry.string() + " is not a regular file; rescanning\n";
        EXPECT_NE(dead.stderr_text.find(notice), std::string::npos) << dead.stderr_text;
        // The same position from the front and from the back means that the notice occurs once.
        EXPECT_EQ(dead.stderr_text.find(notice), dead.stderr_text.rfind(notice)) << dead.stderr_text;

        // symlink_status does not follow links; a link to a regular file would otherwise pass.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry)));
        EXPECT_EQ(read_text(outside), "root:x:0:0\n");
        for (const fs::directory_entry& left : fs::directory_iterator(entry.parent_path())) {
            EXPECT_EQ(left.path().filename().string().find(".in-the-way"), std::string::npos) << left.path();
        }
        const CliOutput again = corv({"dead"});
        EXPECT_EQ(again.status, 0) << again.stderr_text;
        EXPECT_EQ(again.stderr_text.find("not a regular file"), std::string::npos) << again.stderr_text;
    }
}

}  // namespace
}  // namespace corv::testing
