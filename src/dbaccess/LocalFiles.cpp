// Files on this computer for the backup and restore routines: whether one exists, removing one and
// putting one in another's place in one step.
#include <cerrno>

#include "dbaccess/BackupRestoreRuns.h"
#include "vorta/SpecDBFunc/Configuration.h"
#include "vorta/Text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace vorta::SpecDBFunc::detail {

#ifdef _WIN32
namespace {
std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
}  // namespace
bool LocalFileExists(const std::u16string& path) {
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}
bool RemoveLocalFile(const std::u16string& path) { return DeleteFileW(Wide(path).c_str()) != 0; }
bool ReplaceLocalFile(const std::u16string& from, const std::u16string& to) {
  return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
#else
bool LocalFileExists(const std::u16string& path) {
  struct stat st {};
  return ::stat(ToUtf8(path).c_str(), &st) == 0;
}
bool RemoveLocalFile(const std::u16string& path) { return ::unlink(ToUtf8(path).c_str()) == 0; }
bool ReplaceLocalFile(const std::u16string& from, const std::u16string& to) {
  return std::rename(ToUtf8(from).c_str(), ToUtf8(to).c_str()) == 0;
}
#endif

bool NamesThisComputer(const std::u16string& serverName, TProtocol protocol) {
  if (protocol == Local) return true;
  std::u16string host = Trim(serverName);
  while (!host.empty() && host.back() == u':') host.pop_back();
  // "host/port" names a port; a name in brackets is an IPv6 address
  if (const auto slash = host.find(u'/'); slash != std::u16string::npos) host.resize(slash);
  if (host.size() > 2 && host.front() == u'[' && host.back() == u']') host = host.substr(1, host.size() - 2);
  if (host.empty()) return protocol == Local;
  if (SameText(host, u"localhost") || host == u"127.0.0.1" || host == u"::1") return true;
  try {
    return SameText(host, GetLocalHostName());
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vorta::SpecDBFunc::detail
