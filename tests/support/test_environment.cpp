// Sets the variables every test expects unless the caller set them: Qt draws offscreen,
// screenshots go to build/screenshots, and the tests know the build and source trees.
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("TOVIK_SCREENSHOTS", TOVIK_TEST_BUILD_DIR "/screenshots", 0);
    ::setenv("TOVIK_BUILD_DIR", TOVIK_TEST_BUILD_DIR, 0);
    ::setenv("TOVIK_SOURCE_DIR", TOVIK_TEST_SOURCE_DIR, 0);
  }
};

const TestEnvironment kEnvironment;

}  // namespace
