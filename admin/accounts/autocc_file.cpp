/*
 * Turns the bytes of AUTOCC.DAT into a list of entries and back, and folds pending subscription
 * changes into that list. Parsing gathers the keys by suffix first and joins them to their
 * originators afterwards; formatting numbers the entries afresh. A read merges the subscription
 * file only into a list that was read whole, and keeps that file's stamp in the list. A later
 * write removes the merged file, but only once the new AUTOCC.DAT is on disk, so the changes exist
 * in at least one file at any moment.
 */
#include "admin/accounts/autocc_file.h"

#include <unordered_map>

#include "admin/accounts/key_names.h"
#include "admin/accounts/subscription_file.h"
#include "admin/core/config_syntax.h"
#include "admin/core/config_writer.h"
#include "platform/ascii_case.h"
#include "platform/files.h"

namespace tovik {
namespace {

constexpr std::string_view kOriginator = "Originator";

// What the keys of one suffix say, gathered in one pass.
struct SuffixKeys {
  bool mailing_list = false;
  bool apply_inbound = false;
  bool apply_local = false;
  std::vector<std::string> recipients;
};

}  // namespace

AutoCcList ParseAutoCcFile(std::string_view bytes) {
  AutoCcList out;
  out.opened = true;
  struct OriginatorLine {
    std::string suffix;
    std::string address;
  };
  std::vector<OriginatorLine> originators;
  std::unordered_map<std::string, SuffixKeys> by_suffix;
  // The size passed in must be the length of the key name matched, since the rest of the key is
  // the suffix: "MailList3" with 8 gives "3". A suffix seen for the first time gets a fresh record
  // with all flags off.
  auto keys_of = [&](std::string_view key, size_t name_size) -> SuffixKeys& {
    return by_suffix[platform::ToLowerAscii(key.substr(name_size))];
  };
  ReadStatus status;
  ForEachSetting(bytes, status, [&](const std::string& key, const std::string& value) {
    bool yes = StartsWithLetter(value, 'Y');
    if (KeyHasName(key, kOriginator)) {
      // An Originator whose value is only spaces makes no entry.
      if (!value.empty())
        originators.push_back(
            {platform::ToLowerAscii(std::string_view(key).substr(kOriginator.size())), value});
    } else if (KeyHasName(key, "MailList")) {
      // With repeated keys of one suffix a single yes is enough; a later no does not clear it.
      keys_of(key, 8).mailing_list |= yes;
    } else if (KeyHasName(key, "ApplyInbound")) {
      keys_of(key, 12).apply_inbound |= yes;
    } else if (KeyHasName(key, "ApplyLocal")) {
      keys_of(key, 10).apply_local |= yes;
    } else if (KeyHasName(key, "Recipient")) {
      keys_of(key, 9).recipients.push_back(value);
    }
  });
  out.entries.reserve(originators.size());
  // Joining waits until all keys are read, so a Recipient line may stand before its Originator. An
  // originator whose suffix has no other keys keeps the defaults, and keys without an originator
  // are dropped.
  for (auto& o : originators) {
    AutoCcEntry e;
    e.address = std::move(o.address);
    if (auto it = by_suffix.find(o.suffix); it != by_suffix.end()) {
      e.mailing_list = it->second.mailing_list;
      e.apply_inbound = it->second.apply_inbound;
      e.apply_local = it->second.apply_local;
      // Copied rather than moved, because two Originator keys with the same suffix each get the
      // full recipient list.
      e.recipients = it->second.recipients;
    }
    out.entries.push_back(std::move(e));
  }
  out.cut_short = status.cut_short;
  if (out.cut_short) out.warnings.push_back(CutShortWarning(kAutoCcFileName, status));
  return out;
}

std::string FormatAutoCcFile(const std::vector<AutoCcEntry>& entries) {
  ConfigWriter w;
  w.Section("CCList");
  std::uint32_t n = 0;
  for (const auto& e : entries) {
    std::string index = IndexText(n++, 10);
    w.Setting("Originator" + index, e.address);
    w.YesNo("MailList" + index, e.mailing_list);
    w.YesNo("ApplyInbound" + index, e.apply_inbound);
    w.YesNo("ApplyLocal" + index, e.apply_local);
    for (const auto& r : e.recipients) w.Setting("Recipient" + index, r);
  }
  return w.Take();
}

AutoCcList ReadAutoCcFile(const std::string& config_dir, platform::FileSystem& fs) {
  auto bytes = LoadConfigFile(config_dir, kAutoCcFileName, fs);
  if (!bytes) return AutoCcList{};
  AutoCcList list = ParseAutoCcFile(*bytes);
  if (list.cut_short) return list;  // not merged: the file is not rewritten either
  const std::string path = fs.FindInDirectory(config_dir, kSubscriptionFileName);
  ConsumedFile file;
  // The stamp is taken before the bytes are read. A change that lands between the two steps then
  // shows up as a different stamp at save time, and the file is kept.
  if (!fs.FileExists(path) || !StampFile(path, file, fs)) return list;
  auto subscriptions = fs.ReadWholeFile(path);
  if (!subscriptions) return list;
  bool cr_line_ends = false;
  if (!ApplySubscriptions(*subscriptions, list.entries, &cr_line_ends)) {
    // The changes after an over-long line, or after a line end of CR alone, were not
    // merged: the file stays, to be merged again (its changes apply the same way twice).
    list.warnings.push_back(cr_line_ends ? SubscriptionsCrLineEndsWarning()
                                         : SubscriptionsCutShortWarning());
    return list;
  }
  list.subscriptions = std::move(file);
  return list;
}

SaveResult WriteAutoCcFile(const std::string& config_dir, AutoCcList& list, platform::FileSystem& fs) {
  if (list.cut_short) return SaveResult{};
  SaveResult result =
      SaveConfigFile(config_dir, kAutoCcFileName, FormatAutoCcFile(list.entries), fs);
  // After a failed write the stamp stays in the list, so a later save can still remove the file.
  // After a successful one it is dropped, so further saves leave a newly arrived subscription file
  // alone.
  if (result.written && list.subscriptions) {
    RemoveIfUnchanged(*list.subscriptions, fs);
    list.subscriptions.reset();
  }
  return result;
}

}  // namespace tovik
