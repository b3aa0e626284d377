/*
 * Stamps a file's or folder's last-write time from a local calendar stamp, turning it into UTC by
 * the system's local-time rules before setting it; any failed step answers false.
 */
#include "files/NativeTimes.h"

#include <windows.h>

namespace vorta::test {

bool SetLastWriteLocal(const std::filesystem::path& path, const LocalStamp& stamp) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(stamp.year);
  st.wMonth = static_cast<WORD>(stamp.month);
  st.wDay = static_cast<WORD>(stamp.day);
  st.wHour = static_cast<WORD>(stamp.hour);
  st.wMinute = static_cast<WORD>(stamp.minute);
  st.wSecond = static_cast<WORD>(stamp.second);
  FILETIME local{}, utc{};
  // A stamp the system rejects, such as month 13, answers false before any file is opened.
  if (!SystemTimeToFileTime(&st, &local) || !LocalFileTimeToFileTime(&local, &utc)) return false;
  const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool set = SetFileTime(file, nullptr, nullptr, &utc) != FALSE;
  CloseHandle(file);
  return set;
}

}  // namespace vorta::test
