// Memory that was freed but stays with the process. The allocator keeps a
// thread's freed blocks for that thread's later allocations, and gives pages
// back to the system only from the top of its heap: a large structure freed
// below smaller ones allocated after it (a syntax tree below the records made
// from it) stays resident for the rest of the run, one such hole per thread.
#pragma once

namespace corv::memory {

// Returns the whole free pages of every heap to the system. It walks all of
// them, so it is for the rare moment a large structure has just been freed.
void give_back_freed_pages();

}  // namespace corv::memory
