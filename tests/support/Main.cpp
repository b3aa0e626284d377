// Test entry: the tests link the library's objects directly (no module entry runs), so the package
// is started and stopped here, as a host's loader would.
#include <gtest/gtest.h>

#include "vorta/Package.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vorta::Initialize();
  int rc = RUN_ALL_TESTS();
  vorta::Finalize();
  return rc;
}
