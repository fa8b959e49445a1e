#include "platform/process_setup.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

namespace corv::platform {

namespace {

constexpr int kHeapPad = 64 << 20;
constexpr int kSmallHeapPad = 1 << 20;

void reopen_closed_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is `fd` itself, the earlier ones being open.
        int opened = ::open("/dev/null", O_RDWR);
        if (opened != fd) std::abort();
    }
}

}  // namespace

void prepare_process() {
    reopen_closed_standard_descriptors();
    signal(SIGPIPE, SIG_IGN);
    pthread_setname_np(pthread_self(), "main");
    // A scan allocates on every core at once, and glibc grows a thread's heap
    // a page at a time, every step an mprotect that holds the address-space
    // lock against all the other threads' page faults. A pad as large as a
    // thread heap (64 MiB) makes each heap accessible whole when it is made,
    // so it never grows in steps; untouched pages still cost no memory.
    mallopt(M_TOP_PAD, kHeapPad);
    // One heap per core: the pool's workers each keep one of their own, and
    // the many short threads of a run's later steps share them instead of
    // each making a new heap, so that what one step frees the next one reuses.
    if (const unsigned cores = std::thread::hardware_concurrency(); cores != 0) {
        mallopt(M_ARENA_MAX, static_cast<int>(cores));
    }
}

SmallHeapPads::SmallHeapPads() { mallopt(M_TOP_PAD, kSmallHeapPad); }

SmallHeapPads::~SmallHeapPads() { mallopt(M_TOP_PAD, kHeapPad); }

}  // namespace corv::platform
