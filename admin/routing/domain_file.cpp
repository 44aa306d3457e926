/*
 * Reads and writes the lists of hosted and remote domains. Parsing gathers the keys of each index
 * text in one table per kind and the Domain lines in a common list of starts, then joins the two
 * after the last line, so the order of lines within an index does not matter. Records come out in
 * the order of their Domain lines, whereas the writers go through the rows from last to first. A
 * list that is written and parsed again therefore comes back reversed.
 */
#include "admin/routing/domain_file.h"

#include "admin/core/config_writer.h"
#include "admin/routing/setting_lines.h"

namespace tovik {
namespace {

// What the lines of one index text say, gathered in one pass: the last text of each key
// and every flag that any line sets.
struct HostedKeys {
  // Stays false without a Yes line, so a domain lacking its HostEnabled line is read as disabled.
  bool enabled = false;
  // Turned round when the record is built: unknownToPostMaster is true unless some line said
  // Discard.
  bool discard = false;
};

struct RemoteKeys {
  bool enabled = false;
  bool forward = false;
  bool lookup = false;
  std::string_view destination;
  std::string_view recipient;
};

// An entry's starting line: its name and its index text's entry in its own table.
struct Start {
  // Tells which table the entry number belongs to, as the same number can occur in both.
  bool hosted;
  std::string_view name;
  size_t entry;
};

}  // namespace

DomainLists ParseDomainFile(std::string_view bytes) {
  DomainLists lists;
  SettingReader reader(bytes);
  IndexTable<HostedKeys> hosted_keys;
  IndexTable<RemoteKeys> remote_keys;
  ChunkedList<Start> starts;
  std::string_view index;
  std::string_view rest;  // the key after "Host" or "Remote"
  // The stems differ in their first letters (Domain and Destination in their second), so
  // a key is tried only against the stems it can begin with.
  reader.ForEach(lists.status, [&](std::string_view key, std::string_view value) {
    // The cases are in lower case and the stems are not, so this relies on FirstLetter folding
    // case.
    switch (FirstLetter(key)) {
      case 'h':
        // The key is taken apart in two steps: HostDomain1 leaves "Domain1" in rest, and matching
        // that against Domain leaves "1" in index.
        if (!MatchIndexedKey(key, "Host", rest)) return;
        switch (FirstLetter(rest)) {
          case 'd':
            if (MatchIndexedKey(rest, "Domain", index) && !value.empty())
              starts.push_back({true, value, hosted_keys.Entry(index)});
            return;
          case 'e':
            if (MatchIndexedKey(rest, "Enabled", index) && StartsWithLetter(value, 'Y'))
              hosted_keys[index].enabled = true;
            return;
          case 'u':
            if (MatchIndexedKey(rest, "Unknown", index) && StartsWithLetter(value, 'D'))
              hosted_keys[index].discard = true;
            return;
        }
        return;
      case 'r':
        if (!MatchIndexedKey(key, "Remote", rest)) return;
        switch (FirstLetter(rest)) {
          case 'd':
            if (MatchIndexedKey(rest, "Domain", index)) {
              if (!value.empty()) starts.push_back({false, value, remote_keys.Entry(index)});
            } else if (MatchIndexedKey(rest, "Destination", index)) {
              // There is no test for an empty value here, so an empty later line clears an earlier
              // destination. The recipient behaves likewise.
              remote_keys[index].destination = value;
            }
            return;
          case 'e':
            if (MatchIndexedKey(rest, "Enabled", index) && StartsWithLetter(value, 'Y'))
              remote_keys[index].enabled = true;
            return;
          case 'r':
            if (MatchIndexedKey(rest, "Recipient", index)) remote_keys[index].recipient = value;
            return;
          case 'u':
            if (MatchIndexedKey(rest, "Unknown", index) && StartsWithLetter(value, 'F'))
              remote_keys[index].forward = true;
            return;
          case 'l':
            if (MatchIndexedKey(rest, "Lookup", index) && StartsWithLetter(value, 'Y'))
              remote_keys[index].lookup = true;
            return;
        }
        return;
    }
  });
  size_t hosted_rows = 0;
  // Each hosted start adds 1 and each remote one 0. With five starts of which three are hosted,
  // room is made for three and two records.
  for (const Start& start : starts) hosted_rows += start.hosted;
  lists.hosted.reserve(hosted_rows);
  lists.remote.reserve(starts.size() - hosted_rows);
  for (const Start& start : starts) {
    if (start.hosted) {
      const HostedKeys& keys = hosted_keys.At(start.entry);
      // The values are matched to the record's fields by position, so the two flags could change
      // places without a compile error.
      lists.hosted.push_back({keys.enabled, std::string(start.name), !keys.discard});
    } else {
      const RemoteKeys& keys = remote_keys.At(start.entry);
      lists.remote.push_back({keys.enabled, std::string(start.name), std::string(keys.destination),
                              keys.lookup, keys.forward, std::string(keys.recipient)});
    }
  }
  return lists;
}

DomainLists ReadDomainFile(const std::string& config_dir, platform::FileSystem& fs) {
  return ReadConfigDirFileWith<DomainLists>(config_dir, kDomainFileName, ParseDomainFile, fs);
}

namespace {

// Takes rows of records or of pointers to records, with RecordOf giving the record in both cases.
template <class HostedRows, class RemoteRows>
void WriteDomainLines(ConfigWriter& out, const HostedRows& hosted, const RemoteRows& remote) {
  IndexedKey key;
  out.Section("LocalHosts");
  std::uint32_t n = 1;
  // Starting from the end gives the last row index 1: of three rows, the third is written first
  // and the first gets 3.
  for (auto it = hosted.rbegin(); it != hosted.rend(); ++it, ++n) {
    const HostedDomainRecord& row = RecordOf(*it);
    std::string index = IndexText(n, 16);
    out.Setting(key("HostDomain", index), row.name);
    out.YesNo(key("HostEnabled", index), row.enabled);
    // The parser looks at the first letter alone, D here and F for the remote Forward, so another
    // wording would have to keep those letters.
    out.Setting(key("HostUnknown", index), row.unknownToPostMaster ? "PostMaster" : "Discard");
  }
  out.Section("RemoteHosts");
  // Counting starts again, which causes no clash because the keys of the two sections begin with
  // different stems.
  n = 1;
  for (auto it = remote.rbegin(); it != remote.rend(); ++it, ++n) {
    const RemoteDomainRecord& row = RecordOf(*it);
    std::string index = IndexText(n, 16);
    out.Setting(key("RemoteDomain", index), row.name);
    out.Setting(key("RemoteDestination", index), row.destination);
    out.Setting(key("RemoteRecipient", index), row.recipient);
    out.YesNo(key("RemoteEnabled", index), row.enabled);
    out.Setting(key("RemoteUnknown", index), row.unknownForward ? "Forward" : "Discard");
    out.YesNo(key("RemoteLookup", index), row.localLookup);
  }
}

}  // namespace

std::string DomainFileBytes(const std::vector<HostedDomainRecord>& hosted,
                            const std::vector<RemoteDomainRecord>& remote) {
  ConfigWriter out;
  WriteDomainLines(out, hosted, remote);
  return out.Take();
}

bool WriteDomainFile(const std::string& config_dir, const std::vector<HostedDomainRecord>& hosted,
                     const std::vector<RemoteDomainRecord>& remote, std::string* error, platform::FileSystem& fs) {
  return WriteConfigDirFile(
      config_dir, kDomainFileName,
      [&](ConfigWriter& out) { WriteDomainLines(out, hosted, remote); }, error, fs);
}

// Writes the same lines as the overload above, but from pointers, so the caller need not copy its
// records into new vectors.
bool WriteDomainFile(const std::string& config_dir,
                     const std::vector<const HostedDomainRecord*>& hosted,
                     const std::vector<const RemoteDomainRecord*>& remote, std::string* error, platform::FileSystem& fs) {
  return WriteConfigDirFile(
      config_dir, kDomainFileName,
      [&](ConfigWriter& out) { WriteDomainLines(out, hosted, remote); }, error, fs);
}

}  // namespace tovik
