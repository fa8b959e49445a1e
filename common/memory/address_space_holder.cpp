#include "common/memory/address_space_holder.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>

namespace corv::memory {

namespace {

constexpr std::size_t kHolderStack = 64 << 10;

// The holder's two pipe ends: it waits on `wait_end` for this process to be
// gone, and closes `ready_end` once it holds nothing else.
struct HolderEnds {
    int wait_end = -1;
    int ready_end = -1;
};

// Both run in the holder, which has none of the sanitizers' per-thread state.
__attribute__((no_sanitize("address", "undefined"))) void close_all_but(unsigned int first, unsigned int second) {
    const unsigned int low = first < second ? first : second;
    const unsigned int high = first < second ? second : first;
    if (low > 0) syscall(SYS_close_range, 0U, low - 1, 0U);
    if (high > low + 1) syscall(SYS_close_range, low + 1, high - 1, 0U);
    syscall(SYS_close_range, high + 1, UINT_MAX, 0U);
}

// The holder's whole life, on its own stack in the shared address space:
// raw system calls only, since it shares this process's thread data too.
__attribute__((no_sanitize("address", "undefined"))) int hold(void* argument) {
    const HolderEnds ends = *static_cast<const HolderEnds*>(argument);
    // No pipe or file of this process stays open in the holder, so nobody
    // who waits for one of them waits for the holder.
    close_all_but(static_cast<unsigned int>(ends.wait_end), static_cast<unsigned int>(ends.ready_end));
    syscall(SYS_close, ends.ready_end);
    // The pipe reads as ended once this process, its only writer, is gone;
    // with every signal blocked nothing else ends the wait but an error,
    // which only leaves the freeing to this process's exit.
    char byte = 0;
    syscall(SYS_read, ends.wait_end, &byte, 1);
    syscall(SYS_exit, 0);
    return 0;
}

}  // namespace

void hold_address_space_past_exit() {
    int wait_pipe[2];
    int ready_pipe[2];
    if (pipe2(wait_pipe, O_CLOEXEC) != 0) return;
    if (pipe2(ready_pipe, O_CLOEXEC) != 0) {
        close(wait_pipe[0]);
        close(wait_pipe[1]);
        return;
    }
    void* stack = mmap(nullptr, kHolderStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    // Read by the holder as it starts, and so kept for as long as it lives.
    static HolderEnds ends;
    ends = {.wait_end = wait_pipe[0], .ready_end = ready_pipe[1]};
    pid_t holder = -1;
    if (stack != MAP_FAILED) {
        // The holder starts with every signal blocked: it has this process's
        // handlers, which must never run on its stack. No signal tells of its
        // end: this process is gone by then, and its new parent is told as
        // of any orphan's.
        sigset_t all;
        sigset_t kept;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &kept);
        holder = clone(hold, static_cast<char*>(stack) + kHolderStack, CLONE_VM, &ends);
        pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    }
    close(wait_pipe[0]);
    close(ready_pipe[1]);
    if (holder < 0) {
        close(wait_pipe[1]);
        if (stack != MAP_FAILED) munmap(stack, kHolderStack);
    } else {
        // Once the holder has let go of every other descriptor.
        char byte = 0;
        while (read(ready_pipe[0], &byte, 1) < 0 && errno == EINTR) {
        }
    }
    close(ready_pipe[0]);
    // The wait pipe's write end stays open until the exit closes it.
}

}  // namespace corv::memory
