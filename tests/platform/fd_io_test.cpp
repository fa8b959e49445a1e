// Whole-file reads: every byte comes back whatever the size or the kind of
// descriptor, and an offset already moved is respected.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/fd_io.h"
#include "platform/unique_fd.h"
#include "tests/support/temp_dir.h"

namespace corv::platform {
namespace {

std::string patterned(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

TEST(FdIo, ReadFileReturnsEveryByte) {
    corv::testing::TempDir dir;
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{3 * 65536 + 17}}) {
        const std::string text = patterned(size);
        auto path = dir.write("f" + std::to_string(size), text);
        Result<std::string> read = read_file(path);
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(*read, text) << size;
    }
}

TEST(FdIo, ReadAllStartsAtTheCurrentOffset) {
    corv::testing::TempDir dir;
    auto path = dir.write("f", "header:body");
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.valid());
    ASSERT_EQ(::lseek(fd.get(), 7, SEEK_SET), 7);
    Result<std::string> read = read_all(fd.get());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, "body");
}

// A size the caller stat'ed sizes the buffer; the file is still read to
// its end when it holds more by then, and a reused buffer keeps nothing of
// its last file.
TEST(FdIo, ReadAllIntoReadsToTheEndWhateverTheKnownSize) {
    corv::testing::TempDir dir;
    const std::string text = patterned(3 * 65536 + 5);
    auto path = dir.write("f", text);
    std::string buffer = patterned(4 * 65536);
    for (std::size_t known : {std::size_t{0}, std::size_t{1}, text.size(), text.size() * 2}) {
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(fd.valid());
        ASSERT_TRUE(read_all_into(fd.get(), buffer, known).ok()) << known;
        EXPECT_EQ(buffer, text) << known;
    }
}

// A pipe has no size to go by: the buffer grows until the writer closes it.
TEST(FdIo, ReadAllDrainsAPipe) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    UniqueFd reader(fds[0]);
    const std::string text = patterned(5 * 65536 + 3);
    std::thread writer([&] {
        EXPECT_TRUE(write_all(fds[1], text).ok());
        ::close(fds[1]);
    });
    Result<std::string> read = read_all(reader.get());
    writer.join();
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, text);
}

TEST(FdIo, MissingFileIsNotFound) {
    corv::testing::TempDir dir;
    Result<std::string> read = read_file(dir.path() / "missing");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().kind, ErrorKind::NotFound);
}

// A FIFO with no writer, a socket or a device would block or never end:
// they are refused at once, unread; a directory keeps its own error.
TEST(FdIo, ReadFileRefusesWhatIsNotARegularFile) {
    corv::testing::TempDir dir;
    const auto fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& path : {fifo, std::filesystem::path("/dev/zero")}) {
        Result<std::string> read = read_file(path);
        ASSERT_FALSE(read.ok()) << path;
        EXPECT_EQ(read.error().kind, ErrorKind::InvalidInput) << path;
    }
    Result<std::string> read = read_file(dir.path());
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().kind, ErrorKind::IsADirectory);
}

}  // namespace
}  // namespace corv::platform
