// The header block of a message: From, the folded To lines, Subject, Date,
// Message-Id, and for a message with attachments the MIME headers, the preamble and
// the header of the text part.
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "sendclient/build_profile.h"
#include "sendclient/client_settings.h"
#include "sendclient/compose_buffer.h"
#include "sendclient/message_id.h"
#include "sendclient/recipient_list.h"

namespace tovik {

inline constexpr const char* kNoSubject = "[No Subject]";
inline constexpr const char* kDelimiterStart = "------------";  // two hyphens + boundary

// The recipients as written after "To: ": ", " between entries, a continuation line
// when the addresses on a line pass 80 characters, a new To header after five folds.
std::string FoldRecipients(const RecipientList& recipients);

// "05 Jan 2024 13:04:05 +0100" (Flink16: " 5 Jan ...").
std::string FormatDate(const platform::LocalTime& time, char day_padding);

// Writes the header block into `buffer` from its start.
void BuildHeaderBlock(ComposeBuffer& buffer, const ClientSettings& settings,
                      const RecipientList& recipients, std::string_view subject,
                      const MessageId& id, const platform::LocalTime& date, bool multipart,
                      const BuildProfile& profile);

}  // namespace tovik
