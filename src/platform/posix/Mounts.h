// Which mount holds a path, and the label of a block device, for the volume query on Linux.
#pragma once

#include <string>
#include <string_view>

namespace vorta::platform {

struct Mount {
  std::string mountPoint;  // unescaped
  std::string fileSystem;  // as the kernel names it: "ext4", "tmpfs", "nfs4"
  std::string source;      // "/dev/vda", or what the file system was mounted from
};

// The mount of the table (the text of /proc/self/mountinfo) whose mount point is the longest leading part
// of the absolute, resolved path; of several mounts on one point the last, which hides the others.
bool FindMount(std::string_view mountInfo, const std::string& realPath, Mount& mount);

// The label that udev lists for the block device in the folder (/dev/disk/by-label, names escaped as
// "\x20"), unescaped; empty when the device is no block device or has no label.
std::string VolumeLabel(const std::string& device, const std::string& byLabelFolder);

}  // namespace vorta::platform
