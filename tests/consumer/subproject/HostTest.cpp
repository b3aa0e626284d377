// The host's own test, built with the host's GoogleTest and the compiler's default C++ standard: the
// library passes C++20 on to it.
#include <gtest/gtest.h>

#include "vorta/EnumSet.h"
#include "vorta/Text.h"
#include "vorta/Version.h"

TEST(Host, UsesTheLibraryBuiltInItsTree) {
  EXPECT_EQ(vorta::LibraryVersionText(), vorta::Widen(VORTA_VERSION_STRING));
  EXPECT_EQ(vorta::FromUtf8("\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD"), u"žluťoučký");
}
