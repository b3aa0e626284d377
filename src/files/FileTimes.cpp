// Setting the time stamps of a file or folder, and of a folder tree from a date-time or from its own
// contents. Date-times go through the packed file-date format, so they keep two-second steps and the
// years 1980 to 2107 only; a date-time outside those years sets nothing (FRSetDateTime answers false).
#include "platform/Files.h"
#include "vorta/FileRoutines.h"

namespace vorta::FileRoutines {
namespace {

constexpr int kFirstPackedYear = 1980;
constexpr int kLastPackedYear = 2107;

// The local time that a date-time keeps in the packed format; false outside the years it can hold.
bool ToPackedLocalTime(TDateTime value, platform::LocalTime& local) {
  // A rough range first, so that decoding never meets a value it cannot take apart (or NaN).
  if (!(value >= EncodeDate(kFirstPackedYear, 1, 1) - 1 && value < EncodeDate(kLastPackedYear + 1, 1, 1) + 1)) {
    return false;
  }
  const TDateParts date = DecodeDate(value);
  const TTimeParts time = DecodeTime(value);
  if (date.Year < kFirstPackedYear || date.Year > kLastPackedYear) return false;
  const auto packed = static_cast<std::uint32_t>(
      PackFileDateTime(date.Year, date.Month, date.Day, time.Hour, time.Minute, time.Second));
  const std::uint32_t day = packed >> 16, clock = packed & 0xFFFF;
  local = {static_cast<int>((day >> 9) + kFirstPackedYear),
           static_cast<int>((day >> 5) & 15),
           static_cast<int>(day & 31),
           static_cast<int>(clock >> 11),
           static_cast<int>((clock >> 5) & 63),
           static_cast<int>((clock & 31) * 2),
           0};
  return true;
}

// tomorrow is fixed once for the whole walk, so that passing midnight halfway changes nothing.
void SetFolderTimes(const std::u16string& folder, std::uint8_t setThisFolder, TDateTime dateTime, TDateTime tomorrow) {
  TDateTime best = dateTime;
  TStringList entries;
  FRFindSubDirList(folder, entries, faAnyFile, true);
  for (int i = entries.Count() - 1; i >= 0; --i) {
    const auto attributes = static_cast<std::uint32_t>(entries.Objects(i));
    // A link to a directory is not entered (it may lead back up the tree); its own time still counts.
    if ((attributes & faDirectory) != 0 && (attributes & faSymLink) == 0) {
      SetFolderTimes(entries[i], 1, dateTime, tomorrow);
    }
    const TDateTime stamp = FRGetFileDateTime(entries[i]);
    if (stamp < best && dateTime == tomorrow) best = stamp;
  }
  if (best == tomorrow) return;
  if ((setThisFolder & 1) != 0) FRSetDateTime(folder, best, best, best);
}

}  // namespace

bool FRSetDateTime(const std::u16string& path, TDateTime creation, TDateTime lastAccess, TDateTime lastWrite) {
  platform::LocalTime created{}, accessed{}, written{};
  if (!ToPackedLocalTime(creation, created) || !ToPackedLocalTime(lastAccess, accessed) ||
      !ToPackedLocalTime(lastWrite, written)) {
    return false;
  }
  return platform::Use<platform::FileSystem>().SetTimes(path, created, accessed, written);
}

void FRSetFolderDateTime(const std::u16string& folder, std::uint8_t setThisFolder, TDateTime dateTime) {
  // -1 stands for "not yet known": tomorrow's midnight, later than any entry's time.
  const TDateTime tomorrow = Date() + 1;
  SetFolderTimes(folder, setThisFolder, dateTime == -1.0 ? tomorrow : dateTime, tomorrow);
}

}  // namespace vorta::FileRoutines
