/*
 * Trims glibc's heaps, asking for no spare padding at the top.
 */
#include "common/memory/give_back.h"

#include <malloc.h>

namespace corv::memory {

void give_back_freed_pages() { ::malloc_trim(0); }

}  // namespace corv::memory
