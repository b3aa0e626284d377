// The version a host compiled against (the macros of vorta/Version.h) is the version of the library
// it loaded, and the macros agree with one another.
#include <gtest/gtest.h>

#include <string>

#include "vorta/Text.h"
#include "vorta/Version.h"

namespace vorta {
namespace {

TEST(LibraryVersion, TheLoadedLibraryHasTheVersionOfItsHeaders) {
  const TLibraryVersion loaded = LibraryVersion();
  EXPECT_EQ(loaded.Major, VORTA_VERSION_MAJOR);
  EXPECT_EQ(loaded.Minor, VORTA_VERSION_MINOR);
  EXPECT_EQ(loaded.Patch, VORTA_VERSION_PATCH);
  EXPECT_EQ(LibraryVersionText(), Widen(VORTA_VERSION_STRING));
  const std::string parts = std::to_string(VORTA_VERSION_MAJOR) + "." + std::to_string(VORTA_VERSION_MINOR) + "." +
                            std::to_string(VORTA_VERSION_PATCH);
  EXPECT_EQ(parts, VORTA_VERSION_STRING);
  EXPECT_EQ(VORTA_VERSION, VORTA_VERSION_MAJOR * 10000 + VORTA_VERSION_MINOR * 100 + VORTA_VERSION_PATCH);
}

}  // namespace
}  // namespace vorta
