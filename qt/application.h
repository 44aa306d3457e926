// The one QApplication of a program or test run, made when first needed.
#pragma once

class QApplication;

namespace tovik {

QApplication& EnsureApplication();

}  // namespace tovik
