// Handing freed heap back to the system. A rescan allocates a whole new
// snapshot and frees an old one; the allocator keeps the freed pages, so
// without this a server's resident memory grows with every rescan.
#pragma once

namespace corv::lsp::process {

// Returns the allocator's free pages to the system where the C library
// can (glibc); elsewhere it does nothing.
void release_freed_memory();

}  // namespace corv::lsp::process
