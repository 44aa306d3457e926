#include "apps/tovikctl/heap_setup.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "apps/tovikctl/worker_blocks.h"
#include "platform/worker_thread.h"

namespace tovikctl {
namespace {

// The heaps of threads other than the first lie in mappings aligned to their largest
// size; large pages are asked for on the whole of the mapping of this thread's heap.
constexpr std::uintptr_t kThreadHeapSpan = 2 * 4 * 1024 * 1024 * sizeof(long);
std::uintptr_t g_main_heap_begin = 0, g_main_heap_end = 0;

void PrepareWorkerThread() {
  UseWorkerBlocksOnThisThread();
  void* probe = std::malloc(64);
  if (!probe) return;
  auto at = reinterpret_cast<std::uintptr_t>(probe);
  std::free(probe);
  if (at >= g_main_heap_begin && at < g_main_heap_end) return;  // the first thread's heap
  madvise(reinterpret_cast<void*>(at & ~(kThreadHeapSpan - 1)), kThreadHeapSpan, MADV_HUGEPAGE);
}

}  // namespace

void PrepareHeapForLargeRun() {
  constexpr int kStep = 64 << 20;  // the heap grows and is kept in steps this large
  constexpr std::uintptr_t kLargePage = 2 << 20;
  mallopt(M_MMAP_THRESHOLD, kStep);  // file buffers come from the heap, reused later
  mallopt(M_TRIM_THRESHOLD, 4 * kStep);
  mallopt(M_TOP_PAD, kStep);
  // A block larger than what the heap has left makes it grow by a step now; the rest
  // of that step (still untouched) is then marked for large pages.
  void* probe = std::malloc(1 << 20);
  if (!probe) return;
  std::uintptr_t from =
      (reinterpret_cast<std::uintptr_t>(probe) + kLargePage - 1) & ~(kLargePage - 1);
  std::uintptr_t to = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (to != static_cast<std::uintptr_t>(-1) && to > from) {
    madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    g_main_heap_begin = reinterpret_cast<std::uintptr_t>(probe) & ~(kThreadHeapSpan - 1);
    g_main_heap_end = to + kStep;  // and what it may grow into
    ReserveWorkerBlocks();
    platform::SetWorkerThreadStart(PrepareWorkerThread);
  }
  std::free(probe);
}

}  // namespace tovikctl
