/*
 * Sets a file's access and modification times to one local calendar stamp: mktime converts it,
 * with tm_isdst -1 letting the library decide daylight saving, and utimensat applies it, reporting
 * success.
 */
#include "files/NativeTimes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace vorta::test {

bool SetLastWriteLocal(const std::filesystem::path& path, const LocalStamp& stamp) {
  tm local{};
  local.tm_year = stamp.year - 1900;
  local.tm_mon = stamp.month - 1;
  local.tm_mday = stamp.day;
  local.tm_hour = stamp.hour;
  local.tm_min = stamp.minute;
  local.tm_sec = stamp.second;
  local.tm_isdst = -1;
  const time_t seconds = mktime(&local);
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace vorta::test
