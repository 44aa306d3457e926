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

// Worker threads take their blocks from the reserved range (their own heaps are then
// hardly used, and are left as they are).
void PrepareWorkerThread() { UseWorkerBlocksOnThisThread(); }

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
  if (to != static_cast<std::uintptr_t>(-1) && to > from)
    madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  std::free(probe);
  ReserveWorkerBlocks();
  platform::SetWorkerThreadStart(PrepareWorkerThread);
}

}  // namespace tovikctl
