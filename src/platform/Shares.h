// The system's share service as the folder-sharing routines use it: the share library of a Windows
// family, loaded by name for one call (through the library loader) and freed when its object goes,
// its entry points looked up by their exact names, and the computer's network name.
// Off Windows no share library loads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Facility.h"

namespace vorta::platform {

enum class ShareFamily : std::uint8_t {
  Nt,     // netapi32.dll, UTF-16 names, the level-502 record
  Win9x,  // svrapi.dll, single-byte names, the level-50 record
};

enum class ShareEntry : std::uint8_t { NetShareAdd, NetShareDel, NetShareGetInfo };

// What NetShareAdd gets at level 502; the password, the reserved field and the security
// descriptor are always none.
struct ShareRecord502 {
  std::u16string netName;
  std::uint32_t type = 0;
  std::u16string remark;
  std::uint32_t permissions = 0;
  std::uint32_t maxUses = 0;
  std::uint32_t currentUses = 0;
  std::u16string path;
};

// What NetShareAdd gets at level 50 (single-byte texts); both passwords are always empty. The
// record holds at most 12 bytes of the name.
struct ShareRecord50 {
  std::string netName;
  std::uint8_t type = 0;
  std::uint16_t flags = 0;
  std::string remark;
  std::string path;
};

// One loaded share library; destroying it frees the library. The calls answer the service's status;
// calling an entry that Has() denies is a programming error.
class ShareLibrary {
 public:
  virtual ~ShareLibrary() = default;
  // Looks the entry up; false with the reason left as the last error.
  virtual bool Has(ShareEntry entry) = 0;
  // NT family (netapi32.dll); no server name: this computer.
  virtual std::uint32_t DeleteShare(const std::u16string& netName) = 0;
  virtual std::uint32_t AddShare(const ShareRecord502& record) = 0;
  // 9x family (svrapi.dll)
  virtual std::uint32_t DeleteShare(const std::string& netName) = 0;
  virtual std::uint32_t AddShare(const ShareRecord50& record) = 0;
  // NetShareGetInfo at level 50 without a buffer: the status (2123 when a buffer is needed) and the
  // bytes needed.
  virtual std::uint32_t ShareInfoSize(const std::string& server, const std::string& netName,
                                      std::uint16_t& needed) = 0;
  // NetShareGetInfo at level 50 into a buffer of bufferSize bytes; on status 0, path is the share's
  // shi50_path.
  virtual std::uint32_t SharePath(const std::string& server, const std::string& netName,
                                  std::uint16_t bufferSize, std::string& path) = 0;
};

class ShareService {
 public:
  virtual ~ShareService() = default;
  // The family's share library, or nullptr when it cannot be loaded (the reason left as the last error).
  virtual std::unique_ptr<ShareLibrary> Load(ShareFamily family) = 0;
  // The computer's network name (GetComputerNameW into 101 characters); false when it cannot be read.
  virtual bool ComputerName(std::u16string& name) = 0;
  static ShareService& Default();
};

}  // namespace vorta::platform
