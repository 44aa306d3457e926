// The engine's document parts, in process: each part's value imported into a site's
// pages and exported back gives the same value, and a refused value leaves the pages.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "admin/script/document_parts.h"
#include "admin/script/headless_admin.h"
#include "admin/script/site_document.h"
#include "admin/script/site_edit.h"
#include "tests/support/temp_dir.h"

namespace {

using Json = nlohmann::ordered_json;
using tovik::script::HeadlessAdmin;
using tovik::script::SiteEdit;

// Opens a new site headless, imports `part`'s value, exports the document again and
// closes with Cancel. `imported` says whether the import took it.
Json RoundTrip(const std::string& part, const Json& value, bool& imported) {
  testing_support::TempDir dir;
  HeadlessAdmin admin(dir.path() + "/site/", true);
  EXPECT_TRUE(admin.SetUp());
  Json out;
  admin.RunSheet(
      [&](ui::PropertySheet& sheet) {
        SiteEdit site(admin, sheet);
        Json doc = {{"format", "tovik-configuration"}, {"version", 1}, {part, value}};
        imported = tovik::script::ImportDocument(site, doc);
        out = tovik::script::ExportDocument(site);
      },
      false);
  return out;
}

struct PartCase {
  const char* part;
  const char* value;  // as export writes it
};

const PartCase kCases[] = {
    {"users",
     R"([{"login":"al","full_name":"","mail_store":"aldir","password_stored":"0123456789ABCDEF",
          "enabled":false,"user_update":false,"notify":false,"notify_name":"","forward":false,
          "forward_to":"","keep_copy":true,"print_queue":""},
         {"login":"bob","full_name":"Bob \u00e9","mail_store":"bobdir","password_stored":"FEDCBA9876543210",
          "enabled":true,"user_update":true,"notify":true,"notify_name":"nb","forward":true,
          "forward_to":"f@x","keep_copy":false,"print_queue":"q1"}])"},
    {"aliases", R"([{"alias":"a1","address":"bob"},{"alias":"a2","address":"al"}])"},
    {"autocc",
     R"([{"address":"c@x","recipients":["r1","r2"],"mailing_list":true,
          "incoming_internet_mail":false,"local_mail":true}])"},
    {"responders",
     R"([{"address":"resp@x","subject":"S","message_file":"m.txt","reply_to":"rt",
          "subscribe_list":"sub","unsubscribe_list":"uns","attachments":["a.txt","b.txt"]}])"},
    {"parsing_rules", R"({"destination":["To","Cc"],"source":["From"]})"},
    {"connectors",
     R"({"pop":[{"host":"pop.x","enabled":false,"user_name":"u","password_stored":"ABCDEF",
                 "delete_after_download":false,"use_last":true,"enforce_max":true,
                 "max_message_kb":42,"directive":"forward","local_mailbox":"lb","forward_to":"ft"}],
         "outbound":{"pre_ping":true,"pre_ping_timeout":"5","define_pre_ping_host":true,
                     "pre_ping_host":"h","enforce_max_out":true,"max_out_kb":"77",
                     "requeue_interval":"30","requeue_frequency":"12","destination":"routed",
                     "destination_host":"relay"}})"},
    {"domains",
     R"({"hosted":[{"name":"h.x","enabled":false,"unknown_recipients":"discard"}],
         "remote":[{"name":"r.x","enabled":true,"destination":"d","local_lookup":true,
                    "unknown_recipients":"forward","forward_to":"fw"}]})"},
    {"schedule",
     R"({"process_local_every":5,"inbound_pop":"polled","process_remote_every":30,
         "pop_with_smtp_connect":false,"outbound_smtp":"message_age","max_waiting_mail":10,
         "max_mail_age":20,"times":[{"day":"Monday","time":"10:05"},{"day":"Friday","time":"23:55"}]})"},
    {"replacement_rules", R"([{"criteria":"*@a","replacement":"b"},{"criteria":"x*","replacement":"y"}])"},
};

TEST(DocumentParts, EachPartComesBackAsImported) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.part);
    bool imported = false;
    Json value = Json::parse(c.value);
    Json out = RoundTrip(c.part, value, imported);
    EXPECT_TRUE(imported);
    EXPECT_EQ(out[c.part].dump(), value.dump());
  }
}

TEST(DocumentParts, SettingsComeBackAsImported) {
  bool imported = false;
  Json value = {{"LogLevel", "Diagnostic"}, {"LogStartMode", "Append"}, {"HouseKeeping", "7"},
                {"PostMasterLocation", "Remote"}, {"LineWrapAt", "66"}};
  Json out = RoundTrip("settings", value, imported);
  EXPECT_TRUE(imported);
  for (const auto& [key, v] : value.items()) EXPECT_EQ(out["settings"][key], v) << key;
}

struct RefusedCase {
  const char* part;
  const char* value;
};

// A value refused anywhere in a part leaves every list as it was (empty).
const RefusedCase kRefused[] = {
    {"users", R"([{"login":"a","keep_copy":"yes"}])"},
    {"aliases", R"([{"alias":"a","address":""}])"},
    {"autocc", R"([{"address":"c","recipients":["r","R"],"mailing_list":true,
                    "incoming_internet_mail":false,"local_mail":true}])"},
    {"domains", R"({"hosted":[{"name":"h","enabled":true,"unknown_recipients":"forward"}],"remote":[]})"},
    {"schedule", R"({"process_local_every":1440,"inbound_pop":"polled","process_remote_every":30,
                     "pop_with_smtp_connect":false,"outbound_smtp":"scheduled","max_waiting_mail":1,
                     "max_mail_age":2,"times":[]})"},
    {"replacement_rules", R"([{"criteria":"a","replacement":"b"},{"criteria":"A","replacement":"c"}])"},
};

TEST(DocumentParts, ARefusedPartIsNotTaken) {
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.part);
    bool imported = true;
    Json out = RoundTrip(c.part, Json::parse(c.value), imported);
    EXPECT_FALSE(imported);
    bool empty_lists = out["users"].empty() && out["aliases"].empty() && out["autocc"].empty() &&
                       out["replacement_rules"].empty() && out["domains"]["hosted"].empty();
    EXPECT_TRUE(empty_lists);
  }
}

TEST(DocumentParts, EveryPartIsExportedOnceInTheSheetsOrder) {
  const char* order[] = {"settings",      "users",      "aliases", "autocc",   "responders",
                         "parsing_rules", "connectors", "domains", "schedule", "replacement_rules"};
  auto parts = tovik::script::ExportedParts();
  ASSERT_EQ(parts.size(), std::size(order));
  for (size_t i = 0; i < parts.size(); ++i) EXPECT_STREQ(parts[i]->key, order[i]);
  EXPECT_EQ(tovik::script::DocumentParts().size(), parts.size());
}

}  // namespace
