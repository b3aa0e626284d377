// Win32 disks and special folders: GetDiskFreeSpaceExW, GetVolumeInformationW and SHGetFolderPathW.
// A drive without a medium answers as not ready, without the system's "insert a disk" box, as the
// runtime's free-space query does it.
#include "platform/Disks.h"

#include <shlobj.h>

#include "platform/PathChecks.h"
#include "platform/win32/Wide.h"

namespace vorta::platform {
namespace {

class CriticalErrorsFailed {
 public:
  CriticalErrorsFailed() : previous_(::SetErrorMode(SEM_FAILCRITICALERRORS)) {}
  ~CriticalErrorsFailed() { ::SetErrorMode(previous_); }
  CriticalErrorsFailed(const CriticalErrorsFailed&) = delete;
  CriticalErrorsFailed& operator=(const CriticalErrorsFailed&) = delete;

 private:
  UINT previous_;
};

constexpr DWORD kNameCapacity = 254;

class Win32Disks final : public Disks {
 public:
  bool Space(const std::u16string& where, DiskSpace& space) override {
    CriticalErrorsFailed quiet;
    ULARGE_INTEGER available{}, total{}, totalFree{};
    if (!::GetDiskFreeSpaceExW(W(where), &available, &total, &totalFree)) return false;
    space.freeToCaller = available.QuadPart;
    space.total = total.QuadPart;
    return true;
  }

  bool Volume(const std::u16string& root, std::u16string& label, std::u16string& fileSystem) override {
    CriticalErrorsFailed quiet;
    wchar_t name[kNameCapacity + 1] = {};
    wchar_t system[kNameCapacity + 1] = {};
    DWORD serial = 0, maximumLength = 0, flags = 0;
    if (!::GetVolumeInformationW(W(root), name, kNameCapacity, &serial, &maximumLength, &flags, system,
                                 kNameCapacity)) {
      return false;
    }
    label = U(name);
    fileSystem = U(system);
    return true;
  }
};

class Win32SpecialFolders final : public SpecialFolders {
 public:
  bool Path(std::int32_t csidl, std::u16string& path) override {
    wchar_t buffer[MAX_PATH + 1] = {};  // the call writes up to MAX_PATH characters
    if (::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK) return false;
    path = U(buffer);
    return true;
  }
};

}  // namespace

Disks& Disks::Default() {
  static const std::unique_ptr<Disks> disks = CheckingPaths(std::make_unique<Win32Disks>());
  return *disks;
}

SpecialFolders& SpecialFolders::Default() {
  static Win32SpecialFolders folders;
  return folders;
}

}  // namespace vorta::platform
