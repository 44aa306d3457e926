/*
 * Builds the main window from the build profile and runs its commands on the settings and
 * attachments held in memory. Opening loads the settings and may lead straight into the options
 * window; EditOptions is the shared path by which changed options reach memory and then the store.
 * OnSend gathers the fields and attachments, runs SendMail, and either closes the window or shows
 * the outcome's message.
 */
#include "sendclient/mailer_dialog.h"

#include "sendclient/about_dialog.h"
#include "sendclient/attached_files_dialog.h"
#include "sendclient/connection_security.h"
#include "sendclient/options_dialog.h"
#include "sendclient/send_outcome.h"
#include "sendclient/show_message.h"
#include "sendclient/startup_check.h"
#include "ui/data_exchange.h"

namespace tovik {
namespace {

constexpr int kMessageHeight = 220;

// The control ids come from the profile, and the handlers look the controls up through the same
// ids, so one window class serves builds with different numbering.
ui::DialogTemplate MakeTemplate(const BuildProfile& profile) {
  using D = MailerDialog;
  const MainWindowIds& id = profile.main_ids;
  unsigned message_style = ui::kMultiLine | ui::kWantReturn | ui::kStretch;
  if (profile.message_wraps_lines) message_style |= ui::kWrapLines;
  ui::DialogTemplate t;
  t.id = D::kDialogId;
  t.caption = D::kCaption;
  t.width = 540;
  t.controls = {
      ui::EditField(id.to, std::string(profile.to_label)),
      ui::StaticText(D::kIdHint, std::string(profile.hint_text)),
      ui::EditField(id.subject, std::string(profile.subject_label)),
      ui::EditField(id.message, D::kLabelMessage, message_style).Height(kMessageHeight),
      ui::PushButton(id.send, D::kButtonSend,
                     profile.send_is_default_button ? ui::kDefaultButton : 0u),
      ui::PushButton(id.attach, D::kButtonAttach).SameRow(),
      ui::PushButton(id.cancel, D::kButtonCancel).SameRow(),
      ui::PushButton(id.options, D::kButtonOptions).SameRow(),
  };
  if (profile.has_about_item) t.system_menu = {{AboutDialog::kIdMenuAbout, AboutDialog::kMenuText}};
  return t;
}

}  // namespace

// The base class is initialised before context_, so the template reads the profile before the
// context is moved from.
MailerDialog::MailerDialog(FlinkContext context)
    : ui::Dialog(MakeTemplate(*context.profile)), context_(std::move(context)) {
  // The send environment is pointed at the window's own profile, whatever the caller had put
  // there.
  context_.send.profile = context_.profile;
  Bind(ids().attach, ui::Notify::Clicked, [this] { OnAttach(); });
  Bind(ids().options, ui::Notify::Clicked, [this] { OnOptions(); });
  if (profile().has_about_item)
    Bind(AboutDialog::kIdMenuAbout, ui::Notify::MenuCommand, [this] { OnAbout(); });
}

bool MailerDialog::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // A limit of 0 leaves the subject's length unrestricted.
  if (profile().subject_limit) LimitText(ids().subject, profile().subject_limit);
  // Without its socket layer the 16-bit build reads nothing and asks nothing.
  if (profile().sockets_started_by_window && !context_.StartSocketLayer()) return true;

  settings = LoadClientSettings(*context_.store);
  StartupAction action = StartupCheck(settings);
  if (auto box = StartupMessage(action)) {
    ui::Answer answer = ShowMessage(ui(), *box);
    // Other startup messages are only shown. A Yes to the first-run question opens the options
    // with the fields from FirstRunOptionFields, not with the settings just loaded.
    if (action == StartupAction::AskFirstRun && answer == ui::Answer::Yes)
      EditOptions(FirstRunOptionFields());
  }
  return true;
}

void MailerDialog::EditOptions(ClientSettings initial) {
  OptionsDialog options(profile(), std::move(initial));
  // Any result but OK leaves both the settings in memory and the store untouched.
  if (ui().RunModal(options) != ui::IDOK) return;
  // Memory takes the new fields before the save is tried, so they serve for sending even when the
  // store refuses them.
  settings = options.fields;
  if (!SaveClientSettings(*context_.store, settings))
    MessageBox(ui::FormatMessage(kMsgNotSaved, context_.store->Location()), kTitleNotSaved,
               ui::Icon::Warning, ui::Buttons::Ok);
}

// Also reached through OnOK.
void MailerDialog::OnSend() {
  OutgoingMessage message{GetDlgItemText(ids().to), GetDlgItemText(ids().subject),
                          GetDlgItemText(ids().message), attachments};
  // The warning only informs: once its box is closed the send goes on. The flag is set first, so a
  // second try in the same window does not show it again.
  if (auto warning = CertificateCheckWarning(settings); warning && !certificate_warning_shown_) {
    certificate_warning_shown_ = true;
    ShowMessage(ui(), *warning);
  }
  SendDetails details;
  ui().SetWaitCursor(true);
  SendOutcome outcome = SendMail(settings, message, context_.send, &details);
  // The wait cursor ends before any outcome box appears.
  ui().SetWaitCursor(false);
  if (outcome == SendOutcome::Sent) {
    attachments.clear();
    EndDialog(ui::IDOK);
    return;
  }
  // The fields and attachments are kept here, so the user can correct something and send again.
  if (auto box = OutcomeMessage(outcome, profile(), details)) ShowMessage(ui(), *box);
}

void MailerDialog::OnAttach() {
  AttachedFilesDialog files(profile(), attachments);
  // The list is replaced only on OK; its order is the order of sending.
  if (ui().RunModal(files) == ui::IDOK) attachments = std::move(files.attachments);
}

// EditOptions takes its argument by value, so the window edits a copy and cancelling changes
// nothing.
void MailerDialog::OnOptions() { EditOptions(settings); }

void MailerDialog::OnAbout() {
  AboutDialog about;
  ui().RunModal(about);
}

void MailerDialog::OnCancel() {
  attachments.clear();
  EndDialog(ui::IDCANCEL);
}

}  // namespace tovik
