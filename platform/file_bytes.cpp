#include "platform/file_bytes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

#include "platform/files.h"

namespace platform {
namespace {

// Smaller files are copied: a mapping costs more than the copy.
constexpr off_t kMapFrom = 256 * 1024;

// The mappings in use, for the bus-error handler: it may only read these atomics.
constexpr int kSlots = 64;
struct Slot {
  std::atomic<std::uintptr_t> begin{0};  // 0: free
  std::atomic<std::size_t> size{0};
  std::atomic<bool> torn{false};
};
Slot g_slots[kSlots];
std::mutex g_slots_lock;  // taking and giving back slots (not used by the handler)
struct sigaction g_previous;
std::uintptr_t g_page_size = 4096;

void OnBusError(int sig, siginfo_t* info, void* context) {
  auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Slot& s : g_slots) {
    std::uintptr_t begin = s.begin.load(std::memory_order_acquire);
    std::size_t size = s.size.load(std::memory_order_acquire);
    if (begin == 0 || at < begin || at >= begin + size) continue;
    // The file is shorter now: zero pages from the faulting page to the end of the
    // mapping, so the reading goes on and the reader sees that it must read again.
    std::uintptr_t from = at & ~(g_page_size - 1);
    void* got = ::mmap(reinterpret_cast<void*>(from), begin + size - from, PROT_READ,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (got == MAP_FAILED) break;
    s.torn.store(true, std::memory_order_release);
    return;
  }
  // Not ours: what would have happened without this handler.
  if (g_previous.sa_flags & SA_SIGINFO) {
    if (g_previous.sa_sigaction) return g_previous.sa_sigaction(sig, info, context);
  } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    return g_previous.sa_handler(sig);
  }
  ::signal(sig, SIG_DFL);  // the fault happens again on return and ends the program
}

void InstallHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_page_size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction sa = {};
    sa.sa_sigaction = OnBusError;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGBUS, &sa, &g_previous);
  });
}

int TakeSlot(const void* begin, std::size_t size) {
  std::lock_guard<std::mutex> hold(g_slots_lock);
  for (int i = 0; i < kSlots; ++i) {
    if (g_slots[i].begin.load(std::memory_order_relaxed) != 0) continue;
    g_slots[i].torn.store(false, std::memory_order_relaxed);
    g_slots[i].size.store(size, std::memory_order_release);
    g_slots[i].begin.store(reinterpret_cast<std::uintptr_t>(begin), std::memory_order_release);
    return i;
  }
  return -1;
}

}  // namespace

FileBytes::FileBytes(FileBytes&& other) noexcept
    : copy_(std::move(other.copy_)), slot_(other.slot_) {
  other.slot_ = -1;
}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    Release();
    copy_ = std::move(other.copy_);
    slot_ = other.slot_;
    other.slot_ = -1;
  }
  return *this;
}

FileBytes::~FileBytes() { Release(); }

void FileBytes::Release() {
  if (slot_ < 0) return;
  Slot& s = g_slots[slot_];
  void* begin = reinterpret_cast<void*>(s.begin.load(std::memory_order_relaxed));
  std::size_t size = s.size.load(std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> hold(g_slots_lock);
    s.begin.store(0, std::memory_order_release);
  }
  ::munmap(begin, size);
  slot_ = -1;
}

std::string_view FileBytes::view() const {
  if (slot_ < 0) return copy_;
  const Slot& s = g_slots[slot_];
  return {reinterpret_cast<const char*>(s.begin.load(std::memory_order_relaxed)),
          s.size.load(std::memory_order_relaxed)};
}

bool FileBytes::torn() const {
  return slot_ >= 0 && g_slots[slot_].torn.load(std::memory_order_acquire);
}

std::optional<FileBytes> FileBytes::Read(const std::string& path, bool map, bool as_needed) {
  if (map) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < kMapFrom) {
      ::close(fd);
    } else {
      InstallHandler();
      auto size = static_cast<std::size_t>(st.st_size);
      void* at =
          ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | (as_needed ? 0 : MAP_POPULATE), fd, 0);
      ::close(fd);
      if (at != MAP_FAILED) {
        FileBytes bytes;
        bytes.slot_ = TakeSlot(at, size);
        if (bytes.slot_ >= 0) return bytes;
        ::munmap(at, size);
      }
    }
  }
  auto copy = ReadWholeFile(path);
  if (!copy) return std::nullopt;
  return FileBytes(std::move(*copy));
}

}  // namespace platform
