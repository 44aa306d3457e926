#include "platform/write_plan.h"

#include <sys/stat.h>

#include <atomic>
#include <mutex>

namespace platform {
namespace {

// Pages may write on worker threads: the record is shared under one lock.
std::mutex g_mutex;
std::atomic<bool> g_active{false};
std::map<std::string, PlannedEntry>& Entries() {
  static std::map<std::string, PlannedEntry> entries;
  return entries;
}

bool OnDisk(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool RegularOnDisk(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string PlanKey(std::string_view path) {
  std::string out;
  size_t i = 0;
  if (!path.empty() && path[0] == '/') out = "/";
  while (i < path.size()) {
    size_t next = path.find('/', i);
    if (next == std::string_view::npos) next = path.size();
    std::string_view part = path.substr(i, next - i);
    if (!part.empty() && part != ".") {
      if (!out.empty() && out.back() != '/') out += '/';
      out += part;
    }
    i = next + 1;
  }
  return out;
}

void BeginWritePlan() {
  std::lock_guard lock(g_mutex);
  Entries().clear();
  g_active = true;
}

std::map<std::string, PlannedEntry> EndWritePlan() {
  std::lock_guard lock(g_mutex);
  g_active = false;
  return std::move(Entries());
}

bool WritePlanActive() { return g_active.load(std::memory_order_relaxed); }

void PlanFile(const std::string& path, std::string_view bytes) {
  std::lock_guard lock(g_mutex);
  Entries()[PlanKey(path)] = {PlannedEntry::Kind::kFile, std::string(bytes)};
}

bool PlanDirectory(const std::string& path) {
  std::string key = PlanKey(path);
  std::lock_guard lock(g_mutex);
  auto& entries = Entries();
  auto it = entries.find(key);
  if (it != entries.end() ? it->second.kind != PlannedEntry::Kind::kRemoved : OnDisk(key))
    return false;
  entries[key] = {PlannedEntry::Kind::kDirectory, {}};
  return true;
}

bool PlanRemoval(const std::string& path) {
  std::string key = PlanKey(path);
  std::lock_guard lock(g_mutex);
  auto& entries = Entries();
  auto it = entries.find(key);
  bool present =
      it != entries.end() ? it->second.kind == PlannedEntry::Kind::kFile : RegularOnDisk(key);
  if (!present) return false;
  entries[key] = {PlannedEntry::Kind::kRemoved, {}};
  return true;
}

std::optional<PlannedEntry> PlannedState(const std::string& path) {
  if (!WritePlanActive()) return std::nullopt;
  std::string key = PlanKey(path);
  std::lock_guard lock(g_mutex);
  auto it = Entries().find(key);
  if (it == Entries().end()) return std::nullopt;
  return it->second;
}

}  // namespace platform
