// tovikctl apply on fixture files, run as the built program: every routing file is
// read by its page and rewritten byte for byte as its format says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

// One routing file: its name under Config, the bytes put there before the run and the exact bytes
// expected afterwards.
struct FileCase {
  const char* name;
  std::string before;
  std::string after;
};

// The last line gets its CRLF too, and an empty string gives a blank line, which is how the tables
// below separate sections.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) out += std::string(line) + "\r\n";
  return out;
}

// DOMAIN.DAT comes back with its rows reversed: beta moves from index 1 to 2, and indexes A and a
// meet as one entry, renumbered 1. In CONNECT.DAT "12abc" is cut to 12 while the interval "abc"
// stays as text, and absent keys gain defaults. In SCHEDULE.DAT 2000 is limited to 1439 and -3 to
// 0, and Mo 08:07 is dropped. REPLACE.DAT loses the comment and the indented line, but "x=y=z"
// keeps its second equals sign. RESPOND.DAT loses Subscribe0, keeps the repeated AttachFile0 and
// moves MessagePath0 ahead of ReplyTo0.
const FileCase kFiles[] = {
    {"DOMAIN.DAT",
     Lines({"[LocalHosts]", "HostDomain1=beta", "HostEnabled1=Yes", "HostUnknown1=Discard",
            "HostDomain2=alpha", "HostEnabled2=no", "[RemoteHosts]", "RemoteDomainA=far.example",
            "RemoteDestinationa=relay.example", "RemoteLookupa=Yes", "RemoteUnknownA=forward",
            "RemoteRecipientA=pm@example.com", "RemoteEnabledA=Y", "RemoteHostTypeA=ignored"}),
     Lines({"[LocalHosts]", "HostDomain1=alpha", "HostEnabled1=No", "HostUnknown1=PostMaster",
            "HostDomain2=beta", "HostEnabled2=Yes", "HostUnknown2=Discard", "", "[RemoteHosts]",
            "RemoteDomain1=far.example", "RemoteDestination1=relay.example",
            "RemoteRecipient1=pm@example.com", "RemoteEnabled1=Yes", "RemoteUnknown1=Forward",
            "RemoteLookup1=Yes"})},
    {"CONNECT.DAT",
     Lines({"[Options]", "PrePing=Yes", "PrePingTimeout=30", "MaxOutKb=12abc",
            "RequeueInterval=abc", "[POPHosts]", "POPHost1=pop.example", "POPName1=joe",
            "POPPass1=0123ABCD", "POPDirective1=mailbox", "POPLocalBox1=joe", "POPEnabled1=never",
            "POPMaxMessage1=-5", "[SMTPHosts]", "Destination=relay", "DestHost=smtp.example"}),
     Lines({"[Options]",
            "PrePing=Yes",
            "PrePingTimeout=30",
            "DefinePrePingHost=No",
            "PrePingHost=",
            "EnforceMaxOut=No",
            "MaxOutKb=12",
            "RequeueInterval=abc",
            "RequeueFrequency=24",
            "",
            "[POPHosts]",
            "POPHost1=pop.example",
            "POPName1=joe",
            "POPPass1=0123ABCD",
            "POPLocalBox1=joe",
            "POPRemote1=",
            "POPDelete1=Yes",
            "UseLast1=No",
            "POPEnabled1=No",
            "POPMaxMessage1=-5",
            "POPEnforceMax1=No",
            "POPDirective1=MailBox",
            "",
            "[SMTPHosts]",
            "Destination=Routed",
            "DestHost=smtp.example"})},
    {"SCHEDULE.DAT",
     Lines({"[Timers]", "ProcessLocal=2000", "InboundPOPProcessing=polled",
            "OutboundSMTPProcessing=Never", "POPWithSMTPConnect=No", "MaxMailAge=-3", "[Schedule]",
            "ProcessAt=Mo 07:30", "ProcessAt=Fr 17:00", "ProcessAt=Mo 08:07",
            "ProcessAt=su 23:55"}),
     Lines({"[Timers]", "ProcessLocal=1439", "ProcessRemote=60", "InboundPOPProcessing=Polled",
            "MaxWaitingMail=0", "MaxMailAge=0", "OutboundSMTPProcessing=nMessagesWaiting",
            "POPWithSMTPConnect=No", "", "[Schedule]", "ProcessAt=Mo 07:30", "ProcessAt=Fr 17:00",
            "ProcessAt=Su 23:55"})},
    {"REPLACE.DAT",
     Lines({"; comment", "[Replace]", "*@old.example=%1@new.example", " indented=skipped", "a = b",
            "x=y=z"}),
     Lines({"[Replace]", "*@old.example=%1@new.example", "a=b", "x=y=z"})},
    {"RESPOND.DAT",
     Lines({"[AutoResponders]", "ResponderAddress0=info@example.com", "Subject0=Thanks %s",
            "ReplyTo0=me@example.com", "AttachFile0=SYS:a.txt", "AttachFile0=SYS:a.txt",
            "Subscribe0=sales@example.com", "MessagePath0=SYS:reply.txt",
            "ResponderAddress1=help@example.com"}),
     Lines({"[AutoResponders]", "ResponderAddress0=info@example.com", "Subject0=Thanks %s",
            "MessagePath0=SYS:reply.txt", "ReplyTo0=me@example.com", "AttachFile0=SYS:a.txt",
            "AttachFile0=SYS:a.txt", "ResponderAddress1=help@example.com"})},
};

TEST(ApplyCommand, RewritesEveryRoutingFileByteForByte) {
#ifndef TOVIKCTL_PATH
  // The path macro is tested at compile time, so a build without the program reports a skip
  // instead of a failure.
  GTEST_SKIP() << "tovikctl is not built";
#else
  TempDir base;
  for (const char* d : {"Config", "Users", "Spool", "Outbox", "Safe", "BadMsgs"})
    testing_support::MakeDirs(base / d);
  // The five files are put in place before the single run, so one apply has to handle them
  // together.
  for (const auto& file : kFiles)
    testing_support::WriteFile(base / "Config/" + file.name, file.before);
  // The single quotes keep a path with spaces as one shell word. Only the error output is thrown
  // away; the exit status still reaches the check below.
  std::string command =
      std::string("'") + TOVIKCTL_PATH + "' apply --base '" + base.path() + "' 2>/dev/null";
  // A failed run stops the test here, since comparing files it did not rewrite would only add
  // noise.
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const auto& file : kFiles)
    EXPECT_EQ(testing_support::ReadFile(base / "Config/" + file.name), file.after) << file.name;
#endif
}

}  // namespace
