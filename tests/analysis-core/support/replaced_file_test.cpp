// Files replaced by an atomic write are let go of: whatever stood at the name
// is never opened or followed, and no descriptor of it stays behind, also
// when one left without a name is handed to a child process to be freed.
#include "support/replaced_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>

#include "support/fs_utils.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"

namespace corv::fs_utils {
namespace {

using corv::testing::read_text;

namespace fs = std::filesystem;
using corv::testing::TempDir;

std::size_t open_descriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// The hand-over has no handle to wait on; a generous bound keeps a loaded
// machine from failing the test.
bool descriptors_settle_at(std::size_t expected) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (open_descriptors() != expected) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(ReplacedFile, NoDescriptorOutlivesTheReplacement) {
    const TempDir dir;
    const std::string large(std::size_t{4} << 20, 'x');
    const struct {
        const char* name;
        std::string old_text;
        bool second_name;
    } cases[] = {
        {"a large file with no other name, freed in the background", large, false},
        {"a large file that keeps another name", large, true},
        {"a small file with no other name", "old", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = dir.write("out.json", c.old_text);
        const fs::path other = dir.path() / "other.json";
        if (c.second_name) fs::create_hard_link(target, other);
        const std::size_t before = open_descriptors();
        ASSERT_TRUE(write_file_atomic(target, "new").ok());
        EXPECT_EQ(read_text(target), "new");
        EXPECT_TRUE(descriptors_settle_at(before));
        if (c.second_name) {
            EXPECT_EQ(read_text(other), c.old_text);
        }
        fs::remove(other);
    }
}

TEST(ReplacedFile, SpecialFilesAndLinksAtTheNameAreNotOpened) {
    const TempDir dir;
    // Opening a FIFO for reading would wait for a writer that never comes.
    const fs::path fifo = dir.path() / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(write_file_atomic(fifo, "written").ok());
    EXPECT_EQ(read_text(fifo), "written");

    const fs::path outside = dir.write("outside/secret.txt", std::string(std::size_t{2} << 20, 's'));
    const fs::path link = dir.path() / "link.json";
    fs::create_symlink(outside, link);
    const std::size_t before = open_descriptors();
    ASSERT_TRUE(write_file_atomic(link, "written").ok());
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(fs::file_size(outside), std::size_t{2} << 20);
    EXPECT_EQ(open_descriptors(), before);
}

TEST(ReplacedFile, AFailedRenameLeavesTheTargetHeldByNoOne) {
    const TempDir dir;
    const fs::path target = dir.path() / "busy";
    fs::create_directories(target / "inside");
    const std::size_t before = open_descriptors();
    EXPECT_FALSE(write_file_atomic(target, "new").ok());
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
}  // namespace corv::fs_utils
