#include "qt/application.h"

#include <QApplication>

namespace tovik {

QApplication& EnsureApplication() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
  static int argc = 1;
  static char name[] = "tovik";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own statics may go first at exit, and the process ends anyway.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace tovik
