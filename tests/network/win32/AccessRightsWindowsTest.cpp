// AddAccessRights on Windows: the new access list checked with the system's own ACL calls, on real
// folders with the real account lookup and security calls.
//
// Wine keeps no access list of a file: it turns the list written into Unix mode bits and makes a list
// up from them when asked (owner, SYSTEM, Everyone). So the list AddAccessRights hands the system is
// taken where it does so, at SetSecurityDescriptorDacl (an entry looked up at run time, through the
// library loader), and read with GetAce; lists with inherited and denying entries, which a Wine folder
// cannot hold, are built with the system's own calls and merged as AddAccessRights merges them.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <set>
#include <string>
#include <vector>

#include "network/AccessList.h"
#include "network/AclBytes.h"
#include "platform/AccessControl.h"
#include "platform/Library.h"
#include "support/TempDir.h"
#include "vorta/SitSdileni.h"
#include "vorta/Text.h"

namespace vorta::SitSdileni {
namespace {

using test::Bytes;
using test::Entry;
using Table = std::vector<Entry>;
constexpr std::uint32_t kFull = 0x1F01FF;

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

Bytes AccountSid(const wchar_t* name) {
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD sidSize = sizeof sid, domainSize = 256;
  wchar_t domain[256];
  SID_NAME_USE use;
  if (!LookupAccountNameW(nullptr, name, sid, &sidSize, domain, &domainSize, &use)) return {};
  return Bytes(sid, sid + GetLengthSid(sid));
}

std::string SidString(PSID sid) {
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return "?";
  std::string result(text, text + wcslen(text));
  LocalFree(text);
  return result;
}

// The entries of a list as the system reads them (GetAclInformation, GetAce).
Table SystemEntries(const void* aclBytes) {
  PACL acl = const_cast<PACL>(static_cast<const ACL*>(aclBytes));
  EXPECT_TRUE(IsValidAcl(acl));
  ACL_SIZE_INFORMATION info{};
  EXPECT_TRUE(GetAclInformation(acl, &info, sizeof info, AclSizeInformation));
  Table table;
  for (DWORD i = 0; i < info.AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    if (!GetAce(acl, i, reinterpret_cast<void**>(&ace))) {
      ADD_FAILURE() << "GetAce " << i;
      break;
    }
    table.push_back({ace->Header.AceType, ace->Header.AceFlags, ace->Mask, SidString(&ace->SidStart)});
  }
  return table;
}

// A list built with the system's own calls.
struct SystemEntry {
  bool allow;
  BYTE flags;
  DWORD mask;
  const wchar_t* account;
};
Bytes SystemAcl(const std::vector<SystemEntry>& entries) {
  Bytes acl(1024);
  EXPECT_TRUE(InitializeAcl(reinterpret_cast<PACL>(acl.data()), acl.size(), ACL_REVISION));
  for (const SystemEntry& e : entries) {
    Bytes sid = AccountSid(e.account);
    const BOOL added =
        e.allow ? AddAccessAllowedAceEx(reinterpret_cast<PACL>(acl.data()), ACL_REVISION, e.flags, e.mask, sid.data())
                : AddAccessDeniedAceEx(reinterpret_cast<PACL>(acl.data()), ACL_REVISION, e.flags, e.mask, sid.data());
    EXPECT_TRUE(added);
  }
  return acl;
}

Bytes FileDescriptor(const std::u16string& path) {
  DWORD needed = 0;
  GetFileSecurityW(Wide(path).c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  Bytes descriptor(needed);
  if (!needed || !GetFileSecurityW(Wide(path).c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed,
                                   &needed)) {
    return {};
  }
  return descriptor;
}

Table FileEntries(const std::u16string& path) {
  Bytes descriptor = FileDescriptor(path);
  BOOL present = FALSE, defaulted = FALSE;
  PACL acl = nullptr;
  if (descriptor.empty() || !GetSecurityDescriptorDacl(descriptor.data(), &present, &acl, &defaulted) || !acl) {
    return {};
  }
  return SystemEntries(acl);
}

// The real loader, except that SetSecurityDescriptorDacl records the list it is given before the
// system takes it, and that named entries can be hidden. Counts loads and frees.
class WatchingLoader final : public platform::LibraryLoader {
 public:
  static inline std::vector<Bytes> daclsSet;

  platform::ModuleHandle Load(const std::u16string& name) override {
    ++loads;
    return real.Load(name);
  }
  void* Lookup(platform::ModuleHandle module, const std::string& entry) override {
    if (hidden.count(entry)) {
      SetLastError(ERROR_PROC_NOT_FOUND);
      return nullptr;
    }
    if (entry == "SetSecurityDescriptorDacl") return reinterpret_cast<void*>(&RecordingSetDacl);
    return real.Lookup(module, entry);
  }
  void Free(platform::ModuleHandle module) override {
    ++frees;
    real.Free(module);
  }

  std::set<std::string> hidden;
  int loads = 0, frees = 0;
  platform::LibraryLoader& real = platform::LibraryLoader::Default();

 private:
  static BOOL WINAPI RecordingSetDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL acl, BOOL defaulted) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(acl);
    daclsSet.emplace_back(bytes, bytes + (acl ? acl->AclSize : 0));
    return SetSecurityDescriptorDacl(descriptor, present, acl, defaulted);
  }
};

class AccessRightsWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WatchingLoader::daclsSet.clear();
    folder = dir.File(u"data");
    ASSERT_TRUE(CreateDirectoryW(Wide(folder).c_str(), nullptr));
  }
  void TearDown() override { EXPECT_EQ(loader.loads, loader.frees); }

  test::TempDir dir;
  std::u16string folder;
  WatchingLoader loader;
  platform::ScopedOverride<platform::LibraryLoader> useLoader{loader};
};

// Lists the system builds, merged: the result is a valid list whose entries the system reads back as
// the rules say, with the account's explicit entries replaced and the inherited ones after the new one.
TEST_F(AccessRightsWindowsTest, SystemBuiltListsAreMergedByTheRules) {
  const std::string users = SidString(AccountSid(L"Users").data());
  const Entry added{0, 0x03, kFull, users};
  struct Case {
    const char* name;
    std::vector<SystemEntry> old;
    Table expected;
  };
  const Case cases[] = {
      {"no entry for the account",
       {{true, 0x03, 0x1200A9, L"Everyone"}, {true, 0x03, kFull, L"Administrators"}},
       {{0, 0x03, 0x1200A9, "S-1-1-0"}, {0, 0x03, kFull, "S-1-5-32-544"}, added}},
      {"explicit allow and deny for the account",
       {{false, 0x00, 0x2, L"Users"}, {true, 0x03, 0x1200A9, L"Everyone"}, {true, 0x00, 0x1200A9, L"Users"},
        {true, 0x03, kFull, L"SYSTEM"}},
       {{0, 0x03, 0x1200A9, "S-1-1-0"}, {0, 0x03, kFull, "S-1-5-18"}, added}},
      {"inherited entries",
       {{true, 0x00, 0x1200A9, L"Users"}, {true, 0x03, kFull, L"Administrators"}, {true, 0x13, 0x1200A9, L"Users"},
        {false, 0x10, 0x1, L"Everyone"}},
       {{0, 0x03, kFull, "S-1-5-32-544"}, added, {0, 0x13, 0x1200A9, users}, {1, 0x10, 0x1, "S-1-1-0"}}},
      {"empty list", {}, {added}},
  };
  const Bytes sid = AccountSid(L"Users");
  ASSERT_FALSE(sid.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ObjectDacl old;
    old.present = true;
    old.acl = SystemAcl(c.old);
    GrantedDacl granted;
    ASSERT_TRUE(BuildGrantedDacl(old, sid, kFull, granted));
    EXPECT_EQ(SystemEntries(granted.acl.data()), c.expected);
  }
  // An object without a list gets one that holds the new entry alone.
  GrantedDacl granted;
  ASSERT_TRUE(BuildGrantedDacl(platform::ObjectDacl{}, sid, kFull, granted));
  EXPECT_EQ(SystemEntries(granted.acl.data()), Table{added});
}

// A real folder: the list the library hands the system keeps the folder's entries of other accounts in
// their order, replaces the account's, and the system takes it.
TEST_F(AccessRightsWindowsTest, GrantingOnARealFolder) {
  const Table before = FileEntries(folder);
  ASSERT_FALSE(before.empty());
  struct Case {
    const char16_t* account;
    std::uint32_t mask;
  };
  for (const Case& c : {Case{u"Users", kFull}, Case{u"Everyone", 0x1200A9}, Case{u"BUILTIN\\Administrators", 0}}) {
    SCOPED_TRACE(ToUtf8(c.account));
    WatchingLoader::daclsSet.clear();
    const Table old = FileEntries(folder);
    const std::string sid = SidString(AccountSid(Wide(c.account).c_str()).data());
    ASSERT_TRUE(AddAccessRights(folder, c.account, false, c.mask));
    Table expected;
    for (const Entry& e : old) {
      if (e.sid != sid) expected.push_back(e);  // this folder's entries are all explicit
    }
    expected.push_back({0, 0x03, c.mask, sid});
    ASSERT_EQ(WatchingLoader::daclsSet.size(), 1u);
    EXPECT_EQ(SystemEntries(WatchingLoader::daclsSet[0].data()), expected);
  }
}

// Everyone's right is one that Wine keeps (as the other users' mode bits): after granting it full
// access, the folder's list as the system reads it again grants Everyone writing.
TEST_F(AccessRightsWindowsTest, TheWrittenListReachesTheFolder) {
  ASSERT_TRUE(AddAccessRights(folder, u"Everyone", false, GENERIC_ALL | kFull));
  bool everyoneWrites = false;
  for (const Entry& e : FileEntries(folder)) {
    if (e.sid == "S-1-1-0" && e.type == 0 && (e.mask & FILE_WRITE_DATA)) everyoneWrites = true;
  }
  EXPECT_TRUE(everyoneWrites);
}

// A folder whose name the ANSI code page cannot hold is found by its name.
TEST_F(AccessRightsWindowsTest, FolderNamesOutsideTheCodePage) {
  const std::u16string greek = dir.File(u"φάκελος-δεδομένων");
  ASSERT_TRUE(CreateDirectoryW(Wide(greek).c_str(), nullptr));
  EXPECT_TRUE(AddAccessRights(greek, u"Users", false, kFull));
  ASSERT_EQ(WatchingLoader::daclsSet.size(), 1u);
  EXPECT_EQ(SystemEntries(WatchingLoader::daclsSet[0].data()).back(),
            (Entry{0, 0x03, kFull, SidString(AccountSid(L"Users").data())}));
}

// Accounts the system cannot resolve, and objects it cannot find: false, and the folder's security as
// it was, byte for byte; nothing was handed to the system.
TEST_F(AccessRightsWindowsTest, FailuresLeaveTheSecurityAsItWas) {
  struct Case {
    std::u16string object, account;
  };
  const Case cases[] = {
      {folder, u""},  // no account: nothing is looked up (the system would find its built-in domain)
      {folder, u"Nikdo-Takovy"},
      {folder, u"NEZNAMA\\Users"},
      {folder, u"NEZNAMA\\"},
      {dir.File(u"neni-tu"), u"Users"},
      {u"", u"Users"},
  };
  const Bytes before = FileDescriptor(folder);
  ASSERT_FALSE(before.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.object + u" " + c.account));
    EXPECT_FALSE(AddAccessRights(c.object, c.account, false, kFull));
    EXPECT_EQ(FileDescriptor(folder), before);
    EXPECT_TRUE(WatchingLoader::daclsSet.empty());
  }
}

// Missing entries of the security library: false, nothing written, the library freed.
TEST_F(AccessRightsWindowsTest, MissingSecurityEntriesAnswerFalse) {
  const Bytes before = FileDescriptor(folder);
  for (const char* entry : {"GetNamedSecurityInfoW", "SetNamedSecurityInfoW", "SetSecurityDescriptorControl",
                            "SetSecurityDescriptorDacl"}) {
    SCOPED_TRACE(entry);
    loader.hidden = {entry};
    EXPECT_FALSE(AddAccessRights(folder, u"Users", false, kFull));
    EXPECT_EQ(FileDescriptor(folder), before);
  }
  EXPECT_GT(loader.loads, 0);
}

// Wine's share security answers success without a descriptor: nothing to work on, false.
TEST_F(AccessRightsWindowsTest, ShareWithoutADescriptorAnswersFalse) {
  EXPECT_FALSE(AddAccessRights(u"VORTA-TEST", u"Users", true, kFull));
  EXPECT_TRUE(WatchingLoader::daclsSet.empty());
}

}  // namespace
}  // namespace vorta::SitSdileni
