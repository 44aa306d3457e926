/*
 * Turns the posted form into a HolderChange that holds just what differs from the account.
 * ReadHolderForm fills `shown` from the account and lays the posted values over it as far as they
 * are read, never the passwords. The first check that fails fills `refusal` and gives back an
 * empty change. A caller must therefore look at the refusal first, since an empty change by itself
 * means that nothing differed.
 */
#include "web/holders/holder_form.h"

#include "admin/accounts/accounts_page.h"
#include "admin/core/config_syntax.h"
#include "admin/core/line_limit.h"
#include "admin/script/json_text.h"
#include "admin/script/site_edit.h"
#include "ui/data_exchange.h"
#include "web/holders/holder_accounts.h"
#include "web/render/latin1_text.h"
#include "web/render/web_ui.h"

namespace tovik::web {
namespace {

using P = CPropPageAccounts;

std::string Field(const std::map<std::string, std::string>& fields, const char* name) {
  auto it = fields.find(name);
  return it == fields.end() ? std::string() : it->second;
}

// The field's text as the files' bytes; false, with the refusal, when a character has
// no byte there.
bool Bytes(const std::map<std::string, std::string>& fields, const char* name, std::string& bytes,
           Refusal& refusal) {
  std::string refused;
  if (Utf8ToLatin1(Field(fields, name), bytes, refused)) return true;
  refusal = {kTitleCharacterRefused,
             ui::FormatMessage(kMsgCharacterRefused, refused.empty() ? "?" : refused)};
  return false;
}

// A text field of the account: converted, checked, and set in `change` when it differs.
bool ReadText(const std::map<std::string, std::string>& fields, const char* name, const char* what,
              size_t limit, const char* length_message, const std::string& current,
              std::string& shown, std::optional<std::string>& change, Refusal& refusal) {
  std::string bytes;
  if (!Bytes(fields, name, bytes, refusal)) return false;
  // Set before the checks and untrimmed, so that a refused text is shown again as it was typed.
  shown = bytes;
  if (script::HoldsLineBreak(bytes)) {
    refusal = {kTitleInputError, script::Say(script::kMsgLineBreak, what)};
    return false;
  }
  // The merge takes the value trimmed, as the page's reader does.
  const std::string value(TrimmedBlanks(bytes));
  // The size is that of the trimmed Latin-1 bytes, one to a character, so blanks at the ends do
  // not use up the limit.
  if (value.size() > limit) {
    refusal = {kTitleInputError, LengthMessage(length_message, limit)};
    return false;
  }
  // Equality is tested before emptiness: a field that was empty and stays so is no change, while
  // emptying one that had a value is refused.
  if (value == current) return true;
  if (value.empty()) {
    refusal = {kTitleInputError, script::Say(kMsgNotEmptied, what)};
    return false;
  }
  change = value;
  return true;
}

// Browsers post nothing for a box that is not ticked, so a missing field means off.
bool Ticked(const std::map<std::string, std::string>& fields, const char* name) {
  return !Field(fields, name).empty();
}

}  // namespace

HolderFormValues ValuesOf(const UserAccount& a) {
  return {a.full_name, a.network_notify, a.forwarding, a.forward_address};
}

HolderChange ReadHolderForm(const std::map<std::string, std::string>& fields,
                            const UserAccount& account, HolderFormValues& shown, Refusal& refusal) {
  shown = ValuesOf(account);
  shown.notify = Ticked(fields, kFieldNotify);
  shown.forwarding = Ticked(fields, kFieldForwarding);
  HolderChange change;
  if (!ReadText(fields, kFieldFullName, "full name", P::kShortTextLimit, kMsgFullNameLength,
                account.full_name, shown.full_name, change.full_name, refusal) ||
      !ReadText(fields, kFieldForwardTo, "forward address", P::kTextLimit, kMsgForwardToLength,
                account.forward_address, shown.forward_address, change.forward_address, refusal))
    return {};
  if (shown.notify != account.network_notify) change.notify = shown.notify;
  if (shown.forwarding != account.forwarding) change.forwarding = shown.forwarding;

  std::string current, typed, again;
  // All three are converted even when no new password is asked for, so a character without a byte
  // in the current password refuses the form too.
  if (!Bytes(fields, kFieldCurrentPassword, current, refusal) ||
      !Bytes(fields, kFieldNewPassword, typed, refusal) ||
      !Bytes(fields, kFieldNewPasswordAgain, again, refusal))
    return {};
  // Text in either new password field asks for a password change; only then is the current
  // password compared.
  if (!typed.empty() || !again.empty()) {
    if (typed != again) {
      refusal = {kTitleInputError, kMsgPasswordsDiffer};
      return {};
    }
    // StoredFormOf cuts the text at this same limit, so a longer password has to be refused here
    // or it would be shortened unnoticed. Blanks at the ends count, as nothing is trimmed here.
    if (typed.size() > P::kShortTextLimit) {
      refusal = {kTitleInputError, LengthMessage(kMsgPasswordLength, P::kShortTextLimit)};
      return {};
    }
    if (!PasswordMatches(account, current)) {
      refusal = {kTitleInputError, kMsgCurrentPasswordWrong};
      return {};
    }
    const std::string stored = StoredFormOf(account, typed);
    // A new password with the same stored form as the old one leaves the key unset, so typing the
    // old one again is no change.
    if (stored != StoredPasswordOf(account)) change.stored_password = stored;
  }
  return change;
}

}  // namespace tovik::web
