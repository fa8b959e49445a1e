#include "common/memory/exit_teardown.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstddef>

namespace corv::memory {

namespace {

constexpr std::size_t kChildStackSize = std::size_t{64} << 10;

// The read end of the pipe whose write end only this process holds: it
// reads end of file once the last thread of the process has let go of its
// descriptors, which a thread does after it has let go of the memory.
int program_end = -1;

// Runs in the program's own memory while the program still runs, so it
// calls the kernel directly and touches nothing the program uses.
__attribute__((no_sanitize("address", "undefined"))) int hold_address_space(void*) {
    if (program_end > 0) ::syscall(SYS_close_range, 0U, static_cast<unsigned>(program_end - 1), 0U);
    ::syscall(SYS_close_range, static_cast<unsigned>(program_end + 1), UINT_MAX, 0U);
    char byte = 0;
    while (::syscall(SYS_read, program_end, &byte, 1UL) > 0) {
    }
    return 0;
}

}  // namespace

void hand_exit_teardown_to_child() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    void* stack = ::mmap(nullptr, kChildStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                         -1, 0);
    if (stack == MAP_FAILED) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    program_end = ends[0];
    // The child starts with every signal blocked, so that no handler of the
    // program runs in it; a kill still ends it.
    sigset_t all;
    sigset_t kept;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &kept);
    const int child = ::clone(hold_address_space, static_cast<char*>(stack) + kChildStackSize, CLONE_VM | SIGCHLD,
                              nullptr);
    ::pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    ::close(ends[0]);
    // The write end stays open until the process ends; the stack goes with
    // the address space.
    if (child < 0) {
        ::close(ends[1]);
        ::munmap(stack, kChildStackSize);
    }
}

}  // namespace corv::memory
