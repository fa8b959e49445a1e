// What every program does first, before it reads its arguments.
#pragma once

namespace corv::platform {

// Reopens any of the descriptors 0-2 that is closed on /dev/null (aborts if
// that is impossible), ignores SIGPIPE so that writing to a closed pipe is an
// error instead of death, names the calling thread "main", lets the heap
// grow in large steps and keeps to one heap per core.
void prepare_process();

// While one is alive, a heap keeps only a small pad of freed memory at its
// top and gives the rest back: for a run's later steps, which allocate on
// fewer threads at once than a scan and free large working sets one after
// the other, each of which would otherwise stay resident in its heap's pad.
// The large pad of prepare_process comes back when it ends.
class SmallHeapPads {
public:
    SmallHeapPads();
    ~SmallHeapPads();
    SmallHeapPads(const SmallHeapPads&) = delete;
    SmallHeapPads& operator=(const SmallHeapPads&) = delete;
};

}  // namespace corv::platform
