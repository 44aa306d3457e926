// Every Qt test runs inside the one QApplication (offscreen in the test environment).
#include <gtest/gtest.h>

#include "qt/application.h"

namespace {

class QtEnvironment : public testing::Environment {
 public:
  void SetUp() override { tovik::EnsureApplication(); }
};

[[maybe_unused]] testing::Environment* const kQtEnvironment =
    testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
