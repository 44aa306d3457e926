// One attached file as it is sent: its part header, its base64 text in pieces that
// leave the buffer whenever the build's threshold is passed, and the delimiter after
// it. A file that cannot be opened as a file is left out without a word.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sendclient/compose_buffer.h"

namespace tovik {

// Full paths of the files to attach, in the order they are sent.
using AttachmentList = std::vector<std::string>;

// Sends one piece whole; false when it could not be sent.
using PieceSink = std::function<bool(std::string_view piece)>;

// The part of a path after its last '\', '/' or ':' (the first character never counts
// as a separator); the whole path when there is none.
std::string AttachmentBaseName(std::string_view path);

// Streams one attachment through `buffer` (its nominal size must exceed
// `flush_threshold` by 6). Returns false only when a piece could not be sent.
bool StreamAttachment(const std::string& path, std::string_view message_id, ComposeBuffer& buffer,
                      std::size_t flush_threshold, const PieceSink& send);

}  // namespace tovik
