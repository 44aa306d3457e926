// tovikctl install: the installer without its window. The installation runs exactly as
// OK in "Tovik Setup" runs it; its questions are answered from --yes, its messages
// printed on standard error as "Title: text".
#include <unistd.h>

#include <iostream>
#include <string>

#include "apps/tovikctl/command.h"
#include "platform/files.h"
#include "setup/install_dialog.h"
#include "setup/install_environment.h"
#include "ui/scripted_ui.h"

namespace {

constexpr char kName[] = "install";

// With --yes every question is answered Yes or OK; without it No or Cancel.
ui::Answer Answer(const ui::MessageRequest& request, bool yes) {
  switch (request.buttons) {
    case ui::Buttons::Ok:
      return ui::Answer::Ok;
    case ui::Buttons::OkCancel:
      return yes ? ui::Answer::Ok : ui::Answer::Cancel;
    case ui::Buttons::YesNo:
    case ui::Buttons::YesNoCancel:
      return yes ? ui::Answer::Yes : ui::Answer::No;
    case ui::Buttons::RetryCancel:
      return ui::Answer::Cancel;
  }
  return ui::Answer::Cancel;
}

// A relative directory is taken from the current directory, so that the recorded Tovik
// directory still names the same place when the administration utility starts elsewhere.
std::string FromCurrentDirectory(const std::string& dir) {
  if (dir.empty() || dir[0] == platform::kSeparator) return dir;
  std::string cwd(4096, '\0');
  if (!::getcwd(cwd.data(), cwd.size())) return dir;
  cwd.resize(cwd.find('\0'));
  return platform::WithTrailingSeparator(cwd) + dir;
}

int Run(const tovikctl::Args& args) {
  std::string source, system, tovik;
  bool have_source = false, have_system = false, have_tovik = false, yes = false;
  std::set<std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) == 0 && !tovikctl::FirstTime(given, a, kName))
      return tovikctl::kUsageError;
    if (a == "--source") {
      if (!tovikctl::TakeValue(args, i, a, source, kName)) return tovikctl::kUsageError;
      have_source = true;
    } else if (a == "--system") {
      if (!tovikctl::TakeValue(args, i, a, system, kName)) return tovikctl::kUsageError;
      have_system = true;
    } else if (a == "--tovik") {
      if (!tovikctl::TakeValue(args, i, a, tovik, kName)) return tovikctl::kUsageError;
      have_tovik = true;
    } else if (a == "--yes") {
      yes = true;
    } else {
      return tovikctl::UsageError(kName, "unknown argument '" + a + "'");
    }
  }
  if (!have_source || !have_system || !have_tovik)
    return tovikctl::UsageError(kName, "--source, --system and --tovik are all needed");
  if (source.empty()) return tovikctl::UsageError(kName, "--source needs a directory");

  tovik::InstallEnvironment env;
  env.source_directory = platform::WithTrailingSeparator(FromCurrentDirectory(source));
  system = FromCurrentDirectory(system);
  tovik = FromCurrentDirectory(tovik);
  tovik::InstallDialog dialog(env);

  ui::ScriptedUi ui;
  ui.SetAppTitle("setup");
  ui.SetFallback([yes](const ui::MessageRequest& r) { return Answer(r, yes); });
  // The installation completes without the setting, but the setting was not written.
  bool setting_failed = false;
  ui.SetMessageSink([&setting_failed](const ui::MessageRequest& r) {
    if (r.title == tovik::InstallDialog::kTitleSettingFailed) setting_failed = true;
    std::cerr << r.title << ": " << r.text << "\n";
  });
  ui.OnModal(tovik::InstallDialog::kDialogId, [&](ui::Dialog& d) {
    d.UserTypeText(tovik::InstallDialog::kIdSystemDirectory, system);
    d.UserTypeText(tovik::InstallDialog::kIdTovikDirectory, tovik);
    d.UserClick(ui::IDOK);
  });
  return ui.RunModal(dialog) == ui::IDOK && !setting_failed ? 0 : 1;
}

const tovikctl::CommandRegistration kRegistration({
    kName,
    "install --source DIR --system DIR --tovik DIR [--yes]",
    "install the server module and the workstation programs, as setup does",
    "Opens ADMIN.EXE, TOVIK.NLM, FLINK32.EXE and FLINK16.EXE in the source directory,\n"
    "copies TOVIK.NLM into the SYSTEM directory and the programs into APPS below the\n"
    "Tovik directory, and records the Tovik directory as ADMIN's ConfigDir setting.\n"
    "Relative directories are taken from the current directory; an empty one stays\n"
    "empty. Missing directories are created only with --yes. The questions setup would ask\n"
    "are answered Yes/OK with --yes and No/Cancel without it; every message is printed\n"
    "on standard error as \"Title: text\".\n"
    "Exit status: 0 when the installation completed, 1 when it stopped, 2 for a wrong\n"
    "command line. A setting that could not be recorded makes it 1 too.\n",
    Run,
});

}  // namespace
