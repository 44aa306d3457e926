// admin: the "Tovik Configuration" sheet on the base directory named by the per-user
// "ConfigDir" setting.
#include <QApplication>

#include "admin/sheet/admin_pages.h"
#include "platform/settings_store.h"
#include "qt/qt_ui.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  tovik::QtUi qt_ui;
  qt_ui.SetAppTitle("ADMIN");
  // The store carries the name the installer writes under, whatever the file is called.
  auto store = platform::OpenUserStore("ADMIN");
  tovik::AdminApp app(qt_ui, *store, tovik::CreateAdminPages());
  app.Run();
  return 0;
}
