#include "sendclient/attachment_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "sendclient/base64_lines.h"
#include "sendclient/header_block.h"

namespace tovik {
namespace {

// Files are read in blocks of whole groups; the bytes sent are the same as reading
// three at a time.
constexpr size_t kReadBlock = 3 * 21845;  // 65,535 bytes

// Opens a regular file for reading; -1 for anything else (missing, unreadable, a
// directory, a device or pipe that could block the send).
int OpenRegularFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads until `size` bytes came, the file ended or reading failed; the count read.
size_t ReadBlock(int fd, unsigned char* out, size_t size, bool& ended) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, out + got, size - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      ended = true;  // end of file or a read error: the encoding stops here
      break;
    }
  }
  return got;
}

}  // namespace

std::string AttachmentBaseName(std::string_view path) {
  size_t cut = path.size() > 1 ? path.find_last_of("\\/:") : std::string_view::npos;
  if (cut == 0 || cut == std::string_view::npos) return std::string(path);
  return std::string(path.substr(cut + 1));
}

bool StreamAttachment(const std::string& path, std::string_view message_id, ComposeBuffer& buffer,
                      std::size_t flush_threshold, const PieceSink& send) {
  int fd = OpenRegularFile(path);
  if (fd < 0) return true;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  std::string name = AttachmentBaseName(path);
  if (!send("\r\nContent-Type: application/octet-stream; name=\"" + name +
            "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; "
            "filename=\"" +
            name + "\"\r\n\r\n"))
    return false;

  auto block = std::make_unique<unsigned char[]>(kReadBlock);
  char* out = buffer.data();
  size_t fill = 0;
  Base64LineEncoder encoder;
  bool ended = false;
  while (!ended) {
    size_t got = ReadBlock(fd, block.get(), kReadBlock, ended);
    const unsigned char* in = block.get();
    const unsigned char* end = in + got;
    while (in < end) {
      if (encoder.line_start() && end - in >= 54 && fill + 72 <= flush_threshold) {
        fill += encoder.EncodeLine(in, out + fill);
        in += 54;
      } else {
        size_t count = end - in < 3 ? static_cast<size_t>(end - in) : 3;
        fill += encoder.EncodeGroup(in, count, out + fill);
        in += count;
      }
      if (fill > flush_threshold) {
        if (!send(std::string_view(out, fill))) return false;
        fill = 0;
      }
    }
  }
  if (fill > 0 && !send(std::string_view(out, fill))) return false;
  return send("\r\n" + std::string(kDelimiterStart) + std::string(message_id));
}

}  // namespace tovik
