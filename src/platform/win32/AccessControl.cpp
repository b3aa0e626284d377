// Win32: advapi32.dll loaded by name through the library loader, with GetNamedSecurityInfoW,
// SetNamedSecurityInfoW, SetSecurityDescriptorControl and SetSecurityDescriptorDacl looked up at run
// time; LookupAccountNameW, GetFileSecurityW and SetFileSecurityW for the rest. Object names go to the
// system as UTF-16, so a folder or share whose name the ANSI code page cannot hold is the one found.
#include "platform/AccessControl.h"

#include <windows.h>
#include <aclapi.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/Library.h"
#include "platform/PathChecks.h"
#include "platform/win32/Wide.h"
#include "vorta/SecurityInfoUnit.h"

namespace vorta::platform {
namespace {

namespace sec = vorta::SecurityInfoUnit;

// The public records and types must be the system's.
static_assert(sizeof(sec::TAceHeader) == sizeof(ACE_HEADER));
static_assert(offsetof(sec::TAceHeader, AceType) == offsetof(ACE_HEADER, AceType));
static_assert(offsetof(sec::TAceHeader, AceFlags) == offsetof(ACE_HEADER, AceFlags));
static_assert(offsetof(sec::TAceHeader, AceSize) == offsetof(ACE_HEADER, AceSize));
static_assert(sizeof(sec::TAccessAllowedAce) == sizeof(ACCESS_ALLOWED_ACE));
static_assert(offsetof(sec::TAccessAllowedAce, Mask) == offsetof(ACCESS_ALLOWED_ACE, Mask));
static_assert(offsetof(sec::TAccessAllowedAce, SidStart) == offsetof(ACCESS_ALLOWED_ACE, SidStart));
static_assert(sizeof(sec::TACLSizeInformation) == sizeof(ACL_SIZE_INFORMATION));
static_assert(offsetof(sec::TACLSizeInformation, AclBytesInUse) == offsetof(ACL_SIZE_INFORMATION, AclBytesInUse));
static_assert(offsetof(sec::TACLSizeInformation, AclBytesFree) == offsetof(ACL_SIZE_INFORMATION, AclBytesFree));
static_assert(sizeof(ACL) == 8);
static_assert(static_cast<int>(sec::SE_LMSHARE) == static_cast<int>(::SE_LMSHARE));
static_assert(static_cast<int>(sec::SE_FILE_OBJECT) == static_cast<int>(::SE_FILE_OBJECT));
static_assert(static_cast<int>(sec::SE_WMIGUID_OBJECT) == static_cast<int>(::SE_WMIGUID_OBJECT));
static_assert(sizeof(sec::SE_OBJECT_TYPE) == sizeof(::SE_OBJECT_TYPE));
static_assert(sizeof(SECURITY_DESCRIPTOR_CONTROL) == sizeof(std::uint16_t) && sizeof(BOOL) == sizeof(std::int32_t));

// Reads the DACL and the control word out of a descriptor the system gave.
bool ReadFromDescriptor(PSECURITY_DESCRIPTOR descriptor, ObjectDacl& dacl) {
  BOOL present = FALSE, defaulted = FALSE;
  PACL list = nullptr;
  if (!::GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted)) return false;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  if (!::GetSecurityDescriptorControl(descriptor, &control, &revision)) return false;
  dacl = ObjectDacl{};
  dacl.control = control;
  dacl.present = present && list;
  if (dacl.present) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(list);
    dacl.acl.assign(bytes, bytes + list->AclSize);
  }
  return true;
}

class Win32SecurityLibrary final : public SecurityLibrary {
 public:
  struct Entries {
    sec::TGetNamedSecurityInfo getNamedSecurityInfo = nullptr;
    sec::TSetNamedSecurityInfo setNamedSecurityInfo = nullptr;
    sec::TSetSecurityDescriptorControl setSecurityDescriptorControl = nullptr;
    sec::TSetSecurityDescriptorDacl setSecurityDescriptorDacl = nullptr;
  };

  Win32SecurityLibrary(LibraryLoader& loader, ModuleHandle module, const Entries& entries)
      : loader_(loader), module_(module), entries_(entries) {}
  ~Win32SecurityLibrary() override { loader_.Free(module_); }
  Win32SecurityLibrary(const Win32SecurityLibrary&) = delete;
  Win32SecurityLibrary& operator=(const Win32SecurityLibrary&) = delete;

  bool LookupAccount(const std::u16string& account, std::vector<std::uint8_t>& sid) override {
    // Learn the sizes, then look up into buffers of exactly those sizes.
    DWORD sidSize = 0, domainSize = 0;
    SID_NAME_USE use{};
    if (!::LookupAccountNameW(nullptr, W(account), nullptr, &sidSize, nullptr, &domainSize, &use) &&
        ::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
      return false;
    }
    if (sidSize == 0) {
      ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // no buffer for a SID of no bytes
      return false;
    }
    std::vector<std::uint8_t> buffer(sidSize);
    std::vector<wchar_t> domain(domainSize + 1);
    // Any failure now ends the lookup: a buffer that came out too small holds no SID.
    if (!::LookupAccountNameW(nullptr, W(account), buffer.data(), &sidSize, domain.data(), &domainSize, &use)) {
      return false;
    }
    if (!::IsValidSid(buffer.data())) {
      ::SetLastError(ERROR_INVALID_SID);
      return false;
    }
    buffer.resize(::GetLengthSid(buffer.data()));
    sid = std::move(buffer);
    return true;
  }

  bool ReadDacl(SecuredObject kind, const std::u16string& name, ObjectDacl& dacl) override {
    if (kind == SecuredObject::Share) {
      PACL list = nullptr;
      PSECURITY_DESCRIPTOR descriptor = nullptr;
      const DWORD status = entries_.getNamedSecurityInfo(name.c_str(), sec::SE_LMSHARE, DACL_SECURITY_INFORMATION,
                                                         nullptr, nullptr, reinterpret_cast<void**>(&list), nullptr,
                                                         &descriptor);
      if (status != ERROR_SUCCESS) {
        ::SetLastError(status);
        return false;
      }
      // Wine answers success without a descriptor: there is nothing to work on.
      if (!descriptor) {
        ::SetLastError(ERROR_NOT_SUPPORTED);
        return false;
      }
      const bool read = ReadFromDescriptor(descriptor, dacl);
      const DWORD error = ::GetLastError();
      ::LocalFree(descriptor);
      ::SetLastError(error);
      return read;
    }

    DWORD needed = 0;
    // The first call only learns the size: its success would mean a descriptor of no bytes.
    if (::GetFileSecurityW(W(name), DACL_SECURITY_INFORMATION, nullptr, 0, &needed)) return false;
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return false;
    std::vector<std::uint8_t> descriptor(needed);
    if (!::GetFileSecurityW(W(name), DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed)) return false;
    return ReadFromDescriptor(descriptor.data(), dacl);
  }

  bool WriteDacl(SecuredObject kind, const std::u16string& name, const std::vector<std::uint8_t>& acl,
                 std::uint16_t controlOfInterest, std::uint16_t controlToSet) override {
    // The system reads the list in place: keep a copy it may align and not change the caller's.
    std::vector<std::uint8_t> list(acl);
    SECURITY_DESCRIPTOR descriptor;
    if (!::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION)) return false;
    if (!entries_.setSecurityDescriptorDacl(&descriptor, TRUE, list.data(), FALSE)) return false;
    if (controlOfInterest != 0 &&
        !entries_.setSecurityDescriptorControl(&descriptor, controlOfInterest, controlToSet)) {
      return false;
    }
    if (kind == SecuredObject::Share) {
      const DWORD status = entries_.setNamedSecurityInfo(name.c_str(), sec::SE_LMSHARE, DACL_SECURITY_INFORMATION,
                                                         nullptr, nullptr, list.data(), nullptr);
      ::SetLastError(status);
      return status == ERROR_SUCCESS;
    }
    return ::SetFileSecurityW(W(name), DACL_SECURITY_INFORMATION, &descriptor) != FALSE;
  }

 private:
  LibraryLoader& loader_;
  ModuleHandle module_;
  Entries entries_;
};

class Win32AccessControl final : public AccessControl {
 public:
  std::unique_ptr<SecurityLibrary> Load() override {
    LibraryLoader& loader = Use<LibraryLoader>();
    const ModuleHandle module = loader.Load(u"advapi32.dll");
    if (!module) return nullptr;
    Win32SecurityLibrary::Entries entries;
    const auto find = [&](auto& entry, const char* entryName) {
      entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(loader.Lookup(module, entryName));
      return entry != nullptr;
    };
    if (!find(entries.getNamedSecurityInfo, "GetNamedSecurityInfoW") ||
        !find(entries.setNamedSecurityInfo, "SetNamedSecurityInfoW") ||
        !find(entries.setSecurityDescriptorControl, "SetSecurityDescriptorControl") ||
        !find(entries.setSecurityDescriptorDacl, "SetSecurityDescriptorDacl")) {
      const DWORD error = ::GetLastError();
      loader.Free(module);
      ::SetLastError(error);
      return nullptr;
    }
    return std::make_unique<Win32SecurityLibrary>(loader, module, entries);
  }
};

}  // namespace

AccessControl& AccessControl::Default() {
  static const std::unique_ptr<AccessControl> control = CheckingPaths(std::make_unique<Win32AccessControl>());
  return *control;
}

}  // namespace vorta::platform
