// The one block of a send: the landing place of every server reply, the place where
// the header block and the text are composed, and the accumulator of encoded
// attachment text. Its nominal size is the build's; a header block or prepared text
// that outgrows it makes the block larger instead of writing past its end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovik {

class ComposeBuffer {
 public:
  // Takes a zeroed block of `size` bytes; false when the memory is not there.
  bool Take(std::size_t size);
  void GiveBack();
  bool taken() const { return size_ != 0; }

  std::size_t size() const { return size_; }
  char* data() { return block_.data(); }

  // The composed text from the block's start.
  std::string_view text() const { return {block_.data(), length_}; }
  std::size_t length() const { return length_; }
  void Clear() { length_ = 0; }
  void Append(std::string_view bytes);

 private:
  std::string block_;
  std::size_t size_ = 0;
  std::size_t length_ = 0;
};

}  // namespace tovik
