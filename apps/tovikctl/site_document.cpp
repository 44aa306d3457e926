#include "apps/tovikctl/site_document.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "admin/accounts/accounts_page.h"
#include "admin/accounts/alias_page.h"
#include "admin/accounts/page_helpers.h"
#include "admin/accounts/password_encoding.h"
#include "apps/tovikctl/account_fields.h"
#include "apps/tovikctl/json_text.h"
#include "apps/tovikctl/option_keys.h"
#include "platform/ascii_case.h"
#include "ui/scripted_ui.h"

namespace tovikctl {
namespace {

using Json = nlohmann::ordered_json;
using Accounts = tovik::CPropPageAccounts;
using Aliases = tovik::CPropPageAlias;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(platform::FoldAscii(static_cast<unsigned char>(c)));
  return out;
}

// The document's account: the fields given, the password plain or stored.
struct DocAccount {
  std::string path;  // "users[3]"
  std::string login;
  AccountFields fields;
  std::optional<std::string> stored_password;
};

struct DocAlias {
  std::string path;
  std::string alias, address;
};

struct Document {
  std::vector<std::pair<std::string, std::string>> settings;  // key, value
  bool has_settings = false, has_users = false, has_aliases = false;
  std::vector<DocAccount> users;
  std::vector<DocAlias> aliases;
};

// Reports the first fault of the document with its path.
class Reader {
 public:
  bool Fail(const std::string& path, const std::string& why) {
    std::cerr << path << ": " << why << "\n";
    return false;
  }

  bool Text(const Json& j, const std::string& path, std::string& out) {
    if (!j.is_string()) return Fail(path, "expected a text");
    if (!JsonTextToBytes(j.get_ref<const std::string&>(), out))
      return Fail(path, "holds a character outside the single-byte code page (above U+00FF)");
    if (HoldsLineBreak(out)) return Fail(path, "must not hold CR, LF or NUL");
    return true;
  }

  bool Flag(const Json& j, const std::string& path, std::optional<bool>& out) {
    if (!j.is_boolean()) return Fail(path, "expected true or false");
    out = j.get<bool>();
    return true;
  }

  bool Object(const Json& j, const std::string& path, std::initializer_list<const char*> keys) {
    if (!j.is_object()) return Fail(path, "expected an object");
    for (const auto& [key, value] : j.items()) {
      if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) ==
          keys.end())
        return Fail(path, "unknown key '" + key + "'");
    }
    return true;
  }

  bool Account(const Json& j, const std::string& path, DocAccount& a) {
    if (!Object(j, path,
                {"login", "full_name", "mail_store", "password", "password_stored", "enabled",
                 "user_update", "notify", "notify_name", "forward", "forward_to", "keep_copy",
                 "print_queue"}))
      return false;
    a.path = path;
    if (!j.contains("login")) return Fail(path, "missing key 'login'");
    if (!Text(j["login"], path + ".login", a.login)) return false;
    if (a.login.empty() || tovik::StripWhiteSpace(a.login) != a.login)
      return Fail(path + ".login", "must not be empty or begin or end with white space");
    if (j.contains("password") && j.contains("password_stored"))
      return Fail(path, "give either 'password' or 'password_stored', not both");
    struct TextField {
      const char* key;
      std::optional<std::string> AccountFields::*field;
    };
    const TextField texts[] = {{"full_name", &AccountFields::full_name},
                               {"mail_store", &AccountFields::mail_store},
                               {"password", &AccountFields::password},
                               {"notify_name", &AccountFields::notify_name},
                               {"forward_to", &AccountFields::forward_to},
                               {"print_queue", &AccountFields::print_queue}};
    for (const auto& t : texts) {
      if (!j.contains(t.key)) continue;
      std::string value;
      if (!Text(j[t.key], path + "." + t.key, value)) return false;
      a.fields.*t.field = value;
    }
    if (j.contains("password_stored")) {
      std::string value;
      if (!Text(j["password_stored"], path + ".password_stored", value)) return false;
      a.stored_password = value;
    }
    struct FlagField {
      const char* key;
      std::optional<bool> AccountFields::*field;
    };
    const FlagField flags[] = {{"enabled", &AccountFields::enabled},
                               {"user_update", &AccountFields::user_update},
                               {"notify", &AccountFields::notify},
                               {"forward", &AccountFields::forward},
                               {"keep_copy", &AccountFields::keep_copy}};
    for (const auto& f : flags)
      if (j.contains(f.key) && !Flag(j[f.key], path + "." + f.key, a.fields.*f.field)) return false;
    std::string title, text;
    if (MailStoreRefused(a.login, a.fields, title, text))
      return Fail(path + ".mail_store", title + ": " + text);
    return true;
  }

  bool Read(const Json& j, Document& d) {
    if (!Object(j, "document", {"format", "version", "settings", "users", "aliases"})) return false;
    if (!j.contains("format") || j["format"] != kDocumentFormat)
      return Fail("format", std::string("expected \"") + kDocumentFormat + "\"");
    if (!j.contains("version") || !j["version"].is_number_integer() ||
        j["version"].get<int>() != kDocumentVersion)
      return Fail("version", "expected " + std::to_string(kDocumentVersion));
    if (j.contains("settings")) {
      d.has_settings = true;
      const Json& s = j["settings"];
      if (!s.is_object()) return Fail("settings", "expected an object");
      for (const auto& [key, value] : s.items()) {
        std::string path = "settings." + key;
        if (OptionKeyName(key).empty()) return Fail(path, "unknown key '" + key + "'");
        std::string text;
        if (!Text(value, path, text)) return false;
        d.settings.emplace_back(key, text);
      }
    }
    if (j.contains("users")) {
      d.has_users = true;
      const Json& users = j["users"];
      if (!users.is_array()) return Fail("users", "expected an array");
      std::unordered_set<std::string> seen;
      for (size_t i = 0; i < users.size(); ++i) {
        DocAccount a;
        if (!Account(users[i], "users[" + std::to_string(i) + "]", a)) return false;
        if (!seen.insert(Lower(a.login)).second)
          return Fail(a.path + ".login", "an account named " + a.login + " is given twice");
        d.users.push_back(std::move(a));
      }
    }
    if (j.contains("aliases")) {
      d.has_aliases = true;
      const Json& aliases = j["aliases"];
      if (!aliases.is_array()) return Fail("aliases", "expected an array");
      std::unordered_set<std::string> seen;
      for (size_t i = 0; i < aliases.size(); ++i) {
        DocAlias a;
        a.path = "aliases[" + std::to_string(i) + "]";
        const Json& e = aliases[i];
        if (!Object(e, a.path, {"alias", "address"})) return false;
        if (!e.contains("alias")) return Fail(a.path, "missing key 'alias'");
        if (!e.contains("address")) return Fail(a.path, "missing key 'address'");
        if (!Text(e["alias"], a.path + ".alias", a.alias)) return false;
        if (!Text(e["address"], a.path + ".address", a.address)) return false;
        if (a.alias.empty() || tovik::StripWhiteSpace(a.alias) != a.alias)
          return Fail(a.path + ".alias", "must not be empty or begin or end with white space");
        if (a.address.empty()) return Fail(a.path + ".address", "must not be empty");
        if (!seen.insert(Lower(a.alias)).second)
          return Fail(a.path + ".alias", "the alias " + a.alias + " is given twice");
        d.aliases.push_back(std::move(a));
      }
    }
    return true;
  }
};

size_t MessagesShown(SiteEdit& s) {
  return static_cast<ui::ScriptedUi&>(s.sheet().ui()).messages().size();
}

bool ImportSettings(SiteEdit& s, const Document& d) {
  for (const auto& [key, value] : d.settings) {
    const std::string path = "settings." + key;
    size_t shown = MessagesShown(s);
    // The value's check runs at once, so that a refusal names the value.
    bool ok = SetOption(s, key, value, path) && s.sheet().ActivePage()->OnKillActive();
    if (!ok || MessagesShown(s) != shown) {
      if (MessagesShown(s) != shown) std::cerr << "import: refused at " << path << "\n";
      return false;
    }
  }
  return true;
}

bool ImportUsers(SiteEdit& s, const Document& d) {
  auto& page = s.Page<Accounts>();
  if (!page.writable())
    return s.Refuse("users", "USERS.DAT was not read whole, so it is not rewritten");
  if (!s.Show(page)) return false;
  const std::vector<tovik::UserAccount> before = page.accounts();

  // Accounts the document does not hold are removed in one Remove.
  std::unordered_set<std::string> wanted;
  for (const auto& a : d.users) wanted.insert(Lower(a.login));
  std::vector<int> gone;
  for (size_t i = 0; i < before.size(); ++i)
    if (!wanted.count(Lower(before[i].login_name))) gone.push_back(static_cast<int>(i));
  if (!gone.empty()) {
    page.UserSelectRows(Accounts::kIdList, gone);
    page.UserClick(Accounts::kIdRemove);
  }

  // In list order, so that every new account is added at the end of the list.
  std::vector<const DocAccount*> order;
  order.reserve(d.users.size());
  for (const auto& a : d.users) order.push_back(&a);
  std::stable_sort(order.begin(), order.end(), [](const DocAccount* x, const DocAccount* y) {
    return tovik::LoginNameLess(x->login, y->login);
  });
  for (const DocAccount* a : order) {
    int row = FindAccountRow(page, a->login);
    if (row >= 0) {
      ClickAccountRow(page, row);
    } else {
      page.UserTypeText(Accounts::kIdLoginName, a->login);
      page.UserClick(Accounts::kIdAdd);
    }
    TypeAccountFields(page, a->fields);
    page.UserClick(Accounts::kIdSet);
    if (a->stored_password) page.SetStoredPassword(a->login, *a->stored_password);
  }
  if (page.accounts() != before) s.Changed(page);
  return true;
}

bool ImportAliases(SiteEdit& s, const Document& d) {
  auto& page = s.Page<Aliases>();
  if (!page.writable())
    return s.Refuse("aliases", "ALIAS.DAT was not read whole, so it is not rewritten");
  if (!s.Show(page)) return false;
  std::vector<tovik::AliasEntry> wanted;
  for (const auto& a : d.aliases) wanted.push_back({a.alias, a.address});
  if (page.Entries() == wanted) return true;
  auto& list = page.List(Aliases::kIdList);
  if (list.RowCount() > 0) {
    std::vector<int> all(static_cast<size_t>(list.RowCount()));
    for (int i = 0; i < list.RowCount(); ++i) all[static_cast<size_t>(i)] = i;
    page.UserSelectRows(Aliases::kIdList, all);
    page.UserClick(Aliases::kIdRemove);
  }
  for (const auto& a : d.aliases) {
    page.UserTypeText(Aliases::kIdNewAlias, a.alias);
    page.UserClick(Aliases::kIdAdd);
    page.UserTypeText(Aliases::kIdName, a.address);
    page.UserClick(Aliases::kIdSet);
  }
  s.Changed(page);
  return true;
}

}  // namespace

Json ExportDocument(SiteEdit& s) {
  Json doc;
  doc["format"] = kDocumentFormat;
  doc["version"] = kDocumentVersion;
  Json settings = Json::object();
  for (const auto& [key, value] : OptionValues(s, true)) settings[key] = BytesToJsonText(value);
  doc["settings"] = settings;
  Json users = Json::array();
  for (const auto& a : s.Page<Accounts>().accounts()) {
    Json j;
    j["login"] = BytesToJsonText(a.login_name);
    j["full_name"] = BytesToJsonText(a.full_name);
    j["mail_store"] = BytesToJsonText(a.mailbox_directory);
    j["password_stored"] = BytesToJsonText(
        a.password_encoded ? a.password : tovik::EncodeAccountPassword(a.login_name, a.password));
    j["enabled"] = a.enabled;
    j["user_update"] = a.remote_update;
    j["notify"] = a.network_notify;
    j["notify_name"] = BytesToJsonText(a.notify_name);
    j["forward"] = a.forwarding;
    j["forward_to"] = BytesToJsonText(a.forward_address);
    j["keep_copy"] = a.keep_copy;
    j["print_queue"] = BytesToJsonText(a.print_queue);
    users.push_back(std::move(j));
  }
  doc["users"] = std::move(users);
  Json aliases = Json::array();
  for (const auto& e : s.Page<Aliases>().Entries())
    aliases.push_back({{"alias", BytesToJsonText(e.alias)}, {"address", BytesToJsonText(e.name)}});
  doc["aliases"] = std::move(aliases);
  return doc;
}

bool ImportDocument(SiteEdit& s, const Json& j) {
  Document d;
  Reader reader;
  if (!reader.Read(j, d)) return false;
  if (d.has_settings && !ImportSettings(s, d)) return false;
  if (d.has_users && !ImportUsers(s, d)) return false;
  if (d.has_aliases && !ImportAliases(s, d)) return false;
  return true;
}

}  // namespace tovikctl
