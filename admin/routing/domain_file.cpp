#include "admin/routing/domain_file.h"

#include <unordered_map>

#include "admin/core/config_writer.h"
#include "admin/routing/setting_lines.h"

namespace tovik {
namespace {

// What the lines of one index text say, gathered in one pass: the last text of each key
// and every flag that any line sets.
struct HostedKeys {
  bool enabled = false;
  bool discard = false;
};

struct RemoteKeys {
  bool enabled = false;
  bool forward = false;
  bool lookup = false;
  std::string destination;
  std::string recipient;
};

struct Start {
  bool hosted;
  size_t line;
  std::string index;
};

}  // namespace

DomainLists ParseDomainFile(std::string_view bytes) {
  DomainLists lists;
  std::vector<SettingLine> lines = CollectSettingLines(bytes, lists.status);
  std::unordered_map<std::string, HostedKeys> hosted_keys;
  std::unordered_map<std::string, RemoteKeys> remote_keys;
  std::vector<Start> starts;
  std::string index;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& key = lines[i].key;
    const std::string& value = lines[i].value;
    if (MatchIndexedKey(key, "HostDomain", index)) {
      starts.push_back({true, i, index});
    } else if (MatchIndexedKey(key, "HostEnabled", index)) {
      if (StartsWithLetter(value, 'Y')) hosted_keys[index].enabled = true;
    } else if (MatchIndexedKey(key, "HostUnknown", index)) {
      if (StartsWithLetter(value, 'D')) hosted_keys[index].discard = true;
    } else if (MatchIndexedKey(key, "RemoteDomain", index)) {
      starts.push_back({false, i, index});
    } else if (MatchIndexedKey(key, "RemoteEnabled", index)) {
      if (StartsWithLetter(value, 'Y')) remote_keys[index].enabled = true;
    } else if (MatchIndexedKey(key, "RemoteDestination", index)) {
      remote_keys[index].destination = value;
    } else if (MatchIndexedKey(key, "RemoteRecipient", index)) {
      remote_keys[index].recipient = value;
    } else if (MatchIndexedKey(key, "RemoteUnknown", index)) {
      if (StartsWithLetter(value, 'F')) remote_keys[index].forward = true;
    } else if (MatchIndexedKey(key, "RemoteLookup", index)) {
      if (StartsWithLetter(value, 'Y')) remote_keys[index].lookup = true;
    }
  }
  for (const Start& start : starts) {
    const std::string& name = lines[start.line].value;
    if (name.empty()) continue;
    if (start.hosted) {
      HostedKeys keys;
      if (auto it = hosted_keys.find(start.index); it != hosted_keys.end()) keys = it->second;
      lists.hosted.push_back({keys.enabled, name, !keys.discard});
    } else {
      RemoteKeys keys;
      if (auto it = remote_keys.find(start.index); it != remote_keys.end()) keys = it->second;
      lists.remote.push_back(
          {keys.enabled, name, keys.destination, keys.lookup, keys.forward, keys.recipient});
    }
  }
  return lists;
}

DomainLists ReadDomainFile(const std::string& config_dir) {
  std::string bytes;
  if (!ReadConfigDirFile(config_dir, kDomainFileName, bytes)) return {};
  DomainLists file = ParseDomainFile(bytes);
  file.status.opened = true;
  return file;
}

std::string DomainFileBytes(const std::vector<HostedDomainRecord>& hosted,
                            const std::vector<RemoteDomainRecord>& remote) {
  ConfigWriter out;
  out.Section("LocalHosts");
  std::uint32_t n = 1;
  for (auto row = hosted.rbegin(); row != hosted.rend(); ++row, ++n) {
    std::string index = IndexText(n, 16);
    out.Setting("HostDomain" + index, row->name);
    out.YesNo("HostEnabled" + index, row->enabled);
    out.Setting("HostUnknown" + index, row->unknownToPostMaster ? "PostMaster" : "Discard");
  }
  out.Section("RemoteHosts");
  n = 1;
  for (auto row = remote.rbegin(); row != remote.rend(); ++row, ++n) {
    std::string index = IndexText(n, 16);
    out.Setting("RemoteDomain" + index, row->name);
    out.Setting("RemoteDestination" + index, row->destination);
    out.Setting("RemoteRecipient" + index, row->recipient);
    out.YesNo("RemoteEnabled" + index, row->enabled);
    out.Setting("RemoteUnknown" + index, row->unknownForward ? "Forward" : "Discard");
    out.YesNo("RemoteLookup" + index, row->localLookup);
  }
  return out.Take();
}

bool WriteDomainFile(const std::string& config_dir, const std::vector<HostedDomainRecord>& hosted,
                     const std::vector<RemoteDomainRecord>& remote, std::string* error) {
  return WriteConfigDirFile(config_dir, kDomainFileName, DomainFileBytes(hosted, remote), error);
}

}  // namespace tovik
