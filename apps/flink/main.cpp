// Flink32 / Flink16: the send client's main window on the Qt renderer. The build is
// chosen at compile time; the settings store follows the name the program runs under.
#include <QApplication>
#include <QIcon>

#include "platform/settings_store.h"
#include "qt/qt_ui.h"
#include "sendclient/client_settings.h"
#include "sendclient/flink_program.h"

#define TOVIK_STRINGIFY_NAME(name) #name
#define TOVIK_BUILD_NAME(name) TOVIK_STRINGIFY_NAME(name)

int main(int argc, char** argv) {
  const tovik::BuildProfile* profile = tovik::FindBuildProfile(TOVIK_BUILD_NAME(TOVIK_FLINK_BUILD));
  QApplication application(argc, argv);
  application.setWindowIcon(QIcon::fromTheme("tovik-flink32"));

  tovik::FlinkContext context;
  context.profile = profile;
  context.program_name = tovik::RunningProgramName(*profile, argc > 0 ? argv[0] : "");
  context.store = tovik::OpenClientStore(*profile, context.program_name);

  tovik::QtUi qt_ui;
  qt_ui.SetAppTitle(context.program_name);
  tovik::RunFlink(qt_ui, std::move(context));
  return 0;
}
