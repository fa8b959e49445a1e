#include "support/replaced_file.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace corv::fs_utils {

namespace {

// The number the held file gets in the child.
constexpr int kChildDescriptor = 3;
// Below this size freeing a file costs less than starting a child.
constexpr off_t kHandedOverBytes = off_t{1} << 20;

// Hands the last reference to `file`, a file left without a name, to a child
// that lets go of it when it exits, and reaps the child: the file's storage is
// then freed in the child's exit, which nobody waits for, rather than in this
// process, whose own exit would wait for it. The child waits for the end of
// its input before it exits, and that comes only once this process has closed
// its own references, so the child's is the last. The child holds no other
// descriptor of ours (no lock, pipe or terminal) while the disk frees the
// file. Without a child, `file` is left as it is.
void free_in_child(platform::UniqueFd& file) {
    platform::UniqueFd held(::fcntl(file.get(), F_DUPFD_CLOEXEC, kChildDescriptor + 1));
    int input[2] = {-1, -1};
    if (!held.valid() || ::pipe2(input, O_CLOEXEC) != 0) return;
    platform::UniqueFd input_end(input[0]);
    platform::UniqueFd end_of_input(input[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input_end.get(), STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, held.get(), kChildDescriptor);
    posix_spawn_file_actions_addclosefrom_np(&actions, kChildDescriptor + 1);
    char name[] = "cat";
    char* const argv[] = {name, nullptr};
    char* const envp[] = {nullptr};
    pid_t pid = 0;
    const int status = ::posix_spawn(&pid, "/bin/cat", &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0) return;
    held.reset();
    file.reset();
    end_of_input.reset();
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

ReplacedFile ReplacedFile::hold(const std::string& path) {
    // A path reference opens nothing: no read permission is needed, and a
    // special file at the name is never opened.
    platform::UniqueFd fd(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return ReplacedFile({});
    return ReplacedFile(std::move(fd));
}

void ReplacedFile::release() && {
    struct stat info {};
    if (!fd_.valid() || ::fstat(fd_.get(), &info) != 0) return;
    if (info.st_nlink > 0) return;
    // On a thread of its own: the work that follows need not wait for the
    // child to start. Should the process end first, its exit frees the file.
    const bool hand_over = info.st_size >= kHandedOverBytes;
    try {
        std::thread([file = std::move(fd_), hand_over]() mutable {
            if (hand_over) free_in_child(file);
        }).detach();
    } catch (const std::system_error&) {
        // The file was let go of with the thread that never started.
    }
}

}  // namespace corv::fs_utils
