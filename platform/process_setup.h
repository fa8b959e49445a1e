// What every program does first, before it reads its arguments.
#pragma once

namespace corv::platform {

// Reopens any of the descriptors 0-2 that is closed on /dev/null (aborts if
// that is impossible), ignores SIGPIPE so that writing to a closed pipe is an
// error instead of death, names the calling thread "main", lets the heap
// grow in large steps and keeps to one heap per core.
void prepare_process();

}  // namespace corv::platform
