// The library as a host meets it: linked to the shared library (libvorta.so, vorta.dll), started by its
// module entry alone, each test in a process of its own (ctest runs them one by one), because what they
// check happens once per process: the package's start at load, and the first report of an error.
#include <gtest/gtest.h>

#include <string>

#include "host/LastError.h"
#include "vorta/Exceptions.h"
#include "vorta/FB_Consts.h"
#include "vorta/InstallFunc.h"
#include "vorta/Package.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/TestSiteUn.h"
#include "vorta/WinUtils.h"

namespace vorta {
namespace {

// The start ran when the library was loaded, whatever the order in which the library was linked: the
// remembered login is there without any call of the host's.
TEST(FreshProcess, TheStartStateIsThereWhenTheLibraryIsLoaded) {
  EXPECT_EQ(SpecDBFunc::ServerLoginUser(), u"SYSDBA");
  EXPECT_EQ(SpecDBFunc::ServerLoginPassword(), SpecDBFunc::DefaultServerPassword());
  EXPECT_FALSE(SpecDBFunc::ServerLoginPassword().empty());
  EXPECT_EQ(FB_Consts::GetServerType(), FB_Consts::stNone);

  // The module entry's start is the only one so far: one stop ends it, one start brings it back.
  SpecDBFunc::ServerLoginUser() = u"JINY";
  FB_Consts::SetServerType(FB_Consts::stFirebird30);
  Finalize();
  EXPECT_EQ(SpecDBFunc::ServerLoginUser(), u"");
  EXPECT_EQ(SpecDBFunc::ServerLoginPassword(), u"");
  Initialize();
  EXPECT_EQ(SpecDBFunc::ServerLoginUser(), u"SYSDBA");
  EXPECT_EQ(SpecDBFunc::ServerLoginPassword(), SpecDBFunc::DefaultServerPassword());
  EXPECT_EQ(FB_Consts::GetServerType(), FB_Consts::stNone);
}

// Error 2 is "file not found" on Windows and ENOENT on Linux.
TEST(FreshProcess, TheFirstErrorReportCarriesTheLastError) {
  std::u16string message;
  test::SetSystemLastError(2);
  try {
    WinUtils::WUCreateException(u"první volání");
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_EQ(message, EOSError(2).Message() + u". první volání");
  EXPECT_NE(EOSError(2).Message(), EOSError(0).Message());
}

// The same for the runtime's own report of the last error.
TEST(FreshProcess, TheFirstOSErrorCarriesTheLastError) {
  std::uint32_t code = 0;
  test::SetSystemLastError(2);
  try {
    RaiseLastOSError();
  } catch (const EOSError& e) {
    code = e.ErrorCode();
  }
  EXPECT_EQ(code, 2u);
}

// The network test's library is the library's module state: nothing is loaded in a fresh process,
// OtestujSit leaves it loaded for the host's further tests, and UvolniDLL releases it.
TEST(FreshProcess, TheNetworkTestKeepsItsSocketLibraryUntilReleased) {
  EXPECT_FALSE(TestSiteUn::TestujTCPIP());
  EXPECT_NO_THROW(TestSiteUn::OtestujSit(u"", u""));
  EXPECT_TRUE(TestSiteUn::TestujTCPIP());
  TestSiteUn::UvolniDLL();
  EXPECT_FALSE(TestSiteUn::TestujTCPIP());
}

// A host ends an installation with the installer's exception and catches it as the general one.
TEST(FreshProcess, TheInstallersExitExceptionIsTheGeneralOne) {
  std::u16string message;
  try {
    throw InstallFunc::EExitException(u"Instalace ukončena");
  } catch (const Exception& e) {
    EXPECT_NE(dynamic_cast<const InstallFunc::EExitException*>(&e), nullptr);
    message = e.Message();
  }
  EXPECT_EQ(message, u"Instalace ukončena");
}

}  // namespace
}  // namespace vorta
