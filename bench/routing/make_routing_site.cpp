// Writes a base directory whose Config holds large routing files, for timing
// `tovikctl apply` against `cp -r`: 10,000 hosted and 10,000 remote domains, 2,000
// connectors, 10,000 schedule rows, 10,000 rules and 10,000 responders with three
// attachments each, times SCALE (0.1 gives the tenfold smaller site).
// usage: make_routing_site DIR SCALE
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "admin/core/admin_app.h"
#include "admin/routing/connect_file.h"
#include "admin/routing/domain_file.h"
#include "admin/routing/replace_file.h"
#include "admin/routing/respond_file.h"
#include "admin/routing/schedule_file.h"
#include "platform/atomic_file.h"

using namespace tovik;

// Builds the records of each routing file in memory, turns them into bytes with the same functions
// the program has for these files, and writes them under DIR/Config. The tables are independent of
// each other and their sizes all go through the scaling lambda, so the content depends on SCALE
// alone. The exit status is 2 for wrong arguments, 1 when a file could not be written and 0
// otherwise.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_routing_site DIR SCALE\n");
    return 2;
  }
  std::string base = std::string(argv[1]) + "/";
  double scale = std::atof(argv[2]);
  // Cuts off fractions: with SCALE 0.1, 2000 becomes 200. A SCALE that is not a number reads as 0
  // and gives empty tables.
  auto n = [&](int count) { return static_cast<int>(count * scale); };
  ::mkdir(base.c_str(), 0777);
  // Results of mkdir are ignored, so directories already there are used again. If DIR could not be
  // made, the writes at the end fail and set the exit status.
  for (const char* d : {"Config", "Users", "Spool", "Outbox", "Safe", "BadMsgs"})
    ::mkdir((base + d).c_str(), 0777);
  std::string config = base + "Config/";

  std::vector<HostedDomainRecord> hosted(n(10000));
  for (size_t i = 0; i < hosted.size(); ++i) hosted[i].name = "hosted" + std::to_string(i) + ".example.org";
  std::vector<RemoteDomainRecord> remote(n(10000));
  for (size_t i = 0; i < remote.size(); ++i) {
    remote[i].name = "remote" + std::to_string(i) + ".example.net";
    // Only 50 different destinations, shared by all the remote domains: remote0 and remote50 both
    // go to mx0.
    remote[i].destination = "mx" + std::to_string(i % 50) + ".example.net";
    remote[i].recipient = "postmaster@example.net";
    remote[i].unknownForward = i % 2;
  }
  std::vector<PopConnectorRecord> connectors(n(2000));
  for (size_t i = 0; i < connectors.size(); ++i) {
    connectors[i].name = "pop" + std::to_string(i) + ".example.com";
    connectors[i].userName = "user" + std::to_string(i);
    connectors[i].password = "secret" + std::to_string(i);
  }
  std::vector<ScheduleEntry> entries(n(10000));
  for (size_t i = 0; i < entries.size(); ++i) {
    char time[8];
    // Steps five minutes per row and wraps after a day: row 13 is 01:05, row 287 is 23:55, row 288
    // is 00:00 again. The weekday moves on with every row, and as 288 and 7 have no common factor,
    // a pair of day and time comes back only after 2016 rows.
    std::snprintf(time, sizeof time, "%02zu:%02zu", (i / 12) % 24, (i % 12) * 5);
    entries[i] = {std::string(kDayNames[i % 7]), time};
  }
  std::vector<ReplacementRule> rules(n(10000));
  for (size_t i = 0; i < rules.size(); ++i)
    rules[i] = {"*@old" + std::to_string(i) + ".example.org", "%1@new" + std::to_string(i) + ".example.org"};
  std::vector<ResponderRecord> responders(n(10000));
  for (size_t i = 0; i < responders.size(); ++i) {
    auto& r = responders[i];
    r.address = "info" + std::to_string(i) + "@example.org";
    r.subject = "Thank you for your mail";
    r.messagePath = "SYS:TOVIK/REPLY" + std::to_string(i) + ".TXT";
    r.replyTo = "noreply@example.org";
    // The first attachment is different for each responder; the other two are the same for all.
    r.attachments = {"SYS:DOCS/A" + std::to_string(i) + ".PDF", "SYS:DOCS/B.PDF", "SYS:DOCS/C.PDF"};
  }

  // The chain stops at the first failed write, leaving the files before it in place. PARSE.DAT
  // gets the default text whatever the scale.
  bool ok = platform::WriteFileAtomically(config + "DOMAIN.DAT", DomainFileBytes(hosted, remote)) &&
            platform::WriteFileAtomically(config + "CONNECT.DAT", ConnectFileBytes(OutboundSettings{}, connectors)) &&
            platform::WriteFileAtomically(config + "SCHEDULE.DAT", ScheduleFileBytes(ScheduleTimers{}, entries)) &&
            platform::WriteFileAtomically(config + "REPLACE.DAT", ReplaceFileBytes(rules)) &&
            platform::WriteFileAtomically(config + "RESPOND.DAT", RespondFileBytes(responders)) &&
            platform::WriteFileAtomically(config + "PARSE.DAT", kDefaultParseDat);
  return ok ? 0 : 1;
}
