// A page's file read on a worker thread from the moment the page is handed its
// directory, so that the reading overlaps the start of the sheet and the set-up of the
// pages before it. The early result is taken only when the file is still the one that
// was read; otherwise the page reads it again itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/file_system.h"
#include "platform/worker_thread.h"

namespace tovik {

// The entry a file name finds in a directory (without regard to case) and its state.
struct FileIdentity {
  std::string path;
  bool present = false;
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0, mtime_ns = 0, ctime_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentifyConfigFile(const std::string& config_dir, std::string_view name,
                                platform::FileSystem& fs = platform::RealDisk());

template <class Result>
class ReadAhead {
 public:
  using Reader = std::function<Result()>;

  ReadAhead() = default;
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  ~ReadAhead() { Drop(); }

  // Starts `read` of `name` in `config_dir`; nothing is started when no thread can be.
  // `fs` is where the file is looked at; `read` reads through the same.
  void Start(const std::string& config_dir, std::string_view name, Reader read,
             platform::FileSystem& fs = platform::RealDisk()) {
    Drop();
    dir_ = config_dir;
    name_ = name;
    fs_ = &fs;
    try {
      early_ = std::async(std::launch::async, [dir = dir_, name = name_, read = std::move(read),
                                               fs = fs_] {
        platform::RunWorkerThreadStart();
        Early e;
        e.before = IdentifyConfigFile(dir, name, *fs);
        e.result = read();
        return e;
      });
    } catch (const std::system_error&) {
    }
  }

  // The early result while the file is unchanged since it was read, else `read()`.
  // While the early reading is still under way, `waiting` (when given) is called every
  // few milliseconds: the event thread lets its events through meanwhile.
  Result Take(const Reader& read, const std::function<void()>& waiting = {}) {
    if (early_.valid()) {
      if (waiting)
        while (early_.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
          waiting();
      Early e = early_.get();
      FileIdentity now = IdentifyConfigFile(dir_, name_, *fs_);
      if (e.before == now) {
        taken_ = std::move(now);
        return std::move(e.result);
      }
    }
    taken_ = IdentifyConfigFile(dir_, name_, *fs_);
    return read();
  }
  // After Take(): the file as it was just before the result was read.
  const FileIdentity& taken() const { return taken_; }

 private:
  struct Early {
    FileIdentity before;
    Result result;
  };
  void Drop() {
    if (early_.valid()) early_.wait();
    early_ = {};
  }

  std::string dir_, name_;
  platform::FileSystem* fs_ = &platform::RealDisk();
  std::future<Early> early_;
  FileIdentity taken_;
};

}  // namespace tovik
