// LoadRegistryString on a key under HKEY_LOCAL_MACHINE that the caller may read but not change, made
// so with the system's own security calls: Wine checks a key's access list on every opening.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <string>

#include "registry/RegistryTestKey.h"
#include "vorta/InstallFunc.h"

namespace vorta::InstallFunc {
namespace {

// A protected access list: everyone may read the key, nobody may change it (the owner keeps the right
// to change the list itself, so the test can give the key back for deletion).
constexpr wchar_t ReadOnly[] = L"D:P(A;;KR;;;WD)";
constexpr wchar_t FullAccess[] = L"D:P(A;;KA;;;WD)";

class ReadOnlyLocalMachineKey : public test::RegistryTestKey {
 protected:
  ReadOnlyLocalMachineKey() : RegistryTestKey(platform::regroot::LocalMachine) {}

  void SetUp() override {
    RegistryTestKey::SetUp();
    if (IsSkipped()) return;
    Make(key_, {{u"RootDirectory", u"C:\\Program Files\\Firebird\\"}});
    ASSERT_EQ(SetDacl(ReadOnly), ERROR_SUCCESS);
  }
  void TearDown() override {
    if (Exists(key_)) {
      EXPECT_EQ(SetDacl(FullAccess), ERROR_SUCCESS);
    }
    RegistryTestKey::TearDown();
  }

  LONG SetDacl(const wchar_t* sddl) {
    HKEY key = nullptr;
    LONG status = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<const wchar_t*>(key_.c_str()), 0,
                                  WRITE_DAC | READ_CONTROL, &key);
    if (status != ERROR_SUCCESS) return status;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
      status = static_cast<LONG>(::GetLastError());
    } else {
      status = ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor);
      ::LocalFree(descriptor);
    }
    ::RegCloseKey(key);
    return status;
  }

  LONG OpenWith(REGSAM access) {
    HKEY key = nullptr;
    const LONG status =
        ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<const wchar_t*>(key_.c_str()), 0, access, &key);
    if (status == ERROR_SUCCESS) ::RegCloseKey(key);
    return status;
  }
};

TEST_F(ReadOnlyLocalMachineKey, IsReadThoughFullAccessIsRefused) {
  ASSERT_EQ(OpenWith(KEY_ALL_ACCESS), ERROR_ACCESS_DENIED) << "the key's access list is not in force";
  ASSERT_EQ(OpenWith(KEY_READ), ERROR_SUCCESS);
  EXPECT_EQ(LoadRegistryString(u"HKEY_LOCAL_MACHINE", key_, u"RootDirectory"), u"C:\\Program Files\\Firebird\\");
  EXPECT_EQ(LoadRegistryString(u"HKEY_LOCAL_MACHINE", u"\\" + key_, u"RootDirectory"),
            u"C:\\Program Files\\Firebird\\");
  EXPECT_EQ(LoadRegistryString(u"HKEY_LOCAL_MACHINE", key_, u"Chybí"), u"");
}

}  // namespace
}  // namespace vorta::InstallFunc
