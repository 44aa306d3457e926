// The SMTP reply reader over what a server sends, cut into receives of the sizes the
// input's first bytes give: every reply read in turn until the stream ends.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/tcp_stream.h"
#include "sendclient/smtp_reply.h"

namespace {

// A connection whose peer sends the given bytes in pieces, then closes.
class ScriptedConnection : public platform::StreamConnection {
 public:
  ScriptedConnection(std::string_view sizes, std::string_view bytes)
      : sizes_(sizes), bytes_(bytes) {}
  bool Create() override { return true; }
  bool Connect(const std::string&, std::uint16_t) override { return true; }
  bool SendAll(std::string_view) override { return true; }
  long Receive(char* buffer, std::size_t size, int) override {
    if (bytes_.empty()) return 0;
    size_t piece = size;
    if (!sizes_.empty())
      piece = 1 + static_cast<unsigned char>(sizes_[next_++ % sizes_.size()]) * 16u;
    piece = std::min({piece, size, bytes_.size()});
    std::memcpy(buffer, bytes_.data(), piece);
    bytes_.remove_prefix(piece);
    return static_cast<long>(piece);
  }
  void Close() override {}

 private:
  std::string_view sizes_;
  std::string_view bytes_;
  size_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tovik;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  size_t nsizes = std::min<size_t>(static_cast<unsigned char>(input[0]) % 8, input.size() - 1);
  ScriptedConnection connection(input.substr(1, nsizes), input.substr(1 + nsizes));
  std::string landing(kReplyReadSize, '\0');
  SmtpReplyReader reader(connection, landing.data(), 60000);
  for (int replies = 0; replies < 10000; ++replies) {
    SmtpReply reply = reader.Read();
    if (reply.status == ReplyStatus::Complete) {
      FUZZ_CHECK(reply.code >= 0 && reply.code <= 999);
      continue;
    }
    if (reply.status == ReplyStatus::NoAnswer) break;
  }
  return 0;
}
