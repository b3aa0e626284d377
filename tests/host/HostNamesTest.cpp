// A host with routines and types of its own called Initialize, Finalize, GetPackageInfoTable and
// TUnitEntry compiles and links beside vorta: the package frame's names live in namespace vorta.
#include <gtest/gtest.h>

#include <string>

#include "vorta/Package.h"

namespace {
int g_hostStarts = 0;
}  // namespace

struct TUnitEntry {
  int HostField;
};

bool Initialize() {
  ++g_hostStarts;
  return true;
}

void Finalize() { --g_hostStarts; }

int GetPackageInfoTable() { return 42; }

namespace vorta {
namespace {

TEST(HostNames, AHostsOwnStartRoutinesLiveBesideThePackageFrame) {
  // The host's routines are the host's ...
  EXPECT_TRUE(::Initialize());
  EXPECT_EQ(g_hostStarts, 1);
  ::Finalize();
  EXPECT_EQ(g_hostStarts, 0);
  EXPECT_EQ(::GetPackageInfoTable(), 42);
  const ::TUnitEntry hostEntry{7};
  EXPECT_EQ(hostEntry.HostField, 7);

  // ... and the package's are the package's: the descriptor, and a start and stop that count.
  const vorta::TPackageInfoTable* table = vorta::GetPackageInfoTable();
  ASSERT_NE(table, nullptr);
  ASSERT_GT(table->UnitCount, 0);
  EXPECT_EQ(std::u16string(table->Units[0].Name), u"GlobDefs");
  vorta::Initialize();
  vorta::Finalize();
  EXPECT_EQ(g_hostStarts, 0);
}

}  // namespace
}  // namespace vorta
