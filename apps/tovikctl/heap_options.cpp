// The heap options of tovikctl, set before the first allocation of the process.
#include <mimalloc.h>

namespace {

// A run of apply spends much of its time in the page faults of the memory it fills
// once and never gives back. Large pages for the heap's segments, committed at once
// from the first segment of each thread on, take most of those faults away: apply on
// the large routing site takes 0.035 s against 0.040 s (processor time 37 ms against
// 47 ms, 260 page faults against 5,250; 40 runs on two cores).
__attribute__((constructor(101))) void SetHeapOptions() {
  mi_option_set(mi_option_large_os_pages, 1);
  mi_option_set(mi_option_eager_commit_delay, 0);
}

}  // namespace
