/*
 * Holds one growable block with a nominal size and a count of composed bytes; Take sets it up,
 * Append writes behind that count, and GiveBack returns it to the untaken state.
 */
#include "sendclient/compose_buffer.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace tovik {

bool ComposeBuffer::Take(std::size_t size) {
  GiveBack();
  try {
    block_.assign(size, '\0');
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  size_ = size;
  return size != 0;
}

void ComposeBuffer::GiveBack() {
  // Swapping with a temporary lets go of the allocation, which clear() could keep.
  std::string().swap(block_);
  size_ = 0;
  length_ = 0;
}

void ComposeBuffer::Append(std::string_view bytes) {
  // Only the block grows; size_ keeps the nominal size.
  if (length_ + bytes.size() > block_.size()) block_.resize(length_ + bytes.size());
  std::memcpy(block_.data() + length_, bytes.data(), bytes.size());
  length_ += bytes.size();
}

}  // namespace tovik
