#include "apps/tovikctl/heap_setup.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

// Small blocks handed out by operator new once the run is prepared (the many short
// texts and records of a large site): taken in order from one reserved range and never
// given back one by one (the run is short and its memory goes back with the exit),
// except that the latest block handed out is taken back when it is deleted. Larger
// blocks, blocks outside the range and blocks once it is full are malloc's as usual.
namespace {

constexpr std::size_t kArenaSize = std::size_t{16} << 30;  // address space only
constexpr std::size_t kArenaLargest = 256;                 // larger blocks are reused by malloc
constexpr std::size_t kArenaAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

std::atomic<char*> arena_next{nullptr};
char* arena_begin = nullptr;
char* arena_end = nullptr;

inline std::size_t ArenaRounded(std::size_t size) {
  return (size + kArenaAlign - 1) & ~(kArenaAlign - 1);
}

inline bool InArena(void* p) {
  char* c = static_cast<char*>(p);
  return c >= arena_begin && c < arena_end;
}

void* ArenaTake(std::size_t size) {
  if (arena_begin && size <= kArenaLargest) {
    std::size_t need = ArenaRounded(size == 0 ? 1 : size);
    char* at = arena_next.load(std::memory_order_relaxed);
    while (static_cast<std::size_t>(arena_end - at) >= need) {
      if (arena_next.compare_exchange_weak(at, at + need, std::memory_order_relaxed)) return at;
    }
  }
  for (;;) {
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void ArenaGive(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!InArena(p)) {
    std::free(p);
    return;
  }
  if (size == 0) return;  // size unknown: the block stays until the exit
  char* at = static_cast<char*>(p);
  char* next = at + ArenaRounded(size);
  arena_next.compare_exchange_strong(next, at, std::memory_order_relaxed);
}

void StartArena() {
  if (arena_begin) return;
  void* range = mmap(nullptr, kArenaSize, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) return;
  madvise(range, kArenaSize, MADV_HUGEPAGE);
  arena_end = static_cast<char*>(range) + kArenaSize;
  arena_next.store(static_cast<char*>(range), std::memory_order_relaxed);
  arena_begin = static_cast<char*>(range);
}

}  // namespace

namespace tovikctl {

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
  StartArena();
}

}  // namespace tovikctl

void* operator new(std::size_t size) { return ArenaTake(size); }
void* operator new[](std::size_t size) { return ArenaTake(size); }
void operator delete(void* p) noexcept { ArenaGive(p, 0); }
void operator delete[](void* p) noexcept { ArenaGive(p, 0); }
void operator delete(void* p, std::size_t size) noexcept { ArenaGive(p, size); }
void operator delete[](void* p, std::size_t size) noexcept { ArenaGive(p, size); }
