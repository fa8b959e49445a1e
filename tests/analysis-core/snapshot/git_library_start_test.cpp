// libgit2 starts without reading the system's CA bundle: the program's own
// definition of the certificate parser is the one libgit2 reaches.
#include <gtest/gtest.h>

#include <filesystem>

#include "snapshot/git_library_start.h"

namespace corv::snapshot {
namespace {

TEST(LibGit2Start, LeavesTheSystemCertificateBundleUnread) {
    // libgit2 asks for the bundle at its start only where the system has one.
    if (!std::filesystem::is_regular_file("/etc/ssl/certs/ca-certificates.crt")) GTEST_SKIP() << "no CA bundle";
    ensure_libgit2_initialised();
    EXPECT_TRUE(certificate_bundle_was_skipped());
}

}  // namespace
}  // namespace corv::snapshot
