/*
 * Collects received bytes in pending_, cuts them into lines and judges each line until one ends
 * the reply, breaks the format, or time or size runs out. One deadline covers the whole reply,
 * however many receives it takes. Bytes after a complete reply stay in pending_ for the next Read,
 * while the failure paths empty it.
 */
#include "sendclient/smtp_reply.h"

#include <chrono>

namespace tovik {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Judges one line (CR LF dropped): +1 last line, 0 a line to be continued, -1 not a
// reply line.
int JudgeLine(const std::string& line) {
  // "250 OK" and a bare "250" end a reply, "250-SIZE" continues it, and "2500" is rejected.
  if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2])) return -1;
  if (line.size() == 3 || line[3] == ' ') return 1;
  return line[3] == '-' ? 0 : -1;
}

}  // namespace

SmtpReply SmtpReplyReader::Read() {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms_);
  SmtpReply reply;
  // Kept outside the loop so that lines already added to the text are not judged again after the
  // next receive.
  size_t scanned = 0;  // bytes of pending_ already split into lines
  for (;;) {
    size_t lf;
    while ((lf = pending_.find('\n', scanned)) != std::string::npos) {
      std::string line = pending_.substr(scanned, lf - scanned);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      scanned = lf + 1;
      if (!reply.text.empty()) reply.text += '\n';
      reply.text += line;
      int judged = JudgeLine(line);
      if (judged < 0) {
        reply.status = ReplyStatus::Invalid;
        pending_.clear();
        return reply;
      }
      if (judged > 0) {
        reply.status = ReplyStatus::Complete;
        reply.code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        pending_.erase(0, scanned);
        return reply;
      }
    }
    // Finished lines stay in pending_ until the reply ends, so this limits the whole reply and not
    // just one line. The text keeps at most 200 bytes of the unfinished line.
    if (pending_.size() > kMaxReplyBytes) {
      reply.text += '\n' + pending_.substr(scanned, 200);
      reply.status = ReplyStatus::Invalid;
      pending_.clear();
      return reply;
    }
    // The cast drops fractions, so less than a millisecond left counts as 0 and ends in NoAnswer
    // without another receive.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    long got = left.count() > 0
                   ? stream_.Receive(landing_, kReplyReadSize, static_cast<int>(left.count()))
                   : -1;
    if (got <= 0) {
      reply.status = ReplyStatus::NoAnswer;
      pending_.clear();
      return reply;
    }
    pending_.append(landing_, static_cast<size_t>(got));
  }
}

}  // namespace tovik
