/*
 * Opens a file, checks it, and sends it as one base64 message part through a PieceSink.
 * AttachmentFile owns the descriptor from Open until it is destroyed or moved from;
 * StreamAttachment only borrows it. Data runs from ReadBlock through the Base64LineEncoder into
 * the compose buffer, which is sent and refilled from its start each time the threshold is passed.
 * The descriptor's read position is not reset, so one open file serves for one streaming.
 */
#include "sendclient/attachment_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

#include "sendclient/base64_lines.h"
#include "sendclient/header_block.h"

namespace tovik {
namespace {

// Files are read in blocks of whole groups; the bytes sent are the same as reading
// three at a time.
constexpr size_t kReadBlock = 3 * 21845;  // 65,535 bytes

std::string SystemText(int error) { return std::generic_category().message(error); }

// Reads until `size` bytes came or the file ended; the count read. A read error sets
// `error` (an errno value).
size_t ReadBlock(int fd, unsigned char* out, size_t size, bool& ended, int& error) {
  // A read may return fewer bytes than asked, so the loop goes on until the block is full. A short
  // block in mid-file could split a group of three and put '=' padding inside the base64 text.
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, out + got, size - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0) error = errno;
      ended = true;
      break;
    }
  }
  return got;
}

}  // namespace

std::optional<AttachmentFile> AttachmentFile::Open(const std::string& path, std::string& cause) {
  // O_NONBLOCK keeps the open from waiting on a pipe without a writer; the type check that follows
  // then turns the pipe down.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    cause = SystemText(errno);
    return std::nullopt;
  }
  struct stat st {};
  // The check is made on the open descriptor, not on the path, so it holds for the very file that
  // is read later, even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    cause = SystemText(errno);
  } else if (!S_ISREG(st.st_mode)) {
    cause = S_ISDIR(st.st_mode) ? SystemText(EISDIR) : kNotRegularFile;
  } else {
    return AttachmentFile(path, fd);
  }
  ::close(fd);
  return std::nullopt;
}

AttachmentFile::AttachmentFile(AttachmentFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_) {
  // -1 marks the descriptor as given away; without it both objects would close the same number.
  other.fd_ = -1;
}

AttachmentFile& AttachmentFile::operator=(AttachmentFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

AttachmentFile::~AttachmentFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string AttachmentBaseName(std::string_view path) {
  // "C:\docs\a.txt" gives "a.txt", while "/a" has its only separator at position 0 and comes back
  // whole.
  size_t cut = path.size() > 1 ? path.find_last_of("\\/:") : std::string_view::npos;
  if (cut == 0 || cut == std::string_view::npos) return std::string(path);
  return std::string(path.substr(cut + 1));
}

StreamResult StreamAttachment(const AttachmentFile& file, std::string_view message_id,
                              ComposeBuffer& buffer, std::size_t flush_threshold,
                              const PieceSink& send) {
  const StreamResult send_failed{StreamStatus::SendFailed, {}};
  std::string name = AttachmentBaseName(file.path());
  // The leading CR LF also ends the delimiter line of an attachment sent before, since that
  // delimiter goes out without a line end.
  if (!send("\r\nContent-Type: application/octet-stream; name=\"" + name +
            "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; "
            "filename=\"" +
            name + "\"\r\n\r\n"))
    return send_failed;

  auto block = std::make_unique<unsigned char[]>(kReadBlock);
  char* out = buffer.data();
  size_t fill = 0;
  Base64LineEncoder encoder;
  bool ended = false;
  int error = 0;
  while (!ended) {
    size_t got = ReadBlock(file.descriptor(), block.get(), kReadBlock, ended, error);
    // Checked before encoding, so bytes that came in the same block as the error are not encoded.
    if (error) return {StreamStatus::ReadFailed, SystemText(error)};
    const unsigned char* in = block.get();
    const unsigned char* end = in + got;
    while (in < end) {
      // A whole line is encoded at once only where no group before its last could pass the
      // threshold, so pieces break where they would group by group. With a threshold of 65000 the
      // fill may be up to 64928 here and reaches at most 65002.
      if (encoder.line_start() && end - in >= 54 && fill + 72 <= flush_threshold) {
        fill += encoder.EncodeLine(in, out + fill);
        in += 54;
      } else {
        // Blocks are multiples of three, so only the file's last group can be shorter. A full
        // block of 65,535 bytes is 1213 lines and 11 groups; the next block starts with the 7
        // groups that finish the line.
        size_t count = end - in < 3 ? static_cast<size_t>(end - in) : 3;
        fill += encoder.EncodeGroup(in, count, out + fill);
        in += count;
      }
      if (fill > flush_threshold) {
        if (!send(std::string_view(out, fill))) return send_failed;
        fill = 0;
      }
    }
  }
  if (fill > 0 && !send(std::string_view(out, fill))) return send_failed;
  if (!send("\r\n" + std::string(kDelimiterStart) + std::string(message_id))) return send_failed;
  return {};
}

StreamResult StreamAttachment(const std::string& path, std::string_view message_id,
                              ComposeBuffer& buffer, std::size_t flush_threshold,
                              const PieceSink& send) {
  std::string cause;
  std::optional<AttachmentFile> file = AttachmentFile::Open(path, cause);
  if (!file) return {StreamStatus::ReadFailed, cause};
  return StreamAttachment(*file, message_id, buffer, flush_threshold, send);
}

}  // namespace tovik
