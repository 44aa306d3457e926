/*
 * Reads and writes the auto responder settings. Reading takes two steps: the lines are gathered by
 * index text into a draft that owns its strings, and the draft is finished once the mailing lists
 * are known. Rows are built after the last line was read, so the other keys of an index may stand
 * before or after its ResponderAddress line. Writing numbers the rows afresh, whatever index texts
 * they were read with.
 */
#include "admin/routing/respond_file.h"

#include "admin/core/config_writer.h"
#include "admin/routing/setting_lines.h"

namespace tovik {
namespace {

constexpr int kNoAttachment = -1;

// One AttachFile line, chained to the next one of the same index text.
struct Attachment {
  // A view into the bytes being parsed, like the other views of these helper types;
  // ParseRespondDraft copies them into strings before it returns.
  std::string_view path;
  // A position in the list of all attachments, not a pointer.
  int next = kNoAttachment;
};

// What the lines of one index text say: the last text of each key, attachments in order.
struct ResponderKeys {
  std::string_view subject, messagePath, replyTo;
  int first_attachment = kNoAttachment, last_attachment = kNoAttachment;
  size_t attachment_count = 0;
};

// An entry's starting line: its address and its index text's entry.
struct Start {
  std::string_view address;
  // Two ResponderAddress lines with the same index text share one entry: they give two rows with
  // the same subject, files and lists.
  size_t entry;
};

}  // namespace

RespondDraft ParseRespondDraft(std::string_view bytes) {
  RespondDraft draft;
  SettingReader reader(bytes);
  IndexTable<ResponderKeys> keys;
  ChunkedList<Attachment> attachments;
  ChunkedList<Start> starts;
  std::string_view index;
  // A key is tried only against the stems with its first letter (no stem begins another).
  reader.ForEach(draft.status, [&](std::string_view key, std::string_view value) {
    const char first = FirstLetter(key);
    if (first == 'r' && MatchIndexedKey(key, "ResponderAddress", index)) {
      // Only a starting line needs a value that is not empty after trimming.
      if (!value.empty()) starts.push_back({value, keys.Entry(index)});
    } else if (first == 's' && MatchIndexedKey(key, "Subject", index)) {
      keys[index].subject = value;
    } else if (first == 'm' && MatchIndexedKey(key, "MessagePath", index)) {
      keys[index].messagePath = value;
    } else if (first == 'r' && MatchIndexedKey(key, "ReplyTo", index)) {
      keys[index].replyTo = value;
    } else if (first == 's' && MatchIndexedKey(key, "Subscribe", index)) {
      // Kept as a string of its own, because whether the value names a listed address is decided
      // after the bytes are gone. Lines of an index that has no row are kept too and simply find
      // no taker later.
      draft.choices.push_back({keys.Entry(index), false, std::string(value)});
    } else if (first == 'u' && MatchIndexedKey(key, "UnSubscribe", index)) {
      draft.choices.push_back({keys.Entry(index), true, std::string(value)});
    } else if (first == 'a' && MatchIndexedKey(key, "AttachFile", index)) {
      ResponderKeys& k = keys[index];
      int added = static_cast<int>(attachments.size());
      attachments.push_back({value});
      if (k.last_attachment == kNoAttachment)
        k.first_attachment = added;
      else
        attachments[k.last_attachment].next = added;
      // For AttachFile lines of index 0, 1 and 0 again, the positions are 0, 1 and 2: index 0
      // starts at 0, whose next becomes 2, and ends at 2. File order is kept for each index
      // without a list of its own.
      k.last_attachment = added;
      ++k.attachment_count;
    }
  });
  draft.responders.reserve(starts.size());
  draft.entry_of.reserve(starts.size());
  for (const Start& start : starts) {
    const ResponderKeys& k = keys.At(start.entry);
    ResponderRecord& record = draft.responders.emplace_back();
    record.address = start.address;
    record.subject = k.subject;
    record.messagePath = k.messagePath;
    record.replyTo = k.replyTo;
    record.attachments.reserve(k.attachment_count);
    for (int a = k.first_attachment; a != kNoAttachment; a = attachments[a].next)
      record.attachments.emplace_back(attachments[a].path);
    // One entry per row, in step with draft.responders: FinishRespondDraft uses the same position
    // for both.
    draft.entry_of.push_back(start.entry);
  }
  return draft;
}

// The rows are moved through, not copied, so the records stay at their addresses. The page depends
// on this, since its list rows already point at them; adding, removing or reordering records here
// would break that link.
RespondFile FinishRespondDraft(RespondDraft draft, const std::vector<std::string>& mailing_lists) {
  RespondFile file{std::move(draft.responders), draft.status};
  if (draft.choices.empty()) return file;
  IndexTable<bool> lists;
  for (const std::string& list : mailing_lists) lists[list] = true;
  // Per index text, the last Subscribe and UnSubscribe line naming a listed address.
  struct Chosen {
    const std::string* subscribe = nullptr;
    const std::string* unsubscribe = nullptr;
  };
  std::vector<Chosen> chosen;
  for (const RespondDraft::Choice& c : draft.choices) {
    // A value that is not listed is passed over before it can replace an earlier one: a listed
    // address followed by an unlisted one for the same index leaves the first in force.
    if (!lists.Find(c.text)) continue;
    // The stored pointers lead to the strings in draft.choices, which does not change here, so
    // growing this vector leaves them valid.
    if (c.entry >= chosen.size()) chosen.resize(c.entry + 1);
    (c.unsubscribe ? chosen[c.entry].unsubscribe : chosen[c.entry].subscribe) = &c.text;
  }
  for (size_t i = 0; i < file.responders.size(); ++i) {
    size_t entry = draft.entry_of[i];
    // The vector reaches just to the highest entry with a listed choice; rows beyond it have none.
    if (entry >= chosen.size()) continue;
    ResponderRecord& record = file.responders[i];
    // Copied, not moved, as another row may share this entry.
    if (chosen[entry].subscribe) record.subscribe = *chosen[entry].subscribe;
    if (chosen[entry].unsubscribe) record.unsubscribe = *chosen[entry].unsubscribe;
  }
  return file;
}

RespondFile ParseRespondFile(std::string_view bytes,
                             const std::vector<std::string>& mailing_lists) {
  return FinishRespondDraft(ParseRespondDraft(bytes), mailing_lists);
}

RespondDraft ReadRespondDraft(const std::string& config_dir, platform::FileSystem& fs) {
  // The draft keeps no view into the bytes: they go before it is finished.
  return ReadConfigDirFileWith<RespondDraft>(config_dir, kRespondFileName, ParseRespondDraft, fs);
}

RespondFile ReadRespondFile(const std::string& config_dir,
                            const std::vector<std::string>& mailing_lists, platform::FileSystem& fs) {
  return FinishRespondDraft(ReadRespondDraft(config_dir, fs), mailing_lists);
}

// The fields trimmed here must match those WriteRespondLines trims, or the page's records would
// differ from the file after an apply.
void TrimResponderTexts(ResponderRecord& record) {
  TrimBlanks(record.subject);
  TrimBlanks(record.messagePath);
  TrimBlanks(record.subscribe);
  TrimBlanks(record.unsubscribe);
}

namespace {

// Serves both a vector of records and a vector of pointers to records; RecordOf gets the record
// from either kind of row.
template <class Rows>
void WriteRespondLines(ConfigWriter& out, const Rows& responders) {
  IndexedKey key;
  out.Section("AutoResponders");
  std::uint32_t n = 0;
  for (const auto& row : responders) {
    const ResponderRecord& r = RecordOf(row);
    // The texts TrimResponderTexts trims, trimmed here without copying the record.
    std::string_view subject = TrimmedBlanks(r.subject);
    std::string_view message_path = TrimmedBlanks(r.messagePath);
    std::string_view subscribe = TrimmedBlanks(r.subscribe);
    std::string_view unsubscribe = TrimmedBlanks(r.unsubscribe);
    // Each row takes a number, so rows that shared an index text when read are written apart, each
    // with its own full set of lines.
    std::string index = IndexText(n++, 10);
    out.Setting(key("ResponderAddress", index), r.address);
    if (!subject.empty()) out.Setting(key("Subject", index), subject);
    if (!message_path.empty()) out.Setting(key("MessagePath", index), message_path);
    // Tested and written untrimmed: a reply address made of spaces alone still gets its line.
    if (!r.replyTo.empty()) out.Setting(key("ReplyTo", index), r.replyTo);
    if (!subscribe.empty()) out.Setting(key("Subscribe", index), subscribe);
    if (!unsubscribe.empty()) out.Setting(key("UnSubscribe", index), unsubscribe);
    for (const std::string& path : r.attachments) out.Setting(key("AttachFile", index), path);
  }
}

}  // namespace

std::string RespondFileBytes(const std::vector<ResponderRecord>& responders) {
  ConfigWriter out;
  WriteRespondLines(out, responders);
  return out.Take();
}

bool WriteRespondFile(const std::string& config_dir, const std::vector<ResponderRecord>& responders,
                      std::string* error, platform::FileSystem& fs) {
  return WriteConfigDirFile(
      config_dir, kRespondFileName, [&](ConfigWriter& out) { WriteRespondLines(out, responders); },
      error, fs);
}

bool WriteRespondFile(const std::string& config_dir,
                      const std::vector<const ResponderRecord*>& responders, std::string* error, platform::FileSystem& fs) {
  return WriteConfigDirFile(
      config_dir, kRespondFileName, [&](ConfigWriter& out) { WriteRespondLines(out, responders); },
      error, fs);
}

}  // namespace tovik
