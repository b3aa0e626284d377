// FB_Consts: every name of every server kind, and the selected kind through the unit's start and stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dbserver/Units.h"
#include "vorta/FB_Consts.h"
#include "vorta/Package.h"
#include "vorta/Text.h"

namespace vorta::FB_Consts {
namespace {

// Leaves the selected kind as the test found it.
class SelectedKind : public ::testing::Test {
 protected:
  // Restores the kind read when the fixture was constructed, before the test changed it.
  void TearDown() override { SetServerType(saved_); }

 private:
  TServerType saved_ = GetServerType();
};

// The order here fixes the index into each KindNames::names.
const TServerName kAllNames[] = {ServerExe,  GuardExe,     ServerClass, GuardClass,
                                 ServerName, GuardianName, PathRegKey,  PathRegItem};

struct KindNames {
  TServerType kind;
  const char* label;
  std::vector<std::u16string> names;  // in the order of kAllNames
};

const std::u16string kInterbaseKey = u"SOFTWARE\\Borland\\Interbase\\CurrentVersion";
const std::u16string kFirebirdKey = u"SOFTWARE\\Firebird Project\\Firebird Server\\Instances";

// Indexed by TServerType in HoldTheNamesOfEachKind, so the entries must follow the enum's values,
// starting with stNone.
const std::vector<KindNames> kKinds = {
    {stNone, "stNone", {u"", u"", u"", u"", u"", u"", u"", u""}},
    {stInterbase,
     "stInterbase",
     {u"ibserver.exe", u"ibguard.exe", u"IB_Server", u"IB_Guard", u"InterBaseServer", u"InterBaseGuardian",
      kInterbaseKey, u"RootDirectory"}},
    {stFirebird15,
     "stFirebird15",
     {u"fbserver.exe", u"fbguard.exe", u"FB_Server", u"FB_Guard", u"FirebirdServer", u"FirebirdGuardian", kFirebirdKey,
      u"DefaultInstance"}},
    {stFirebird20,
     "stFirebird20",
     {u"fbserver.exe", u"fbguard.exe", u"FB_Server", u"FB_Guard", u"FirebirdServerDefaultInstance",
      u"FirebirdGuardianDefaultInstance", kFirebirdKey, u"DefaultInstance"}},
    {stFirebird25,
     "stFirebird25",
     {u"fbserver.exe", u"fbguard.exe", u"FB_Server", u"FB_Guard", u"FirebirdServerDefaultInstance",
      u"FirebirdGuardianDefaultInstance", kFirebirdKey, u"DefaultInstance"}},
    {stFirebird30,
     "stFirebird30",
     {u"firebird.exe", u"fbguard.exe", u"FB_Server", u"FB_Guard", u"FirebirdServerDefaultInstance",
      u"FirebirdGuardianDefaultInstance", kFirebirdKey, u"DefaultInstance"}},
};

void ExpectAllEmpty() {
  for (TServerName name : kAllNames) {
    SCOPED_TRACE(static_cast<int>(name));
    EXPECT_EQ(GetName(name), u"");
  }
}

TEST_F(SelectedKind, GetNameAnswersTheSelectedKindsTable) {
  for (const KindNames& kind : kKinds) {
    SCOPED_TRACE(kind.label);
    // Each kind is selected in turn, and every name must come from that kind's table.
    SetServerType(kind.kind);
    EXPECT_EQ(GetServerType(), kind.kind);
    for (std::size_t i = 0; i < std::size(kAllNames); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(GetName(kAllNames[i]), kind.names[i]);
    }
  }
}

TEST(ServerNameTables, HoldTheNamesOfEachKind) {
  const struct {
    const TServerNames& table;
    TServerType kind;
  } tables[] = {{InterbaseNames, stInterbase},
                {Firebird15Names, stFirebird15},
                {Firebird20Names, stFirebird20},
                {Firebird30Names, stFirebird30}};
  for (const auto& [table, kind] : tables) {
    SCOPED_TRACE(static_cast<int>(kind));
    for (std::size_t i = 0; i < std::size(kAllNames); ++i) {
      SCOPED_TRACE(i);
      // Relies on kKinds being in enum order, so kKinds[kind] is that kind's entry.
      EXPECT_EQ(std::u16string(table[kAllNames[i]]), kKinds[kind].names[i]);
    }
  }
}

TEST_F(SelectedKind, SelectingNoneEmptiesEveryNameAgain) {
  SetServerType(stFirebird30);
  // The assertion stops the test if the selection did not take effect, since the emptiness check
  // below would then mean nothing.
  ASSERT_EQ(GetName(ServerExe), u"firebird.exe");
  SetServerType(stNone);
  EXPECT_EQ(GetServerType(), stNone);
  ExpectAllEmpty();
}

// The test program's main has started the package once already.
TEST_F(SelectedKind, TheUnitsStartSelectsNone) {
  SetServerType(stFirebird25);
  // Finalize undoes the start made by main, bringing the count to 0, so the Initialize that
  // follows is a first start and selects stNone.
  Finalize();
  EXPECT_EQ(Lifetime().StartCount(), 0);
  Initialize();
  EXPECT_EQ(GetServerType(), stNone);
  ExpectAllEmpty();

  // A start that is not the first leaves the selection alone.
  SetServerType(stInterbase);
  // While the start count is not zero, initialization leaves the selection alone; Finalization
  // balances it, leaving the count where main left it.
  initialization();
  EXPECT_EQ(GetServerType(), stInterbase);
  Finalization();
  EXPECT_EQ(Lifetime().StartCount(), 1);  // as main left it
}

TEST(FB_ConstsUnit, StartsAfterFileRoutinesAndBeforeSpecDBFunc) {
  const TPackageInfoTable* table = GetPackageInfoTable();
  std::vector<std::u16string> names;
  for (int i = 0; i < table->UnitCount; ++i) names.emplace_back(table->Units[i].Name);
  auto position = [&](const std::u16string& unit) {
    const auto found = std::find(names.begin(), names.end(), unit);
    // A missing unit gives -1, so the comparisons fail instead of reading past the list.
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
  };
  ASSERT_GE(position(u"FileRoutines"), 0);
  EXPECT_EQ(position(u"FB_Consts"), position(u"FileRoutines") + 1);
  EXPECT_EQ(position(u"SpecDBFunc"), position(u"FB_Consts") + 1);
  EXPECT_LT(position(u"GlobDefs"), position(u"FileRoutines"));
}

}  // namespace
}  // namespace vorta::FB_Consts
