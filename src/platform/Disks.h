// Disks and special folders: the space and the volume of a drive (on Windows) or of the file system
// that holds a path (elsewhere), and the paths of the shell's special folders. Small on purpose: the
// copy routines check free space through Disks, and a test fakes it for a disk that is exactly full.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Facility.h"

namespace vorta::platform {

struct DiskSpace {
  std::uint64_t freeToCaller = 0;  // what the calling user may still write
  std::uint64_t total = 0;
};

class Disks {
 public:
  virtual ~Disks() = default;
  // On Windows `where` is a drive's root ("C:\"); elsewhere an absolute path, whose file system is
  // asked (the nearest existing folder above the path decides for a path not yet created). False, with
  // the reason left as the last error, for a drive or file system that does not exist or is not ready.
  virtual bool Space(const std::u16string& where, DiskSpace& space) = 0;
  // The volume's label and file-system name (on Windows of a root as "C:\"; elsewhere of the mount
  // that holds the path); false with the reason left as the last error.
  virtual bool Volume(const std::u16string& root, std::u16string& label, std::u16string& fileSystem) = 0;
  static Disks& Default();
};

class SpecialFolders {
 public:
  virtual ~SpecialFolders() = default;
  // The folder of a shell folder identifier (CSIDL: 5 documents, 28 local application data, 35 common
  // application data, 38 program files, 46 common documents), without a trailing delimiter; false when
  // the system cannot tell.
  virtual bool Path(std::int32_t csidl, std::u16string& path) = 0;
  static SpecialFolders& Default();
};

}  // namespace vorta::platform
