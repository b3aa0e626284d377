// Linux disks: a path, not a drive letter, decides. Space is that of the file system holding the path
// (statvfs); the volume is the mount holding it, with the file system's type as the kernel names it and
// the label udev lists for its block device. Only absolute paths are taken (EINVAL otherwise), as on
// Windows only a path with a drive is.
#include "platform/Disks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/PathChecks.h"
#include "platform/posix/Handles.h"
#include "platform/posix/Mounts.h"
#include "platform/posix/NativePath.h"

namespace vorta::platform {
namespace {

bool Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return true;
  errno = EINVAL;
  return false;
}

// The file's whole content, read through (files of /proc report no size).
bool ReadText(const char* fileName, std::string& text) {
  UniqueFd fd(open(fileName, O_RDONLY | O_CLOEXEC));
  if (!fd) return false;
  char buffer[8192];
  for (;;) {
    const ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

class PosixDisks final : public Disks {
 public:
  bool Space(const std::u16string& where, DiskSpace& space) override {
    std::string path = NativePath(where);
    if (!Absolute(path)) return false;
    struct statvfs fs {};
    while (statvfs(path.c_str(), &fs) != 0) {
      // A path not yet created: its nearest existing folder holds it when it is.
      if ((errno != ENOENT && errno != ENOTDIR) || path == "/") return false;
      const std::size_t slash = path.find_last_of('/', path.find_last_not_of('/'));
      path.resize(slash == 0 ? 1 : slash);
    }
    space.freeToCaller = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
    space.total = static_cast<std::uint64_t>(fs.f_blocks) * fs.f_frsize;
    return true;
  }

  bool Volume(const std::u16string& root, std::u16string& label, std::u16string& fileSystem) override {
    const std::string path = NativePath(root);
    if (!Absolute(path)) return false;
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    if (!real) return false;
    std::string table;
    Mount mount;
    if (!ReadText("/proc/self/mountinfo", table)) return false;
    if (!FindMount(table, real.get(), mount)) {
      // The table shows only the mounts inside this process's root: in a chroot whose root is no
      // mount point of its own, the one holding the path is not there. The volume is there all the
      // same, with no label or type to tell.
      label.clear();
      fileSystem.clear();
      return true;
    }
    label = PathFromNative(VolumeLabel(mount.source, "/dev/disk/by-label"));
    fileSystem = PathFromNative(mount.fileSystem);
    return true;
  }
};

}  // namespace

Disks& Disks::Default() {
  static const std::unique_ptr<Disks> disks = CheckingPaths(std::make_unique<PosixDisks>());
  return *disks;
}

}  // namespace vorta::platform
