// The module descriptor: the package's units in start order; Initialize starts them in that order
// and Finalize stops them in reverse.
#include "vorta/Package.h"

#include <array>

#include "vorta/GlobDefs.h"

namespace {

const std::array kUnits = {
    TUnitEntry{u"GlobDefs", &vorta::GlobDefs::initialization, &vorta::GlobDefs::Finalization},
};

const TPackageInfoTable kPackageInfo = {static_cast<int>(kUnits.size()), kUnits.data()};

}  // namespace

extern "C" {

const TPackageInfoTable* GetPackageInfoTable(void) { return &kPackageInfo; }

void Initialize(void) {
  for (const TUnitEntry& unit : kUnits) unit.Init();
}

void Finalize(void) {
  for (auto it = kUnits.rbegin(); it != kUnits.rend(); ++it) it->FInit();
}

}  // extern "C"
