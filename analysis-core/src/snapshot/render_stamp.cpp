/*
 * Writes and checks an extended attribute that ties a file's current state to the running program.
 * Both sides build the text through `expected_stamp`, from the build id and an `fstat` of the open
 * descriptor, so a match is one string comparison. An empty expected stamp means no stamp is
 * written and no file matches.
 */
#include "snapshot/render_stamp.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>

#include "common/hash/hex.h"
#include "platform/unique_fd.h"

namespace corv::snapshot {

namespace {

constexpr const char* kStampAttribute = "user.corvane.render-stamp";

// The GNU build id of the program itself (the first object the loader
// lists), as hex; empty when it was linked without one.
std::string program_build_id() {
    std::string id;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) -> int {
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                if (header.p_type != PT_NOTE) continue;
                const std::size_t align = header.p_align == 8 ? 8 : 4;
                // Rounds up to the alignment: with 4, a size of 5 becomes 8.
                const auto pad = [align](std::size_t size) { return (size + align - 1) / align * align; };
                const char* note = reinterpret_cast<const char*>(info->dlpi_addr + header.p_vaddr);
                const char* end = note + header.p_memsz;
                while (note + sizeof(ElfW(Nhdr)) <= end) {
                    ElfW(Nhdr) head;
                    std::memcpy(&head, note, sizeof head);
                    const char* name = note + sizeof head;
                    const char* desc = name + pad(head.n_namesz);
                    // A descriptor running past the segment ends the walk of this segment only;
                    // the next program header is still tried.
                    if (desc + head.n_descsz > end) break;
                    // The name size of 4 counts the terminating NUL of "GNU".
                    if (head.n_type == NT_GNU_BUILD_ID && head.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                        *static_cast<std::string*>(out) = hash::encode_hex(std::string_view(desc, head.n_descsz));
                        return 1;
                    }
                    note = desc + pad(head.n_descsz);
                }
            }
            return 1;  // only the program itself is asked
        },
        &id);
    return id;
}

const std::string& build_id() {
    static const std::string id = program_build_id();
    return id;
}

// The stamp the file open at `fd` would carry; empty when this build cannot
// stamp it.
std::string expected_stamp(int fd) {
    struct stat info {};
    if (build_id().empty() || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return {};
    // Nanoseconds are not zero-padded, so 12 s and 5 ns give "12.5"; the text is compared whole,
    // never read as a number.
    return "v1 " + build_id() + " " + std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec) + " " + std::to_string(info.st_ino);
}

}  // namespace

void stamp_rendered_document(const std::filesystem::path& path) {
    // O_NOFOLLOW refuses a symbolic link as the last component, and O_NONBLOCK keeps a FIFO from
    // blocking the open.
    platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return;
    const std::string stamp = expected_stamp(fd.get());
    // Setting the attribute changes the inode's ctime but not its mtime, so the stamp still
    // matches afterwards.
    if (!stamp.empty()) (void)::fsetxattr(fd.get(), kStampAttribute, stamp.data(), stamp.size(), 0);
}

bool carries_render_stamp(int fd) {
    const std::string expected = expected_stamp(fd);
    if (expected.empty()) return false;
    std::array<char, 256> found{};
    // A value longer than the buffer fails with -1, which counts as no match.
    const ssize_t size = ::fgetxattr(fd, kStampAttribute, found.data(), found.size());
    return size >= 0 && std::string_view(found.data(), static_cast<std::size_t>(size)) == expected;
}

}  // namespace corv::snapshot
