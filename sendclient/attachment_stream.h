// One attached file as it is sent: its part header, its base64 text in pieces that
// leave the buffer whenever the build's threshold is passed, and the delimiter after
// it. Files are opened, and checked to be regular files, before any connection; the
// message is then streamed from the files so opened.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sendclient/compose_buffer.h"

namespace tovik {

// Full paths of the files to attach, in the order they are sent.
using AttachmentList = std::vector<std::string>;

// Sends one piece whole; false when it could not be sent.
using PieceSink = std::function<bool(std::string_view piece)>;

// The cause given for a file that is neither a regular file nor a directory (a device,
// a pipe, a socket): reading it could block the send or never end.
inline constexpr const char* kNotRegularFile = "Not a regular file";

// An attached file open for reading.
class AttachmentFile {
 public:
  // Opens `path` for reading as a regular file; nullopt, with the cause in `cause` (the
  // system's text, "Is a directory", or kNotRegularFile), when it cannot be. Opening
  // never waits (on a pipe that no one writes, say).
  static std::optional<AttachmentFile> Open(const std::string& path, std::string& cause);

  AttachmentFile(AttachmentFile&& other) noexcept;
  AttachmentFile& operator=(AttachmentFile&& other) noexcept;
  AttachmentFile(const AttachmentFile&) = delete;
  AttachmentFile& operator=(const AttachmentFile&) = delete;
  ~AttachmentFile();

  const std::string& path() const { return path_; }
  int descriptor() const { return fd_; }

 private:
  AttachmentFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::string path_;
  int fd_ = -1;
};

enum class StreamStatus {
  Done,
  SendFailed,  // a piece could not be sent
  ReadFailed,  // the file could not be opened or read; its text is incomplete
};

struct StreamResult {
  StreamStatus status = StreamStatus::Done;
  std::string cause;  // ReadFailed: the system's text
};

// The part of a path after its last '\', '/' or ':' (the first character never counts
// as a separator); the whole path when there is none.
std::string AttachmentBaseName(std::string_view path);

// Streams one attachment through `buffer` (its nominal size must exceed
// `flush_threshold` by 6). A read error stops at once: the pieces sent so far are not
// a whole part, and the caller must not end the message as if they were.
StreamResult StreamAttachment(const AttachmentFile& file, std::string_view message_id,
                              ComposeBuffer& buffer, std::size_t flush_threshold,
                              const PieceSink& send);

// Opens `path` and streams it as above; a file that cannot be opened is ReadFailed with
// nothing sent.
StreamResult StreamAttachment(const std::string& path, std::string_view message_id,
                              ComposeBuffer& buffer, std::size_t flush_threshold,
                              const PieceSink& send);

}  // namespace tovik
