#include "admin/routing/respond_file.h"

#include <unordered_map>
#include <unordered_set>

#include "admin/core/config_writer.h"
#include "admin/routing/setting_lines.h"

namespace tovik {
namespace {

// What the lines of one index text say: the last text of each key, attachments in order.
struct ResponderKeys {
  std::string subject, messagePath, replyTo, subscribe, unsubscribe;
  std::vector<std::string> attachments;
};

}  // namespace

RespondFile ParseRespondFile(std::string_view bytes,
                             const std::vector<std::string>& mailing_lists) {
  RespondFile file;
  std::vector<SettingLine> lines = CollectSettingLines(bytes, file.status);
  std::unordered_set<std::string> lists;
  for (const std::string& list : mailing_lists) lists.insert(FoldIndex(list));
  auto listed = [&](const std::string& value) { return lists.count(FoldIndex(value)) > 0; };

  std::unordered_map<std::string, ResponderKeys> keys;
  std::vector<std::pair<size_t, std::string>> starts;
  std::string index;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& key = lines[i].key;
    const std::string& value = lines[i].value;
    if (MatchIndexedKey(key, "ResponderAddress", index)) {
      // Only a starting line needs a value that is not empty after trimming.
      if (!value.empty()) starts.emplace_back(i, index);
    } else if (MatchIndexedKey(key, "Subject", index)) {
      keys[index].subject = value;
    } else if (MatchIndexedKey(key, "MessagePath", index)) {
      keys[index].messagePath = value;
    } else if (MatchIndexedKey(key, "ReplyTo", index)) {
      keys[index].replyTo = value;
    } else if (MatchIndexedKey(key, "Subscribe", index)) {
      if (listed(value)) keys[index].subscribe = value;
    } else if (MatchIndexedKey(key, "UnSubscribe", index)) {
      if (listed(value)) keys[index].unsubscribe = value;
    } else if (MatchIndexedKey(key, "AttachFile", index)) {
      keys[index].attachments.push_back(value);
    }
  }
  for (const auto& [line, start_index] : starts) {
    ResponderRecord record;
    record.address = lines[line].value;
    if (auto it = keys.find(start_index); it != keys.end()) {
      const ResponderKeys& k = it->second;
      record.subject = k.subject;
      record.messagePath = k.messagePath;
      record.replyTo = k.replyTo;
      record.subscribe = k.subscribe;
      record.unsubscribe = k.unsubscribe;
      record.attachments = k.attachments;
    }
    file.responders.push_back(std::move(record));
  }
  return file;
}

RespondFile ReadRespondFile(const std::string& config_dir,
                            const std::vector<std::string>& mailing_lists) {
  std::string bytes;
  if (!ReadConfigDirFile(config_dir, kRespondFileName, bytes)) return {};
  RespondFile file = ParseRespondFile(bytes, mailing_lists);
  file.status.opened = true;
  return file;
}

void TrimResponderTexts(ResponderRecord& record) {
  TrimBlanks(record.subject);
  TrimBlanks(record.messagePath);
  TrimBlanks(record.subscribe);
  TrimBlanks(record.unsubscribe);
}

std::string RespondFileBytes(const std::vector<ResponderRecord>& responders) {
  ConfigWriter out;
  out.Section("AutoResponders");
  std::uint32_t n = 0;
  for (const ResponderRecord& row : responders) {
    ResponderRecord r = row;
    TrimResponderTexts(r);
    std::string index = IndexText(n++, 10);
    out.Setting("ResponderAddress" + index, r.address);
    if (!r.subject.empty()) out.Setting("Subject" + index, r.subject);
    if (!r.messagePath.empty()) out.Setting("MessagePath" + index, r.messagePath);
    if (!r.replyTo.empty()) out.Setting("ReplyTo" + index, r.replyTo);
    if (!r.subscribe.empty()) out.Setting("Subscribe" + index, r.subscribe);
    if (!r.unsubscribe.empty()) out.Setting("UnSubscribe" + index, r.unsubscribe);
    for (const std::string& path : r.attachments) out.Setting("AttachFile" + index, path);
  }
  return out.Take();
}

bool WriteRespondFile(const std::string& config_dir, const std::vector<ResponderRecord>& responders,
                      std::string* error) {
  return WriteConfigDirFile(config_dir, kRespondFileName, RespondFileBytes(responders), error);
}

}  // namespace tovik
