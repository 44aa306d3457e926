// DOMAIN.DAT: the hosted domains (delivered to local users) and the remote domains
// (passed on to a destination host), with their reader and writer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "admin/core/config_syntax.h"
#include "platform/file_system.h"

namespace tovik {

inline constexpr std::string_view kDomainFileName = "DOMAIN.DAT";

struct HostedDomainRecord {
  bool enabled = true;
  std::string name;
  bool unknownToPostMaster = true;  // off: mail for an unknown recipient is discarded
  bool operator==(const HostedDomainRecord&) const = default;
};

struct RemoteDomainRecord {
  bool enabled = true;
  std::string name;
  std::string destination;
  bool localLookup = false;
  bool unknownForward = false;  // on: mail for an unknown recipient goes to `recipient`
  std::string recipient;
  bool operator==(const RemoteDomainRecord&) const = default;
};

// Both lists in the order the page shows them, top row first.
struct DomainLists {
  std::vector<HostedDomainRecord> hosted;
  std::vector<RemoteDomainRecord> remote;
  ReadStatus status;  // opened; cut_short: the file was not read whole
};

// Rows come out in the order of their HostDomain / RemoteDomain lines. The keys of an
// entry may stand anywhere in the file; index texts are compared without regard to case.
DomainLists ParseDomainFile(std::string_view bytes);
// Reads DOMAIN.DAT from the configuration directory; a missing file gives empty lists.
DomainLists ReadDomainFile(const std::string& config_dir,
    platform::FileSystem& fs = platform::RealDisk());

// The file's bytes. The rows are given top row first; each list is numbered from its
// bottom row (index 1) upward, so a file written and read back shows the rows reversed.
std::string DomainFileBytes(const std::vector<HostedDomainRecord>& hosted,
                            const std::vector<RemoteDomainRecord>& remote);
// Replaces DOMAIN.DAT atomically; false, with the reason in `error`, on failure.
bool WriteDomainFile(const std::string& config_dir, const std::vector<HostedDomainRecord>& hosted,
                     const std::vector<RemoteDomainRecord>& remote, std::string* error,
    platform::FileSystem& fs = platform::RealDisk());
// The same from the rows' own records, without copying them.
bool WriteDomainFile(const std::string& config_dir,
                     const std::vector<const HostedDomainRecord*>& hosted,
                     const std::vector<const RemoteDomainRecord*>& remote, std::string* error,
    platform::FileSystem& fs = platform::RealDisk());

}  // namespace tovik
