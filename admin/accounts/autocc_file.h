// AUTOCC.DAT: addresses that trigger automatic carbon copies (mailing lists among
// them), with the subscription changes of Subscrbe.dat merged in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/accounts/config_file_io.h"
#include "platform/file_system.h"
#include "admin/accounts/consumed_file.h"

namespace tovik {

inline constexpr char kAutoCcFileName[] = "AUTOCC.DAT";

struct AutoCcEntry {
  std::string address;                  // Originator
  std::vector<std::string> recipients;  // Recipient keys, in order
  bool mailing_list = false;            // MailList
  bool apply_inbound = false;           // ApplyInbound
  bool apply_local = false;             // ApplyLocal
  bool operator==(const AutoCcEntry&) const = default;
};

struct AutoCcList {
  std::vector<AutoCcEntry> entries;  // in the order of the Originator keys of the file
  bool opened = false;
  bool cut_short = false;                     // not read whole (ReadStatus): do not rewrite
  std::optional<ConsumedFile> subscriptions;  // Subscrbe.dat as merged; removed after a save
  std::vector<Warning> warnings;              // to show once at set-up
};

// Every "Originator<suffix>" key makes an entry; MailList, ApplyInbound, ApplyLocal and
// Recipient keys with the same suffix (without regard to case) fill it.
AutoCcList ParseAutoCcFile(std::string_view bytes);
// "[CCList]", then per entry, n from 0 in decimal: Originator, MailList, ApplyInbound,
// ApplyLocal and one Recipient line per copy address.
std::string FormatAutoCcFile(const std::vector<AutoCcEntry>& entries);

// Reads AUTOCC.DAT and, when it was read whole, merges Subscrbe.dat.
AutoCcList ReadAutoCcFile(const std::string& config_dir, platform::FileSystem& fs = platform::RealDisk());
// Replaces AUTOCC.DAT, then removes Subscrbe.dat unless it changed since it was read.
// Refused (nothing touched) when the reading was cut short; on a write failure
// Subscrbe.dat is kept and a warning says so.
SaveResult WriteAutoCcFile(const std::string& config_dir, AutoCcList& list, platform::FileSystem& fs = platform::RealDisk());

}  // namespace tovik
