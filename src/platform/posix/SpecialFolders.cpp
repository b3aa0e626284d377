// Linux special folders: the user's folders as the XDG user directories and base directories give them,
// the machine-wide ones at their usual places (docs/linux.md):
//   5  documents                 XDG_DOCUMENTS_DIR as xdg-user-dir answers it: from
//                                $XDG_CONFIG_HOME/user-dirs.dirs, else the variable, else $HOME
//   28 local application data    $XDG_DATA_HOME, else $HOME/.local/share
//   35 common application data   /var/lib
//   38 program files             /opt
//   46 common documents          /srv
#include "platform/Disks.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/posix/NativePath.h"

namespace vorta::platform {
namespace {

// A variable that holds an absolute path (the base directory rules ignore relative ones).
std::optional<std::string> AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return std::nullopt;
  return std::string(value);
}

std::string Home() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

// The value of a line NAME="value" of user-dirs.dirs: quoted, backslash escapes, "$HOME" or "/" first.
std::optional<std::string> UserDirValue(const std::string& line, const std::string& name, const std::string& home) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line.compare(at, name.size() + 2, name + "=\"") != 0) return std::nullopt;
  at += name.size() + 2;
  std::string value;
  for (; at < line.size() && line[at] != '"'; ++at) {
    if (line[at] == '\\' && at + 1 < line.size()) ++at;
    value.push_back(line[at]);
  }
  if (at >= line.size()) return std::nullopt;  // no closing quote
  if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
    return home.empty() ? std::nullopt : std::optional<std::string>(home + value.substr(5));
  }
  if (!value.empty() && value[0] == '/') return value;
  return std::nullopt;
}

std::string UserDirectory(const std::string& which, const std::string& home) {
  const std::string name = "XDG_" + which + "_DIR";
  const std::optional<std::string> config = AbsoluteVariable("XDG_CONFIG_HOME");
  const std::string folder = config ? *config : home.empty() ? std::string() : home + "/.config";
  std::optional<std::string> found;
  if (!folder.empty()) {
    std::ifstream file(folder + "/user-dirs.dirs");
    // Like the shell that sources the file: the last assignment counts.
    for (std::string line; std::getline(file, line);) {
      if (auto value = UserDirValue(line, name, home)) found = std::move(value);
    }
  }
  if (!found) found = AbsoluteVariable(name.c_str());
  return found ? *found : home;
}

std::string LocalData(const std::string& home) {
  if (auto data = AbsoluteVariable("XDG_DATA_HOME")) return *data;
  return home.empty() ? std::string() : home + "/.local/share";
}

class PosixSpecialFolders final : public SpecialFolders {
 public:
  bool Path(std::int32_t csidl, std::u16string& path) override {
    std::string folder;
    switch (csidl) {
      case 5: folder = UserDirectory("DOCUMENTS", Home()); break;
      case 28: folder = LocalData(Home()); break;
      case 35: folder = "/var/lib"; break;
      case 38: folder = "/opt"; break;
      case 46: folder = "/srv"; break;
      default: break;
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) {
      errno = ENOENT;
      return false;
    }
    path = PathFromNative(folder);
    return true;
  }
};

}  // namespace

SpecialFolders& SpecialFolders::Default() {
  static PosixSpecialFolders folders;
  return folders;
}

}  // namespace vorta::platform
