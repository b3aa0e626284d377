// The module descriptor: the package's units in start order; Initialize starts them in that order
// and Finalize stops them in reverse.
#include "vorta/Package.h"

#include <array>

#include "frame/PackageFrame.h"
#include "vorta/BrowseForFolderUn.h"
#include "vorta/DBServerOperations.h"
#include "vorta/DBServices.h"
#include "vorta/DateTimeDefs.h"
#include "vorta/FB_Consts.h"
#include "vorta/FileRoutines.h"
#include "vorta/FmtDateStr.h"
#include "vorta/GlobDefs.h"
#include "vorta/InstallFunc.h"
#include "vorta/LoginSvc_f.h"
#include "vorta/RegUtils.h"
#include "vorta/SecurityInfoUnit.h"
#include "vorta/SitSdileni.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/TestSiteUn.h"
#include "vorta/WinUtils.h"

namespace vorta {
namespace {

// StartUnits goes through this array in order, beginning with GlobDefs. StopUnits goes in reverse,
// so SecurityInfoUnit stops first and GlobDefs last. A unit that another one uses at start or stop
// must therefore stand above it. Each entry pairs a name with its unit's initialization and
// Finalization.
const std::array kUnits = {
    TUnitEntry{u"GlobDefs", &vorta::GlobDefs::initialization, &vorta::GlobDefs::Finalization},
    TUnitEntry{u"FileRoutines", &vorta::FileRoutines::initialization, &vorta::FileRoutines::Finalization},
    TUnitEntry{u"FB_Consts", &vorta::FB_Consts::initialization, &vorta::FB_Consts::Finalization},
    TUnitEntry{u"SpecDBFunc", &vorta::SpecDBFunc::initialization, &vorta::SpecDBFunc::Finalization},
    TUnitEntry{u"DBServices", &vorta::DBServices::initialization, &vorta::DBServices::Finalization},
    TUnitEntry{u"DBServerOperations", &vorta::DBServerOperations::initialization,
               &vorta::DBServerOperations::Finalization},
    TUnitEntry{u"LoginSvc_f", &vorta::LoginSvc_f::initialization, &vorta::LoginSvc_f::Finalization},
    TUnitEntry{u"SitSdileni", &vorta::SitSdileni::initialization, &vorta::SitSdileni::Finalization},
    TUnitEntry{u"WinUtils", &vorta::WinUtils::initialization, &vorta::WinUtils::Finalization},
    TUnitEntry{u"DateTimeDefs", &vorta::DateTimeDefs::initialization, &vorta::DateTimeDefs::Finalization},
    TUnitEntry{u"FmtDateStr", &vorta::FmtDateStr::initialization, &vorta::FmtDateStr::Finalization},
    TUnitEntry{u"RegUtils", &vorta::RegUtils::initialization, &vorta::RegUtils::Finalization},
    TUnitEntry{u"InstallFunc", &vorta::InstallFunc::initialization, &vorta::InstallFunc::Finalization},
    TUnitEntry{u"BrowseForFolderUn", &vorta::BrowseForFolderUn::initialization,
               &vorta::BrowseForFolderUn::Finalization},
    TUnitEntry{u"TestSiteUn", &vorta::TestSiteUn::initialization, &vorta::TestSiteUn::Finalization},
    TUnitEntry{u"SecurityInfoUnit", &vorta::SecurityInfoUnit::initialization,
               &vorta::SecurityInfoUnit::Finalization},
};

// The count and the pointer both come from kUnits, here 16 entries. The table is static, so the
// pointer stays valid while the module is loaded.
const TPackageInfoTable kPackageInfo = {static_cast<int>(kUnits.size()), kUnits.data()};

}  // namespace

namespace frame {

// A host may start the package more than once. GlobDefs and FileRoutines count these starts
// through UnitLifetime, so their start bodies run only the first time.
void StartUnits() {
  for (const TUnitEntry& unit : kUnits) unit.Init();
}

void StopUnits() {
  // Reverse iterators walk from the last entry back to the first, undoing the start order.
  for (auto it = kUnits.rbegin(); it != kUnits.rend(); ++it) it->FInit();
}

}  // namespace frame

extern "C" {

// Hands out the address of the static table itself, not a copy.
const TPackageInfoTable* GetPackageInfoTable(void) { return &kPackageInfo; }

void Initialize(void) { frame::StartUnits(); }

void Finalize(void) { frame::StopUnits(); }

}  // extern "C"

}  // namespace vorta
