#include "apps/tovikctl/worker_blocks.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace tovikctl {
namespace {

constexpr std::size_t kRange = std::size_t{16} << 30;   // address space; pages come as used
constexpr std::size_t kPiece = std::size_t{256} << 10;  // what a thread takes at a time
constexpr std::size_t kAlign = 16;                      // as the heap aligns its blocks

char* g_range = nullptr;
std::atomic<std::size_t> g_taken{0};

thread_local bool t_use = false;
thread_local char* t_next = nullptr;
thread_local char* t_end = nullptr;

bool InRange(const void* p) {
  auto at = reinterpret_cast<std::uintptr_t>(p), begin = reinterpret_cast<std::uintptr_t>(g_range);
  return at - begin < kRange;  // below the range wraps around to a large difference
}

void* TakeBlock(std::size_t size) {
  if (size > kRange) return nullptr;  // more than the range could ever hold: the heap says no
  size = (std::max<std::size_t>(size, 1) + kAlign - 1) & ~(kAlign - 1);
  if (static_cast<std::size_t>(t_end - t_next) < size) {
    std::size_t piece = std::max(kPiece, (size + kPiece - 1) & ~(kPiece - 1));
    std::size_t at = g_taken.fetch_add(piece);
    if (at + piece > kRange) return nullptr;  // used up: the heap serves from now on
    t_next = g_range + at;
    t_end = t_next + piece;
  }
  void* block = t_next;
  t_next += size;
  return block;
}

void* Allocate(std::size_t size) {
  if (t_use && g_range) {
    if (void* block = TakeBlock(size)) return block;
  }
  for (;;) {
    if (void* block = std::malloc(size ? size : 1)) return block;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void Release(void* block) noexcept {
  if (!block || (g_range && InRange(block))) return;
  std::free(block);
}

}  // namespace

void ReserveWorkerBlocks() {
  if (g_range) return;
  void* range = mmap(nullptr, kRange, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) return;
  madvise(range, kRange, MADV_HUGEPAGE);
  g_range = static_cast<char*>(range);
}

void UseWorkerBlocksOnThisThread() { t_use = true; }

}  // namespace tovikctl

// The program's own blocks (aligned ones keep the library's own functions, which never
// hand out blocks of the range).
void* operator new(std::size_t size) { return tovikctl::Allocate(size); }
void* operator new[](std::size_t size) { return tovikctl::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return tovikctl::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return tovikctl::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept { tovikctl::Release(block); }
void operator delete[](void* block) noexcept { tovikctl::Release(block); }
void operator delete(void* block, std::size_t) noexcept { tovikctl::Release(block); }
void operator delete[](void* block, std::size_t) noexcept { tovikctl::Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { tovikctl::Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { tovikctl::Release(block); }
