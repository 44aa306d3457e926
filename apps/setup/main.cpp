// setup: the Tovik installer. Its sources are the files beside this program.
#include <QApplication>
#include <QIcon>

#include "qt/qt_ui.h"
#include "setup/install_dialog.h"
#include "setup/install_environment.h"

int main(int argc, char** argv) {
  // The source directory is noted before anything else looks at the file system.
  tovik::InstallEnvironment environment = tovik::DefaultInstallEnvironment();
  QApplication app(argc, argv);
  app.setWindowIcon(QIcon::fromTheme("tovik-setup"));
  tovik::QtUi ui;
  ui.SetAppTitle("setup");
  tovik::InstallDialog dialog(std::move(environment));
  ui.RunModal(dialog);
  return 0;
}
