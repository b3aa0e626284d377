// The package frame: the descriptor, and start and stop bodies that run once however often a host
// starts and stops the package.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/UnitLifetime.h"
#include "frame/Units.h"
#include "vorta/Package.h"

namespace vorta {
namespace {

TEST(Package, DescriptorListsTheUnitsInStartOrder) {
  const TPackageInfoTable* table = GetPackageInfoTable();
  ASSERT_NE(table, nullptr);
  ASSERT_GE(table->UnitCount, 1);
  EXPECT_EQ(std::u16string(table->Units[0].Name), u"GlobDefs");
  for (int i = 0; i < table->UnitCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(table->Units[i].Init, nullptr);
    EXPECT_NE(table->Units[i].FInit, nullptr);
  }
}

std::vector<std::string> events;
void StartA() { events.push_back("start A"); }
void StopA() { events.push_back("stop A"); }

TEST(UnitLifetime, BodiesRunOnTheFirstStartAndTheMatchingLastStop) {
  events.clear();
  frame::UnitLifetime unit(&StartA, &StopA);
  unit.Stop();  // a stop without a start does nothing
  unit.Start();
  unit.Start();
  unit.Stop();
  EXPECT_EQ(events, std::vector<std::string>{"start A"});
  unit.Stop();
  unit.Stop();
  EXPECT_EQ(events, (std::vector<std::string>{"start A", "stop A"}));
  unit.Start();
  EXPECT_EQ(unit.StartBodiesRun(), 2);
  EXPECT_EQ(unit.StopBodiesRun(), 1);
}

// The test program's main has started the package once already.
TEST(Package, InitializeAndFinalizeTwiceRunEachBodyOnce) {
  frame::UnitLifetime& unit = GlobDefs::Lifetime();
  ASSERT_EQ(unit.StartCount(), 1);
  const int starts = unit.StartBodiesRun(), stops = unit.StopBodiesRun();

  Finalize();
  Finalize();
  EXPECT_EQ(unit.StopBodiesRun(), stops + 1);
  EXPECT_EQ(unit.StartCount(), 0);

  Initialize();
  Initialize();
  EXPECT_EQ(unit.StartBodiesRun(), starts + 1);
  Finalize();
  EXPECT_EQ(unit.StopBodiesRun(), stops + 1);
  EXPECT_EQ(unit.StartCount(), 1);  // as main left it
}

}  // namespace
}  // namespace vorta
