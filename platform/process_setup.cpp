#include "platform/process_setup.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace corv::platform {

namespace {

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
    mallopt(M_TOP_PAD, 64 << 20);
}

}  // namespace corv::platform
