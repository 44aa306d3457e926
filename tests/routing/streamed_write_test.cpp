// Files written through the configuration directory are built and handed to the file in
// pieces, from records or from pointers to the rows' records; what lands on disk must be
// exactly the bytes the writers give in one string.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "admin/routing/connect_file.h"
#include "admin/routing/domain_file.h"
#include "admin/routing/replace_file.h"
#include "admin/routing/respond_file.h"
#include "admin/routing/schedule_file.h"
#include "tests/support/temp_dir.h"

namespace tovik {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

// One way of writing one file. The function bytes gives the whole expected text, and write puts
// the same records into a file called name inside dir. A name may occur in several cases, because
// each overload of a writer is a case of its own.
struct StreamedCase {
  const char* name;
  std::function<std::string()> bytes;
  std::function<bool(const std::string& dir, std::string* error)> write;
};

// Enough rows for many pieces, texts of varying length (pieces end mid-row).
std::vector<StreamedCase> Cases() {
  // The rows are static because the lambdas returned below use them without a capture and run
  // after Cases has returned.
  static std::vector<HostedDomainRecord> hosted;
  static std::vector<RemoteDomainRecord> remote;
  static std::vector<PopConnectorRecord> connectors;
  static std::vector<ScheduleEntry> entries;
  static std::vector<ReplacementRule> rules;
  static std::vector<ResponderRecord> responders;
  // A second call must not append the rows again.
  if (hosted.empty()) {
    for (int i = 0; i < 6000; ++i) {
      // The row number is followed by 0 to 36 letters, so row 38 gives "38d". The uneven lengths
      // make the pieces end at different places within a row.
      std::string n = std::to_string(i) + std::string(static_cast<size_t>(i % 37), 'd');
      hosted.push_back({i % 3 != 0, "h" + n + ".org", i % 2 == 0});
      // The flags follow different divisors, so the rows mix their combinations. Every fourth row
      // has an empty recipient.
      remote.push_back({i % 2 == 0, "r" + n + ".org", "relay" + n, i % 5 == 0, i % 3 == 0,
                        i % 4 ? "pm@" + n : ""});
      connectors.push_back({"pop" + n, "user" + n, "pw" + n, true, PopDirective::MailBox, "box" + n,
                            "", i % 2 == 0, false, true, i, i % 7 == 0});
      // Day and hour cycle separately: row 12 takes kDayNames[5] and 02:05. The hour stays a
      // single digit after the 0, so the times run from 00:05 to 09:05.
      entries.push_back({std::string(kDayNames[i % 7]), "0" + std::to_string(i % 10) + ":05"});
      rules.push_back({"*@" + n, "to" + n + "@x"});
      responders.push_back(
          {"a" + n + "@x", " subject " + n, "/m/" + n, "", "", "", {"/f/" + n, "/g/" + n}});
    }
  }
  static std::vector<const HostedDomainRecord*> hosted_refs;
  static std::vector<const RemoteDomainRecord*> remote_refs;
  static std::vector<const ResponderRecord*> responder_refs;
  // The pointers are taken only once the vectors are full. Taken during the filling, they would
  // dangle as soon as a push_back moved the records. For the same reason nothing may be added to
  // the vectors afterwards.
  if (hosted_refs.empty()) {
    for (const auto& r : hosted) hosted_refs.push_back(&r);
    for (const auto& r : remote) remote_refs.push_back(&r);
    for (const auto& r : responders) responder_refs.push_back(&r);
  }
  // DOMAIN.DAT and RESPOND.DAT appear twice, once from pointers and once from the records
  // themselves. Both must give the bytes built from the records.
  return {
      {"DOMAIN.DAT", [] { return DomainFileBytes(hosted, remote); },
       [](auto& d, auto* e) { return WriteDomainFile(d, hosted_refs, remote_refs, e); }},
      {"RESPOND.DAT", [] { return RespondFileBytes(responders); },
       [](auto& d, auto* e) { return WriteRespondFile(d, responder_refs, e); }},
      {"DOMAIN.DAT", [] { return DomainFileBytes(hosted, remote); },
       [](auto& d, auto* e) { return WriteDomainFile(d, hosted, remote, e); }},
      {"CONNECT.DAT", [] { return ConnectFileBytes({}, connectors); },
       [](auto& d, auto* e) { return WriteConnectFile(d, {}, connectors, e); }},
      {"SCHEDULE.DAT", [] { return ScheduleFileBytes({}, entries); },
       [](auto& d, auto* e) { return WriteScheduleFile(d, {}, entries, e); }},
      {"REPLACE.DAT", [] { return ReplaceFileBytes(rules); },
       [](auto& d, auto* e) { return WriteReplaceFile(d, rules, e); }},
      {"RESPOND.DAT", [] { return RespondFileBytes(responders); },
       [](auto& d, auto* e) { return WriteRespondFile(d, responders, e); }},
      {"REPLACE.DAT", [] { return ReplaceFileBytes(rules); },
       [](auto& d, auto* e) {
         // This overload takes a row count and a function that supplies row i on request, instead
         // of a vector.
         return WriteReplaceFile(
             d, rules.size(),
             [](size_t i) { return ReplacementRuleView(rules[i].criteria, rules[i].replacement); },
             e);
       }},
  };
}

TEST(StreamedWrite, FileHoldsExactlyTheWritersBytes) {
  for (const StreamedCase& c : Cases()) {
    // A new directory for each case keeps a file of the same name from an earlier case out of the
    // comparison.
    TempDir dir;
    std::string error;
    ASSERT_TRUE(c.write(dir.path(), &error)) << c.name << ": " << error;
    std::string expected = c.bytes();
    // 64 KiB is 65536 bytes, so a text above 100000 needs at least two pieces.
    EXPECT_GT(expected.size(), 100000u) << c.name;  // a piece is 64 KiB
    // Comparing inside EXPECT_TRUE keeps a failure from printing both large texts.
    EXPECT_TRUE(ReadFile(dir / c.name) == expected) << c.name;
  }
}

}  // namespace
}  // namespace tovik
