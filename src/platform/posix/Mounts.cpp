// Reading /proc/self/mountinfo and udev's label links.
#include "platform/posix/Mounts.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/posix/Handles.h"

namespace vorta::platform {
namespace {

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// Mount points escape space, tab, newline and backslash as three octal digits ("\040").
std::string UnescapeOctal(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
        IsOctal(field[i + 3])) {
      out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// udev escapes bytes that may not stand in a name as "\xHH".
std::string UnescapeHex(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && HexDigit(name[i + 2]) >= 0 &&
        HexDigit(name[i + 3]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(name[i + 2]) * 16 + HexDigit(name[i + 3])));
      i += 3;
    } else {
      out.push_back(name[i]);
    }
  }
  return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  // One blank between fields; an empty field (a mount without a source) stays a field of its own.
  while (at <= line.size()) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    fields.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

bool Holds(const std::string& mountPoint, const std::string& path) {
  if (mountPoint == "/") return true;
  return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

struct DirPolicy {
  using Handle = DIR*;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { closedir(h); }
};

}  // namespace

bool FindMount(std::string_view mountInfo, const std::string& realPath, Mount& mount) {
  bool found = false;
  while (!mountInfo.empty()) {
    const std::size_t end = std::min(mountInfo.find('\n'), mountInfo.size());
    const std::vector<std::string_view> fields = Fields(mountInfo.substr(0, end));
    mountInfo.remove_prefix(std::min(end + 1, mountInfo.size()));
    // id, parent, device, root, mount point, options, optional fields..., "-", type, source, options
    std::size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-") ++separator;
    if (separator + 2 >= fields.size()) continue;
    std::string point = UnescapeOctal(fields[4]);
    // The kernel writes every mount point absolute; any other text is no mount line.
    if (point.empty() || point[0] != '/') continue;
    if (!Holds(point, realPath) || (found && point.size() < mount.mountPoint.size())) continue;
    mount = {std::move(point), UnescapeOctal(fields[separator + 1]), UnescapeOctal(fields[separator + 2])};
    found = true;
  }
  return found;
}

std::string VolumeLabel(const std::string& device, const std::string& byLabelFolder) {
  struct stat dev {};
  if (stat(device.c_str(), &dev) != 0 || !S_ISBLK(dev.st_mode)) return {};
  UniqueHandle<DirPolicy> dir(opendir(byLabelFolder.c_str()));
  if (!dir) return {};
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat link {};
    if (stat((byLabelFolder + "/" + name).c_str(), &link) == 0 && S_ISBLK(link.st_mode) &&
        link.st_rdev == dev.st_rdev) {
      return UnescapeHex(name);
    }
  }
  return {};
}

}  // namespace vorta::platform
