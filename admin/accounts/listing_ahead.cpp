/*
 * Starts the listing through std::async and falls back to listing inside Take when no thread could
 * be started.
 */
#include "admin/accounts/listing_ahead.h"

#include <system_error>

#include "platform/worker_thread.h"

namespace tovik {

ListingAhead::ListingAhead(std::string dir, bool (*keep)(std::string_view name))
    : dir_(std::move(dir)), keep_(keep) {
  try {
    // Captures copies, so the worker reads no member of this object.
    listing_ = std::async(std::launch::async, [dir = dir_, keep] {
      platform::RunWorkerThreadStart();
      return DirectoryIndex(dir, keep);
    });
  } catch (const std::system_error&) {
    // No thread to be had: listed when taken.
  }
}

DirectoryIndex ListingAhead::Take() {
  return listing_.valid() ? listing_.get() : DirectoryIndex(dir_, keep_);
}

}  // namespace tovik
