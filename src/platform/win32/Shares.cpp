// Win32: the share libraries netapi32.dll (NT family, level 502, UTF-16) and svrapi.dll (9x family,
// level 50, single-byte), loaded by name through the library loader so that a test can stand in for
// them, and GetComputerNameW.
#include "platform/Shares.h"

#include <windows.h>
#include <lmcons.h>
#include <lmshare.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "platform/Library.h"
#include "platform/PathChecks.h"
#include "platform/win32/ShareInfo50.h"
#include "platform/win32/Wide.h"

namespace vorta::platform {
namespace {

// The records cross into the system's code as they are: check them for both Windows architectures.
constexpr std::size_t kPointer = sizeof(void*);
static_assert(kPointer == 4 || kPointer == 8);
static_assert(offsetof(SHARE_INFO_502, shi502_netname) == 0);
static_assert(offsetof(SHARE_INFO_502, shi502_type) == kPointer);
static_assert(offsetof(SHARE_INFO_502, shi502_remark) == 2 * kPointer);
static_assert(offsetof(SHARE_INFO_502, shi502_permissions) == 3 * kPointer);
static_assert(offsetof(SHARE_INFO_502, shi502_max_uses) == 3 * kPointer + 4);
static_assert(offsetof(SHARE_INFO_502, shi502_current_uses) == 3 * kPointer + 8);
// From here the 64-bit layout gains padding: shi502_current_uses ends at 36, so shi502_path is
// aligned to 40, and shi502_reserved ends at 60, so the descriptor pointer lands at 64 and the
// record is 72 bytes, against 24 and 40 with 4-byte pointers.
static_assert(offsetof(SHARE_INFO_502, shi502_path) == (kPointer == 8 ? 40 : 24));
static_assert(offsetof(SHARE_INFO_502, shi502_passwd) == (kPointer == 8 ? 48 : 28));
static_assert(offsetof(SHARE_INFO_502, shi502_reserved) == (kPointer == 8 ? 56 : 32));
static_assert(offsetof(SHARE_INFO_502, shi502_security_descriptor) == (kPointer == 8 ? 64 : 36));
static_assert(sizeof(SHARE_INFO_502) == (kPointer == 8 ? 72 : 40));

// netapi32.dll
using NtShareAdd = DWORD(WINAPI*)(wchar_t* server, DWORD level, BYTE* buffer, DWORD* parmErr);
using NtShareDel = DWORD(WINAPI*)(wchar_t* server, wchar_t* netName, DWORD reserved);
// svrapi.dll
using SvrShareAdd = unsigned(WINAPI*)(const char* server, short level, const char* buffer, unsigned short size);
using SvrShareDel = unsigned(WINAPI*)(const char* server, const char* netName, unsigned short reserved);
using SvrShareGetInfo = unsigned(WINAPI*)(const char* server, const char* netName, short level, char* buffer,
                                          unsigned short size, unsigned short* totalAvailable);

// The position of each name is the value of the ShareEntry it belongs to, since Entry indexes this
// table by that value; the same three names are looked up in whichever of the two libraries is
// loaded.
constexpr std::array<const char*, 3> kEntryNames = {"NetShareAdd", "NetShareDel", "NetShareGetInfo"};

// A mutable zero-terminated copy for the system's non-const text parameters.
std::vector<wchar_t> Copy(const std::u16string& text) { return {text.c_str(), text.c_str() + text.size() + 1}; }
// Both overloads take size()+1 characters from c_str(), so each copy ends with its terminator; an
// empty text gives a single zero, still a valid empty string.
std::vector<char> Copy(const std::string& text) { return {text.c_str(), text.c_str() + text.size() + 1}; }

// Owns one loaded module, frees it in the destructor, and caches its entry addresses; copying is
// deleted so that the module is freed once.
class Win32ShareLibrary final : public ShareLibrary {
 public:
  Win32ShareLibrary(LibraryLoader& loader, ModuleHandle module) : loader_(loader), module_(module) {}
  ~Win32ShareLibrary() override { loader_.Free(module_); }
  Win32ShareLibrary(const Win32ShareLibrary&) = delete;
  Win32ShareLibrary& operator=(const Win32ShareLibrary&) = delete;

  bool Has(ShareEntry entry) override { return Entry(entry) != nullptr; }

  std::uint32_t DeleteShare(const std::u16string& netName) override {
    std::vector<wchar_t> name = Copy(netName);
    // A null server names the local machine; the name goes as a mutable copy because the entry
    // type takes wchar_t*.
    return Find<NtShareDel>(ShareEntry::NetShareDel)(nullptr, name.data(), 0);
  }

  std::uint32_t AddShare(const ShareRecord502& r) override {
    std::vector<wchar_t> netName = Copy(r.netName), remark = Copy(r.remark), path = Copy(r.path);
    // Zero-initialised, so shi502_passwd, shi502_reserved and shi502_security_descriptor stay null
    // or zero.
    SHARE_INFO_502 record{};
    record.shi502_netname = netName.data();
    record.shi502_type = r.type;
    record.shi502_remark = remark.data();
    record.shi502_permissions = r.permissions;
    record.shi502_max_uses = r.maxUses;
    record.shi502_current_uses = r.currentUses;
    record.shi502_path = path.data();
    DWORD parameterError = 0;  // not read: the status says enough
    // The status is handed back as the library gives it, 0 meaning success; the copies above must
    // live until this call returns.
    return Find<NtShareAdd>(ShareEntry::NetShareAdd)(nullptr, 502, reinterpret_cast<BYTE*>(&record),
                                                     &parameterError);
  }

  std::uint32_t DeleteShare(const std::string& netName) override {
    std::vector<char> name = Copy(netName);
    // The object does not record which library it loaded: this slot is cast to the svrapi
    // signature here and to the netapi32 one above, so a caller must use the overloads of the
    // family it loaded.
    return Find<SvrShareDel>(ShareEntry::NetShareDel)(nullptr, name.data(), 0);
  }

  std::uint32_t AddShare(const ShareRecord50& r) override {
    std::vector<char> remark = Copy(r.remark), path = Copy(r.path);
    ShareInfo50 record{};
    // At most 12 characters are copied and the zeroed 13th byte stays the terminator:
    // "ABCDEFGHIJKLMNO" becomes "ABCDEFGHIJKL".
    r.netName.copy(record.shi50_netname, sizeof record.shi50_netname - 1);
    record.shi50_type = r.type;
    record.shi50_flags = r.flags;
    record.shi50_remark = remark.data();
    record.shi50_path = path.data();
    // The size passed is that of the packed record, 42 bytes with 4-byte pointers and 50 with
    // 8-byte ones.
    return Find<SvrShareAdd>(ShareEntry::NetShareAdd)(nullptr, 50, reinterpret_cast<const char*>(&record),
                                                      sizeof record);
  }

  std::uint32_t ShareInfoSize(const std::string& server, const std::string& netName,
                              std::uint16_t& needed) override {
    unsigned short total = 0;
    // Asked with no buffer and size 0 only to learn the size in total; the status is returned as
    // it comes.
    const unsigned status =
        Find<SvrShareGetInfo>(ShareEntry::NetShareGetInfo)(server.c_str(), netName.c_str(), 50, nullptr, 0, &total);
    needed = total;
    return status;
  }

  std::uint32_t SharePath(const std::string& server, const std::string& netName, std::uint16_t bufferSize,
                          std::string& path) override {
    // The service writes the record at the start and the texts it points to after it.
    std::vector<char> buffer(std::max<std::size_t>(bufferSize, sizeof(ShareInfo50)));
    unsigned short total = 0;
    const unsigned status = Find<SvrShareGetInfo>(ShareEntry::NetShareGetInfo)(
        server.c_str(), netName.c_str(), 50, buffer.data(), bufferSize, &total);
    // The record is read only on status 0, and path is left as it was otherwise; shi50_path points
    // into buffer, so the text is copied out before buffer goes out of scope, and a null pointer
    // gives an empty string.
    if (status == 0) {
      const auto* record = reinterpret_cast<const ShareInfo50*>(buffer.data());
      path = record->shi50_path ? record->shi50_path : "";
    }
    return status;
  }

 private:
  // A null slot means "not looked up yet", so an entry the library lacks is asked for again at
  // every call.
  void* Entry(ShareEntry entry) {
    void*& address = entries_[static_cast<std::size_t>(entry)];
    if (!address) address = loader_.Lookup(module_, kEntryNames[static_cast<std::size_t>(entry)]);
    return address;
  }
  // No check here: an absent entry gives a null function pointer.
  template <class Function>
  Function Find(ShareEntry entry) {
    return reinterpret_cast<Function>(Entry(entry));
  }

  // A reference: the loader must outlive this object, whose destructor frees module_ through it.
  LibraryLoader& loader_;
  ModuleHandle module_;
  // One slot per name in kEntryNames.
  std::array<void*, 3> entries_{};
};

class Win32ShareService final : public ShareService {
 public:
  // Nt loads netapi32.dll and any other family svrapi.dll; a failed load gives nullptr, otherwise
  // the new object owns the module.
  std::unique_ptr<ShareLibrary> Load(ShareFamily family) override {
    LibraryLoader& loader = Use<LibraryLoader>();
    const ModuleHandle module = loader.Load(family == ShareFamily::Nt ? u"netapi32.dll" : u"svrapi.dll");
    if (!module) return nullptr;
    return std::make_unique<Win32ShareLibrary>(loader, module);
  }

  bool ComputerName(std::u16string& name) override {
    // size goes in as the buffer's capacity in characters and comes back, on success, as the
    // name's length without the terminator, so U takes exactly the name; a name that does not fit
    // makes the call fail and this return false.
    wchar_t buffer[101] = {};
    DWORD size = 101;
    if (!::GetComputerNameW(buffer, &size)) return false;
    name = U(buffer, size);
    return true;
  }
};

}  // namespace

ShareService& ShareService::Default() {
  // Built once, on the first call, and wrapped by CheckingPaths; every later call gets the same
  // object.
  static const std::unique_ptr<ShareService> service = CheckingPaths(std::make_unique<Win32ShareService>());
  return *service;
}

}  // namespace vorta::platform
