/*
 * Turns the text of the connector file into outbound settings and POP connectors, and back.
 * Reading is one pass that collects keys by index text and remembers where connectors start; the
 * records are put together after the last line, so a connector's other keys may stand before or
 * after its POPHost line. Until then the collected texts are views, copied into strings only when
 * the records are built. Both ways of writing share one template, which numbers the connectors
 * afresh.
 */
#include "admin/routing/connect_file.h"

#include "admin/accounts/password_encoding.h"
#include "admin/core/config_writer.h"
#include "admin/routing/setting_lines.h"

namespace tovik {
namespace {

// Characters of MaxOutKb's text that take part in its conversion when written.
constexpr size_t kMaxOutKbDigits = 14;
// DestHost is written with at most this many characters.
constexpr size_t kDestHostLimit = 254;

// What the lines of one index text say: the last text of each key, the last number,
// the last directive that names one, and every flag that any line changes.
struct ConnectorKeys {
  std::string_view userName, password, localBox, remote;
  // Each flag marks a departure from the record's default, so an index with no such lines gives an
  // enabled connector that deletes mail after download.
  bool disabled = false, keep_mail = false, use_last = false, enforce_max = false;
  std::int32_t max_kb = 0;
  PopDirective directive = PopDirective::HeaderScan;
};

// Spellings here differ in case from those the writer uses (Preping, PrePing), so reading a
// written file back depends on KeyEquals ignoring case.
void ApplyPlainKey(std::string_view key, std::string_view value, OutboundSettings& s) {
  if (KeyEquals(key, "Preping")) {
    // Nothing sets the flag back to false: a Yes line followed by a No line leaves it true. For
    // the text settings the last line wins.
    if (StartsWithLetter(value, 'Y')) s.prePing = true;
  } else if (KeyEquals(key, "PrepingTimeout")) {
    s.prePingTimeout = value;
  } else if (KeyEquals(key, "PrepingHost")) {
    s.prePingHost = value;
  } else if (KeyEquals(key, "RequeueInterval")) {
    s.requeueInterval = value;
  } else if (KeyEquals(key, "RequeueFrequency")) {
    s.requeueFrequency = value;
  } else if (KeyEquals(key, "DefinePrepingHost")) {
    if (StartsWithLetter(value, 'Y')) s.definePrePingHost = true;
  } else if (KeyEquals(key, "EnforceMaxOut")) {
    if (StartsWithLetter(value, 'Y')) s.enforceMaxOut = true;
  } else if (KeyEquals(key, "MaxOutKb")) {
    s.maxOutKb = value;
  } else if (KeyEquals(key, "Destination")) {
    // Only 'R' moves the choice; any other value leaves it where it was.
    if (StartsWithLetter(value, 'R')) s.destination = OutboundDestination::Routed;
  } else if (KeyEquals(key, "DestHost")) {
    s.destHost = value;
  }
}

void ApplyIndexedKey(std::string_view key, std::string_view value,
                     IndexTable<ConnectorKeys>& keys) {
  // The table is touched only after a stem has matched, and for a flag only when the value moves
  // it off its default.
  std::string_view index;
  if (MatchIndexedKey(key, "POPName", index)) {
    keys[index].userName = value;
  } else if (MatchIndexedKey(key, "POPPass", index)) {
    keys[index].password = value;
  } else if (MatchIndexedKey(key, "POPLocalBox", index)) {
    keys[index].localBox = value;
  } else if (MatchIndexedKey(key, "POPRemote", index)) {
    keys[index].remote = value;
  } else if (MatchIndexedKey(key, "POPEnabled", index)) {
    if (StartsWithLetter(value, 'N')) keys[index].disabled = true;
  } else if (MatchIndexedKey(key, "POPDelete", index)) {
    if (StartsWithLetter(value, 'N')) keys[index].keep_mail = true;
  } else if (MatchIndexedKey(key, "UseLast", index)) {
    if (StartsWithLetter(value, 'Y')) keys[index].use_last = true;
  } else if (MatchIndexedKey(key, "POPEnforceMax", index)) {
    if (StartsWithLetter(value, 'Y')) keys[index].enforce_max = true;
  } else if (MatchIndexedKey(key, "POPMaxMessage", index)) {
    keys[index].max_kb = ConvertNumber(value);
  } else if (MatchIndexedKey(key, "POPDirective", index)) {
    // HeaderScan is the starting value and has no case here, so a Forward line followed by a
    // HeaderScan line still gives Forward.
    if (StartsWithLetter(value, 'F'))
      keys[index].directive = PopDirective::Forward;
    else if (StartsWithLetter(value, 'M'))
      keys[index].directive = PopDirective::MailBox;
  }
}

const char* DirectiveText(PopDirective d) {
  switch (d) {
    case PopDirective::MailBox:
      return "MailBox";
    case PopDirective::Forward:
      return "Forward";
    case PopDirective::HeaderScan:
      break;
  }
  // Standing after the switch, this also covers a value outside the enumeration.
  return "HeaderScan";
}

}  // namespace

ConnectFile ParseConnectFile(std::string_view bytes) {
  ConnectFile file;
  SettingReader reader(bytes);
  IndexTable<ConnectorKeys> keys;
  ChunkedList<std::pair<std::string_view, size_t>> starts;  // name, index text's entry
  std::string_view index;
  reader.ForEach(file.status, [&](std::string_view key, std::string_view value) {
    // An empty line therefore cannot blank an earlier text: an empty RequeueInterval leaves the
    // default of 60, and an empty POPHost starts no connector.
    if (value.empty()) return;  // this file tests emptiness after trimming
    if (MatchIndexedKey(key, "POPHost", index)) {
      // The entry's number is kept, as its keys may still change with later lines. Two POPHost
      // lines with one index text give two connectors with the same keys.
      starts.emplace_back(value, keys.Entry(index));
      return;
    }
    ApplyPlainKey(key, value, file.settings);
    ApplyIndexedKey(key, value, keys);
  });
  file.connectors.reserve(starts.size());
  for (const auto& [name, entry] : starts) {
    const ConnectorKeys& k = keys.At(entry);
    PopConnectorRecord& record = file.connectors.emplace_back();
    record.name = name;
    record.userName = k.userName;
    record.password = k.password;
    record.localBox = k.localBox;
    record.remote = k.remote;
    record.enabled = !k.disabled;
    record.deleteAfterDownload = !k.keep_mail;
    record.useLast = k.use_last;
    record.enforceMax = k.enforce_max;
    record.maxMessageKb = k.max_kb;
    record.directive = k.directive;
    // Without this flag WriteConnectLines would encode the already stored text a second time.
    record.PasswordEncoded = true;
  }
  return file;
}

ConnectFile ReadConnectFile(const std::string& config_dir, platform::FileSystem& fs) {
  return ReadConfigDirFileWith<ConnectFile>(config_dir, kConnectFileName, ParseConnectFile, fs);
}

namespace {

// Rows holds either records or pointers to them; RecordOf hides the difference, so both kinds of
// caller get the same lines.
template <class Rows>
void WriteConnectLines(ConfigWriter& out, const OutboundSettings& s, const Rows& connectors) {
  out.Section("Options");
  out.YesNo("PrePing", s.prePing);
  out.Setting("PrePingTimeout", s.prePingTimeout);
  out.YesNo("DefinePrePingHost", s.definePrePingHost);
  out.Setting("PrePingHost", s.prePingHost);
  out.YesNo("EnforceMaxOut", s.enforceMaxOut);
  // The text is cut before it is converted: of sixteen digits the first fourteen count and the
  // last two are dropped.
  out.Number("MaxOutKb", ConvertNumber(std::string_view(s.maxOutKb).substr(0, kMaxOutKbDigits)));
  out.Setting("RequeueInterval", s.requeueInterval);
  out.Setting("RequeueFrequency", s.requeueFrequency);
  out.Section("POPHosts");
  IndexedKey key;
  std::uint32_t n = 1;
  for (const auto& row : connectors) {
    const PopConnectorRecord& c = RecordOf(row);
    // Indexes follow the row position and not the index a connector was read under; the sixteenth
    // row gets 10.
    std::string index = IndexText(n++, 16);
    out.Setting(key("POPHost", index), c.name);
    out.Setting(key("POPName", index), c.userName);
    // A plain password is encoded only now, with the host name as its key text. A stored one
    // passes through unchanged, so it belongs to the name it was encoded with.
    out.Setting(key("POPPass", index),
                c.PasswordEncoded ? c.password : EncodePopPassword(c.name, c.password));
    out.Setting(key("POPLocalBox", index), c.localBox);
    out.Setting(key("POPRemote", index), c.remote);
    out.YesNo(key("POPDelete", index), c.deleteAfterDownload);
    out.YesNo(key("UseLast", index), c.useLast);
    out.YesNo(key("POPEnabled", index), c.enabled);
    out.Number(key("POPMaxMessage", index), c.maxMessageKb);
    out.YesNo(key("POPEnforceMax", index), c.enforceMax);
    out.Setting(key("POPDirective", index), DirectiveText(c.directive));
  }
  out.Section("SMTPHosts");
  out.Setting("Destination", s.destination == OutboundDestination::Direct ? "Direct" : "Routed");
  out.Setting("DestHost", std::string_view(s.destHost).substr(0, kDestHostLimit));
}

}  // namespace

std::string ConnectFileBytes(const OutboundSettings& s,
                             const std::vector<PopConnectorRecord>& connectors) {
  ConfigWriter out;
  WriteConnectLines(out, s, connectors);
  return out.Take();
}

bool WriteConnectFile(const std::string& config_dir, const OutboundSettings& settings,
                      const std::vector<PopConnectorRecord>& connectors, std::string* error, platform::FileSystem& fs) {
  return WriteConfigDirFile(
      config_dir, kConnectFileName,
      [&](ConfigWriter& out) { WriteConnectLines(out, settings, connectors); }, error, fs);
}

bool WriteConnectFileOfRows(const std::string& config_dir, const OutboundSettings& settings,
                            const std::vector<const PopConnectorRecord*>& connectors,
                            std::string* error, platform::FileSystem& fs) {
  return WriteConfigDirFile(
      config_dir, kConnectFileName,
      [&](ConfigWriter& out) { WriteConnectLines(out, settings, connectors); }, error, fs);
}

}  // namespace tovik
