#include "snapshot/git_library_start.h"

#include <git2.h>
#include <mbedtls/x509_crt.h>

#include <atomic>

namespace {

std::atomic<bool> bundle_skipped{false};

}  // namespace

// libgit2's start loads the system's CA bundle into the TLS library for the
// https remotes it could open: 7-14 ms of every process, almost all of it
// decoding the certificates. corv only reads repositories on disk and never
// opens a remote through libgit2, so the link redirects libgit2's call of the
// parser here (--wrap, analysis-core/CMakeLists.txt), which gives it an empty
// chain instead. A TLS connection made through libgit2 would then trust no
// certificate and fail; it could never go unchecked.
extern "C" int __wrap_mbedtls_x509_crt_parse_file(mbedtls_x509_crt* /*chain*/, const char* /*path*/) {
    bundle_skipped.store(true, std::memory_order_relaxed);
    return 0;
}

namespace corv::snapshot {

void ensure_libgit2_initialised() {
    // Done once and never shut down, so that every thread's libgit2 state is
    // freed when the thread ends and nothing is left for the leak checker.
    static const int initialised = git_libgit2_init();
    (void)initialised;
}

bool certificate_bundle_was_skipped() { return bundle_skipped.load(std::memory_order_relaxed); }

}  // namespace corv::snapshot
