#include <gtest/gtest.h>

#include "frame/Units.h"
#include "vorta/Package.h"

namespace {

TEST(Package, DescriptorListsUnitsInStartOrder) {
  const TPackageInfoTable* table = GetPackageInfoTable();
  ASSERT_NE(table, nullptr);
  ASSERT_GE(table->UnitCount, 1);
  EXPECT_EQ(std::u16string(table->Units[0].Name), u"GlobDefs");
  for (int i = 0; i < table->UnitCount; ++i) {
    EXPECT_NE(table->Units[i].Init, nullptr);
    EXPECT_NE(table->Units[i].FInit, nullptr);
  }
}

}  // namespace
