// The start of libgit2 for the whole process.
#pragma once

namespace corv::snapshot {

// Initialises libgit2 for the rest of the process (once; later calls do
// nothing). Every user of libgit2 calls it first.
void ensure_libgit2_initialised();

// Whether libgit2's start asked for the system's CA bundle and was given
// none (see git_library_start.cpp); for the test that the skip is in force.
bool certificate_bundle_was_skipped();

}  // namespace corv::snapshot
