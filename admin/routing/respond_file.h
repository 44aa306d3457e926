// RESPOND.DAT: the auto responders (an address whose mail is answered with a subject,
// a message file, a reply address, attachments and list (un)subscription).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "admin/core/config_syntax.h"
#include "platform/file_system.h"

namespace tovik {

inline constexpr std::string_view kRespondFileName = "RESPOND.DAT";

struct ResponderRecord {
  std::string address;
  std::string subject;
  std::string messagePath;
  std::string replyTo;
  std::string subscribe;
  std::string unsubscribe;
  std::vector<std::string> attachments;
  bool operator==(const ResponderRecord&) const = default;
};

struct RespondFile {
  std::vector<ResponderRecord> responders;  // top row first
  ReadStatus status;
};

// A reading done before the AutoCC page's address list is known (it may run on another
// thread): every row, with the Subscribe and UnSubscribe lines still to be chosen.
struct RespondDraft {
  struct Choice {  // one Subscribe or UnSubscribe line
    size_t entry;  // its index text
    bool unsubscribe;
    std::string text;
  };
  std::vector<ResponderRecord> responders;  // subscribe and unsubscribe still empty
  ReadStatus status;
  std::vector<Choice> choices;   // in file order
  std::vector<size_t> entry_of;  // each row's index text
};
RespondDraft ParseRespondDraft(std::string_view bytes);
RespondDraft ReadRespondDraft(const std::string& config_dir,
    platform::FileSystem& fs = platform::RealDisk());
// Takes for each row the last Subscribe and UnSubscribe line whose value `mailing_lists`
// holds, as the file's reading does.
RespondFile FinishRespondDraft(RespondDraft draft, const std::vector<std::string>& mailing_lists);

// Rows come out in the order of their ResponderAddress lines. A Subscribe or UnSubscribe
// value is taken only when `mailing_lists` (the texts of the AutoCC page's address list)
// holds it, compared without regard to case; otherwise that line is ignored.
RespondFile ParseRespondFile(std::string_view bytes, const std::vector<std::string>& mailing_lists);
RespondFile ReadRespondFile(const std::string& config_dir,
                            const std::vector<std::string>& mailing_lists,
    platform::FileSystem& fs = platform::RealDisk());

// Trims subject, messagePath, subscribe and unsubscribe (spaces only) as writing does;
// replyTo is left as it is. The page applies it to its records when it writes the file.
void TrimResponderTexts(ResponderRecord& record);

// The file's bytes, top row first with index 0, 1, 2, ... in decimal. Empty texts write no
// line; the trimmed texts of TrimResponderTexts are written.
std::string RespondFileBytes(const std::vector<ResponderRecord>& responders);
bool WriteRespondFile(const std::string& config_dir, const std::vector<ResponderRecord>& responders,
                      std::string* error,
    platform::FileSystem& fs = platform::RealDisk());
// The same from the rows' own records, without copying them.
bool WriteRespondFile(const std::string& config_dir,
                      const std::vector<const ResponderRecord*>& responders, std::string* error,
    platform::FileSystem& fs = platform::RealDisk());

}  // namespace tovik
