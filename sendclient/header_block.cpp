/*
 * Composes a message's header block as one string and puts it at the start of the compose buffer.
 * BuildHeaderBlock joins the sender, the recipients folded by FoldRecipients, the subject, the
 * date from FormatDate and the message id; with attachments it goes on through the MIME headers to
 * the start of the text part.
 */
#include "sendclient/header_block.h"

#include <cstdio>
#include <cstdlib>

namespace tovik {
namespace {

constexpr size_t kFoldAfter = 80;
constexpr int kFoldsPerHeader = 4;  // one more starts a new To header
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string FoldRecipients(const RecipientList& recipients) {
  std::string out;
  size_t characters = 0;
  int folds = 0;
  for (size_t i = 0; i < recipients.size(); ++i) {
    const std::string& entry = recipients[i];
    if (i > 0) out += ", ";
    // Only the entries' own characters are counted, not the separators. With entries of 30
    // characters the third brings the count to 90, so it goes on a new line and the count restarts
    // at 0.
    characters += entry.size();
    if (characters > kFoldAfter) {
      out += "\r\n ";
      ++folds;
      characters = 0;
    }
    if (folds > kFoldsPerHeader) {
      out += "\r\nTo: ";
      characters = 0;
      folds = 0;
    }
    out += entry;
  }
  return out;
}

std::string FormatDate(const platform::LocalTime& t, char day_padding) {
  long offset = t.utc_offset_seconds;
  // The sign is taken before the offset is made positive: -12600 seconds gives '-', then 3 hours
  // and 30 minutes, printed as "-0330".
  char sign = offset >= 0 ? '+' : '-';
  offset = std::labs(offset);
  // A month outside 1 to 12 is shown as "Jan", which keeps the index inside kMonths.
  int month = t.month >= 1 && t.month <= 12 ? t.month - 1 : 0;
  char text[64];
  // The day always takes two characters: 5 is the padding character and "5", 23 is "2" and "3".
  std::snprintf(text, sizeof text, "%c%d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                t.day < 10 ? day_padding : static_cast<char>('0' + t.day / 10 % 10), t.day % 10,
                kMonths[month], t.year, t.hour, t.minute, t.second, sign, offset / 3600,
                offset % 3600 / 60);
  return text;
}

void BuildHeaderBlock(ComposeBuffer& buffer, const ClientSettings& settings,
                      const RecipientList& recipients, std::string_view subject,
                      const MessageId& id, const platform::LocalTime& date, bool multipart,
                      const BuildProfile& profile) {
  // Resets the length, so the header overwrites whatever text was composed before.
  buffer.Clear();
  std::string h = "From: " + settings.RealName + " <" + settings.EMail + ">\r\nTo: ";
  h += FoldRecipients(recipients);
  h += "\r\nSubject: ";
  h += subject.empty() ? std::string_view(kNoSubject) : subject;
  h += "\r\nDate: " + FormatDate(date, profile.day_padding);
  h += "\r\nMessage-Id: <" + id.text + ">";
  if (!multipart) {
    h += "\r\n\r\n";
  } else {
    h += "\r\nMime-Version: 1.00\r\n";
    // The boundary is ten hyphens and the id. kDelimiterStart has twelve, the two more being the
    // prefix MIME puts before a delimiter, so the two must be changed together.
    h += "Content-Type: multipart/mixed; boundary=\"----------" + id.text + "\"\r\n\r\n";
    h += "This is a multi-part message in MIME format.\r\n";
    h += "If you are reading this you should probably\r\n";
    h += "upgrade your mail reader.\r\n" + std::string(kDelimiterStart) + id.text;
    h += "\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n";
  }
  buffer.Append(h);
}

}  // namespace tovik
