// The one-pass list readers against straightforward readers that follow the algorithm
// word for word: a first pass over the lines and, for each entry it starts, a scan of
// the whole file from its beginning for the entry's other keys.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "admin/core/config_syntax.h"
#include "admin/routing/connect_file.h"
#include "admin/routing/domain_file.h"
#include "admin/routing/respond_file.h"

namespace tovik {
namespace {

using LineFn = std::function<void(const std::string& key, const std::string& value)>;

// The reading loop: skip lines starting with ' ', '#', ';' or '[', lines without '=',
// lines whose key or value is empty (before or after trimming, as asked), trim, apply;
// stop after the end of the file or an incomplete line.
void ReferenceLoop(std::string_view bytes, bool empty_after_trim, const LineFn& apply) {
  ConfigFileReader reader(bytes);
  std::string key, value;
  for (;;) {
    LineResult r = reader.ReadConfigLine(key, value);
    // Tested before trimming: " a=b" is skipped for its leading blank, although its trimmed key
    // would be usable.
    bool skip = !key.empty() && (key[0] == ' ' || key[0] == '#' || key[0] == ';' || key[0] == '[');
    // These two results carry no pair to apply. Any other result is applied when both sides have
    // text, even one that ends the loop below.
    skip = skip || r == LineWithoutEquals || r == LineEndOfFile;
    // The two modes differ for a value of blanks alone: tested here, "a=   " passes and is applied
    // with an empty value; tested after trimming, the line is skipped.
    if (!empty_after_trim) skip = skip || key.empty() || value.empty();
    TrimBlanks(key);
    TrimBlanks(value);
    if (empty_after_trim) skip = skip || key.empty() || value.empty();
    if (!skip) apply(key, value);
    // A line without '=' is passed over and reading goes on; every other result but a complete
    // line ends it.
    if (r != LineComplete && r != LineWithoutEquals) break;
  }
}

// Calls `start` for each key "stem" + index (at least one character), with the index.
void ForEachStart(std::string_view bytes, bool empty_after_trim, const std::string& stem,
                  const std::function<void(const std::string& index, const std::string&)>& start) {
  // A key equal to the bare stem starts no entry, since the index needs at least one character.
  // The index goes to `start` as text, so "a" or "10" serves as well as "1".
  ReferenceLoop(bytes, empty_after_trim, [&](const std::string& key, const std::string& value) {
    if (key.size() > stem.size() && KeyEquals(key.substr(0, stem.size()), stem))
      start(key.substr(stem.size()), value);
  });
}

// Every start line rescans the whole file, so an entry's other keys count wherever they stand,
// even above the line that starts it or under another section header. A repeated start line gives
// a second record with the same details.
DomainLists ReferenceDomains(std::string_view bytes) {
  DomainLists out;
  // Both kinds of entry start in the one first pass, each appended to its own list.
  ReferenceLoop(bytes, false, [&](const std::string& k, const std::string& v) {
    auto starts = [&](const std::string& stem) {
      return k.size() > stem.size() && KeyEquals(k.substr(0, stem.size()), stem);
    };
    if (starts("HostDomain")) {
      // 10 is the length of "HostDomain", so "HostDomain10" gives the index "10".
      std::string index = k.substr(10);
      // Starts disabled, with the value of the start line as its name and unknown users going to
      // the postmaster.
      HostedDomainRecord r{false, v, true};
      // Both flags move one way only: once a Yes or a Discard has been seen, a later line with
      // another value does not turn it back. Whole keys are compared, so "HostEnabled1" does not
      // reach the entry with index "10".
      ReferenceLoop(bytes, false, [&](const std::string& key, const std::string& value) {
        if (KeyEquals(key, "HostEnabled" + index) && StartsWithLetter(value, 'Y')) r.enabled = true;
        if (KeyEquals(key, "HostUnknown" + index) && StartsWithLetter(value, 'D'))
          r.unknownToPostMaster = false;
      });
      // The name can be empty, because in this mode a value of blanks passes the loop and is
      // trimmed to nothing. Such an entry is dropped.
      if (!r.name.empty()) out.hosted.push_back(r);
    } else if (starts("RemoteDomain")) {
      // 12 is the length of "RemoteDomain".
      std::string index = k.substr(12);
      RemoteDomainRecord r{false, v, "", false, false, ""};
      ReferenceLoop(bytes, false, [&](const std::string& key, const std::string& value) {
        if (KeyEquals(key, "RemoteEnabled" + index) && StartsWithLetter(value, 'Y'))
          r.enabled = true;
        // For the text fields the last line wins, and a value of blanks counts: it clears a
        // destination read earlier.
        if (KeyEquals(key, "RemoteDestination" + index)) r.destination = value;
        if (KeyEquals(key, "RemoteRecipient" + index)) r.recipient = value;
        if (KeyEquals(key, "RemoteUnknown" + index) && StartsWithLetter(value, 'F'))
          r.unknownForward = true;
        if (KeyEquals(key, "RemoteLookup" + index) && StartsWithLetter(value, 'Y'))
          r.localLookup = true;
      });
      if (!r.name.empty()) out.remote.push_back(r);
    }
  });
  return out;
}

// Both passes skip values that are empty after trimming, so a blank POPName or POPPass line leaves
// an earlier value in place, unlike the text fields of a remote domain.
std::vector<PopConnectorRecord> ReferenceConnectors(std::string_view bytes) {
  std::vector<PopConnectorRecord> out;
  ForEachStart(bytes, true, "POPHost", [&](const std::string& index, const std::string& name) {
    PopConnectorRecord r;
    r.name = name;
    ReferenceLoop(bytes, true, [&](const std::string& key, const std::string& value) {
      if (KeyEquals(key, "POPName" + index)) r.userName = value;
      if (KeyEquals(key, "POPPass" + index)) r.password = value;
      if (KeyEquals(key, "POPLocalBox" + index)) r.localBox = value;
      if (KeyEquals(key, "POPRemote" + index)) r.remote = value;
      // Enabled and deleteAfterDownload react only to a value starting with N, useLast and
      // enforceMax only to one starting with Y. Any other value leaves the flag as it was.
      if (KeyEquals(key, "POPEnabled" + index) && StartsWithLetter(value, 'N')) r.enabled = false;
      if (KeyEquals(key, "POPDelete" + index) && StartsWithLetter(value, 'N'))
        r.deleteAfterDownload = false;
      if (KeyEquals(key, "UseLast" + index) && StartsWithLetter(value, 'Y')) r.useLast = true;
      if (KeyEquals(key, "POPEnforceMax" + index) && StartsWithLetter(value, 'Y'))
        r.enforceMax = true;
      if (KeyEquals(key, "POPMaxMessage" + index)) r.maxMessageKb = ConvertNumber(value);
      // The last recognised value wins: "forward" followed by "Mailbox" gives MailBox, and a later
      // "Routed" changes nothing.
      if (KeyEquals(key, "POPDirective" + index)) {
        if (StartsWithLetter(value, 'F')) r.directive = PopDirective::Forward;
        if (StartsWithLetter(value, 'M')) r.directive = PopDirective::MailBox;
      }
    });
    // Set for every connector, whether or not a POPPass line was found.
    r.PasswordEncoded = true;
    if (!r.name.empty()) out.push_back(r);
  });
  return out;
}

// The two passes use different modes. An address of blanks starts no entry, but "Subject1=   " is
// applied and empties a subject read before it.
std::vector<ResponderRecord> ReferenceResponders(std::string_view bytes,
                                                 const std::vector<std::string>& lists) {
  // A Subscribe or UnSubscribe value counts only if it is among the given lists; an unlisted one
  // leaves the earlier choice in place.
  auto listed = [&](const std::string& v) {
    for (const std::string& l : lists)
      if (KeyEquals(l, v)) return true;
    return false;
  };
  std::vector<ResponderRecord> out;
  ForEachStart(bytes, true, "ResponderAddress",
               [&](const std::string& index, const std::string& a) {
                 ResponderRecord r;
                 r.address = a;
                 ReferenceLoop(bytes, false, [&](const std::string& key, const std::string& value) {
                   if (KeyEquals(key, "Subject" + index)) r.subject = value;
                   if (KeyEquals(key, "MessagePath" + index)) r.messagePath = value;
                   if (KeyEquals(key, "ReplyTo" + index)) r.replyTo = value;
                   if (KeyEquals(key, "Subscribe" + index) && listed(value)) r.subscribe = value;
                   if (KeyEquals(key, "UnSubscribe" + index) && listed(value))
                     r.unsubscribe = value;
                   // Unlike the other keys, repeated ones add up here: each AttachFile line
                   // appends one attachment, in file order, an empty one for a value of blanks.
                   if (KeyEquals(key, "AttachFile" + index)) r.attachments.push_back(value);
                 });
                 // No check for an empty address is needed, since the first pass already skips
                 // those lines.
                 out.push_back(r);
               });
  return out;
}

// A seeded random file over the given key stems: repeated, missing, out-of-order and
// differently cased keys and index texts, values of several kinds, comment, header,
// indented and broken lines, sometimes an over-long line, sometimes no final line end.
std::string RandomFile(std::mt19937& rng, const std::vector<std::string>& stems) {
  // "1" and "10" catch a comparison by prefix, "a" and "A" the handling of case, and the empty
  // text gives a bare stem that must start nothing.
  static const std::vector<std::string> kIndexes = {"1", "2", "a", "A", "b", "10", "0", ""};
  // The empty and blank values exercise the two modes of ReferenceLoop, and "a=b" a second '='
  // inside a value.
  static const std::vector<std::string> kValues = {
      "Yes",     "no",     "y",     "Discard", "drop",   "forward",
      "Mailbox", "Routed", "x",     "list@x",  "LIST@X", "  spaced  ",
      "   ",     "",       "12abc", "-4",      "a=b",    "/path/file"};
  // All choices draw on the one generator, so within a build the seed fixes a test's whole series
  // of files.
  auto pick = [&](const auto& v) { return v[rng() % v.size()]; };
  auto recase = [&](std::string s) {
    // Flips the case of each letter with a chance of one in three.
    for (char& c : s)
      if (rng() % 3 == 0)
        c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c)
                                                                          : std::toupper(c));
    return s;
  };
  std::string out;
  // Gives 5 to 64 lines.
  int lines = 5 + static_cast<int>(rng() % 60);
  for (int i = 0; i < lines; ++i) {
    // Cases 0 to 4 take one draw in twelve each, and the other seven make ordinary pairs, so most
    // lines carry data.
    switch (rng() % 12) {
      case 0:
        out += "[" + pick(stems) + "]";
        break;
      case 1:
        out += "; " + pick(stems) + "1=x";
        break;
      // The leading blank must make the reader skip a line that would otherwise be a valid pair.
      case 2:
        out += " " + pick(stems) + "1=Yes";
        break;
      case 3:
        out += pick(stems) + pick(kIndexes);
        break;  // no '='
      case 4:
        // Kept rare, about one line in 96, because an over-long line ends the reading and hides
        // what follows. The other seven times in eight this case leaves an empty line.
        if (rng() % 8 == 0) out += pick(stems) + "1=" + std::string(1100, 'v');
        break;
      default:
        out += recase(pick(stems)) + recase(pick(kIndexes)) + (rng() % 4 ? "=" : " = ") +
               pick(kValues);
    }
    // One line in ten ends in a bare line feed.
    out += rng() % 10 ? "\r\n" : "\n";
  }
  // One file in three ends in a pair without a line end, which checks how the last line is read.
  if (rng() % 3 == 0) out += recase(pick(stems)) + pick(kIndexes) + "=" + pick(kValues);
  return out;
}

constexpr int kFiles = 400;

TEST(ReferenceReaders, DomainsMatch) {
  std::mt19937 rng(4101);
  // ReferenceDomains has no rule for RemoteHostType, so its lines are noise that must not change a
  // record.
  const std::vector<std::string> stems = {
      "HostDomain",      "HostEnabled",   "HostUnknown",   "RemoteDomain", "RemoteDestination",
      "RemoteRecipient", "RemoteEnabled", "RemoteUnknown", "RemoteLookup", "RemoteHostType"};
  for (int i = 0; i < kFiles; ++i) {
    std::string bytes = RandomFile(rng, stems);
    // Both readers get the same bytes. The file is printed on a mismatch, since nothing else would
    // show which random input caused it.
    DomainLists fast = ParseDomainFile(bytes), ref = ReferenceDomains(bytes);
    EXPECT_EQ(fast.hosted, ref.hosted) << bytes;
    EXPECT_EQ(fast.remote, ref.remote) << bytes;
  }
}

TEST(ReferenceReaders, ConnectorsMatch) {
  std::mt19937 rng(4202);
  // Destination is the noise key here: ReferenceConnectors does not read it.
  const std::vector<std::string> stems = {
      "POPHost",   "POPName", "POPPass",       "POPLocalBox",   "POPRemote",    "POPEnabled",
      "POPDelete", "UseLast", "POPEnforceMax", "POPMaxMessage", "POPDirective", "Destination"};
  for (int i = 0; i < kFiles; ++i) {
    std::string bytes = RandomFile(rng, stems);
    EXPECT_EQ(ParseConnectFile(bytes).connectors, ReferenceConnectors(bytes)) << bytes;
  }
}

TEST(ReferenceReaders, RespondersMatch) {
  std::mt19937 rng(4303);
  const std::vector<std::string> stems = {"ResponderAddress", "Subject",   "MessagePath",
                                          "ReplyTo",          "Subscribe", "UnSubscribe",
                                          "AttachFile"};
  // The empty list name makes a Subscribe value of blanks count as listed, so it clears an earlier
  // "list@x" instead of being ignored.
  const std::vector<std::string> lists = {"list@x", ""};
  for (int i = 0; i < kFiles; ++i) {
    std::string bytes = RandomFile(rng, stems);
    EXPECT_EQ(ParseRespondFile(bytes, lists).responders, ReferenceResponders(bytes, lists))
        << bytes;
  }
}

}  // namespace
}  // namespace tovik
