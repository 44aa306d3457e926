// CONNECT.DAT: the POP collection connectors and the outbound SMTP settings, with the
// reader and writer. POP passwords are written in their stored (encoded) form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "admin/core/config_syntax.h"
#include "platform/file_system.h"

namespace tovik {

inline constexpr std::string_view kConnectFileName = "CONNECT.DAT";

enum class PopDirective { HeaderScan, MailBox, Forward };

struct PopConnectorRecord {
  std::string name;  // the POP host; also the key text of the password encoding
  std::string userName;
  std::string password;          // plain, or the stored text while PasswordEncoded is set
  bool PasswordEncoded = false;  // set for every record read from the file
  PopDirective directive = PopDirective::HeaderScan;
  std::string localBox;  // for MailBox
  std::string remote;    // for Forward
  bool deleteAfterDownload = true;
  bool useLast = false;
  bool enabled = true;
  std::int32_t maxMessageKb = 0;
  bool enforceMax = false;
  bool operator==(const PopConnectorRecord&) const = default;
};

enum class OutboundDestination { Direct, Routed };

// The outbound and miscellaneous settings, as the page's controls hold them. Texts are
// written as typed; maxOutKb is converted to a number only when written.
struct OutboundSettings {
  bool prePing = false;
  std::string prePingTimeout;
  bool definePrePingHost = false;
  std::string prePingHost;
  bool enforceMaxOut = false;
  std::string maxOutKb;
  std::string requeueInterval = "60";
  std::string requeueFrequency = "24";
  OutboundDestination destination = OutboundDestination::Direct;
  std::string destHost;
};

struct ConnectFile {
  OutboundSettings settings;
  std::vector<PopConnectorRecord> connectors;  // top row first
  ReadStatus status;
};

// Connectors come out in the order of their POPHost lines, each with PasswordEncoded
// set. A line whose value is spaces alone takes no part (values are trimmed first).
ConnectFile ParseConnectFile(std::string_view bytes);
// Reads CONNECT.DAT from the configuration directory; a missing file gives the defaults.
ConnectFile ReadConnectFile(const std::string& config_dir,
    platform::FileSystem& fs = platform::RealDisk());

// The file's bytes, connectors top row first with index 1, 2, ... in hexadecimal.
std::string ConnectFileBytes(const OutboundSettings& settings,
                             const std::vector<PopConnectorRecord>& connectors);
bool WriteConnectFile(const std::string& config_dir, const OutboundSettings& settings,
                      const std::vector<PopConnectorRecord>& connectors, std::string* error,
    platform::FileSystem& fs = platform::RealDisk());
// The same from the rows' own records, without copying them.
bool WriteConnectFileOfRows(const std::string& config_dir, const OutboundSettings& settings,
                            const std::vector<const PopConnectorRecord*>& connectors,
                            std::string* error,
    platform::FileSystem& fs = platform::RealDisk());

}  // namespace tovik
