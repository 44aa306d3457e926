// Reads one whole SMTP reply: every line of a multi-line reply, however the bytes are
// split across reads, within one bounded wait and a bounded size.
#pragma once

#include <cstddef>
#include <string>

#include "platform/tcp_stream.h"

namespace tovik {

inline constexpr std::size_t kReplyReadSize = 4096;   // one receive
inline constexpr std::size_t kMaxReplyBytes = 16384;  // a longer reply is not SMTP

enum class ReplyStatus { Complete, Invalid, NoAnswer };

struct SmtpReply {
  ReplyStatus status = ReplyStatus::NoAnswer;
  int code = 0;      // of the last line, when Complete
  std::string text;  // the lines received, CR dropped, joined by LF
};

class SmtpReplyReader {
 public:
  // Receives into `landing` (at least kReplyReadSize bytes); a whole reply must come
  // within `timeout_ms`.
  SmtpReplyReader(platform::StreamConnection& stream, char* landing, int timeout_ms)
      : stream_(stream), landing_(landing), timeout_ms_(timeout_ms) {}

  SmtpReply Read();
  // Whether bytes came after the end of the last reply (a server that does not wait).
  bool HasPending() const { return !pending_.empty(); }

 private:
  platform::StreamConnection& stream_;
  char* landing_;
  int timeout_ms_;
  std::string pending_;  // bytes received after the end of the last reply
};

}  // namespace tovik
