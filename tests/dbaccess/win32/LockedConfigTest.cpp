// A configuration file that another holder keeps open, with the real Win32 sharing rules: held so that
// it cannot be read (without sharing, or for writing, as a repair of the installation holds it), the
// application is told that a repair is running; held in a way that still lets it be read, it is read;
// a file that cannot be read for another reason gives the load's own error.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/TempDir.h"
#include "vorta/Exceptions.h"
#include "vorta/SpecDBFunc.h"

namespace vorta::SpecDBFunc {
namespace {

const std::u16string kRepairRunning =
    u"Nelze korektně provozovat tuto aplikaci, protože právě probíhá její oprava!\r\n"
    u"Prosím ukončete aplikaci a vyčkejte dokud nebude oprava systému dokončena.";

// The file opened by this process with the given access and sharing, as another program would hold it.
class HeldFile {
 public:
  HeldFile(const std::u16string& fileName, DWORD access, DWORD share)
      : handle_(CreateFileW(reinterpret_cast<const wchar_t*>(fileName.c_str()), access, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

class LockedConfig : public ::testing::Test {
 protected:
  void SetUp() override { fileName_ = dir_.Write(u"Kalos.ini", "ServerName=LOCALHOST:\r\nAlias=D:\\Data\r\n"); }
  std::u16string Folder() const { return (dir_.Path() / "").u16string(); }
  // The message getConnectInfo raises for Kalos; a file-stream error (the load's own) is a failure here.
  std::u16string ConnectMessage() const {
    try {
      getConnectInfo(GlobDefs::iaKALOS, Folder());
      ADD_FAILURE() << "no exception";
    } catch (const EFileStreamError& error) {
      ADD_FAILURE() << error.what();
    } catch (const Exception& error) {
      return error.Message();
    }
    return {};
  }

  test::TempDir dir_;
  std::u16string fileName_;
};

TEST_F(LockedConfig, HeldWithoutSharingMeansARepairIsRunning) {
  HeldFile held(fileName_, GENERIC_READ, 0);
  ASSERT_NE(held.get(), INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_EQ(ConnectMessage(), kRepairRunning);
  std::u16string serverName, alias;
  bool onServerMachine = true;
  try {
    LoadServerConfig(GlobDefs::iaKALOS, serverName, alias, onServerMachine, Folder());
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), kRepairRunning);
  }
  EXPECT_FALSE(onServerMachine);
}

TEST_F(LockedConfig, AnotherReaderDoesNotStopReading) {
  HeldFile held(fileName_, GENERIC_READ, FILE_SHARE_READ);
  ASSERT_NE(held.get(), INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_EQ(getConnectInfo(GlobDefs::iaKALOS, Folder()).AliasName, u"D:\\Data");
}

// The file is read denying others to write, so a writer that lets others read makes the load fail with
// a sharing violation: that writer is what a repair of the installation looks like, too.
TEST_F(LockedConfig, AWriterThatSharesReadingMeansARepairIsRunning) {
  for (const DWORD share : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
    SCOPED_TRACE(share);
    HeldFile held(fileName_, GENERIC_WRITE, share);
    ASSERT_NE(held.get(), INVALID_HANDLE_VALUE) << GetLastError();
    EXPECT_EQ(ConnectMessage(), kRepairRunning);
  }
}

// A file that is not there is no repair: the load's own error comes out.
TEST_F(LockedConfig, AMissingFileLeavesTheOpenError) {
  const std::u16string missing = Folder() + u"Olm.ini";
  try {
    getConnectInfo(GlobDefs::iaOLM, Folder());
    ADD_FAILURE() << "no exception";
  } catch (const EFOpenError& error) {
    EXPECT_EQ(error.FileName(), missing);
    EXPECT_EQ(error.OSErrorCode(), static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
  }
}

}  // namespace
}  // namespace vorta::SpecDBFunc
