/*
 * Keeps one process-wide start function in an atomic pointer, so that setting it and running it
 * may happen on different threads.
 */
#include "platform/worker_thread.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<void (*)()> g_start{nullptr};

}  // namespace

void SetWorkerThreadStart(void (*start)()) { g_start.store(start); }

void RunWorkerThreadStart() {
  if (auto start = g_start.load()) start();
}

}  // namespace platform
