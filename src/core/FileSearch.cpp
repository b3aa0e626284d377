// The runtime's directory search over the platform's (platform/Files.h), with the attribute-mask rule.
#include "vorta/FileSearch.h"

#include "platform/Files.h"
#include "vorta/DateTime.h"

namespace vorta {
namespace {

// Only these attribute bits can exclude an entry. Entries carrying only other bits are returned
// whatever mask the caller passes.
constexpr std::uint32_t kMaskable = faHidden | faSysFile | faVolumeID | faDirectory;

// A local time as a date-time; outside the years a date-time holds, the nearer limit.
TDateTime ToDateTime(const platform::LocalTime& t) {
  // A date out of range becomes the nearer limit, while an invalid time alone becomes midnight of
  // a valid date.
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(t.year, t.month, t.day, date)) return t.year < 1 ? MinDateTime : MaxDateTime;
  if (!TryEncodeTime(t.hour, t.minute, t.second, t.millisecond, time)) time = 0;
  return ComposeDateTime(date, time);
}

// This assumes Handle was set by FindFirst to a DirectorySearch; FindNext checks for an empty
// handle before reaching here.
platform::DirectorySearch* Open(TSearchRec& f) { return static_cast<platform::DirectorySearch*>(f.Handle.get()); }

// Moves to the next entry the mask admits; 0 or the OS error (ERROR_NO_MORE_FILES / ENOENT).
int Advance(TSearchRec& f) {
  platform::FileEntry entry;
  auto& errors = platform::Use<platform::SystemErrors>();
  while (Open(f)->Next(entry)) {
    // Any excluded bit skips the entry, even when it also has attributes the caller asked for.
    if ((entry.attributes & f.ExcludeAttr) != 0) continue;
    f.Name = std::move(entry.name);
    f.Attr = static_cast<std::int32_t>(entry.attributes);
    f.Size = static_cast<std::int64_t>(entry.size);
    const platform::LocalTime& t = entry.lastWrite;
    // The packed format stores the year as 7 bits after 1980, so only 1980 to 2107 fit; other
    // years leave Time as 0.
    f.Time = t.year >= 1980 && t.year <= 2107 ? PackFileDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second)
                                               : 0;
    f.FindData.LastWriteUtc = entry.lastWriteUtc;
    f.FindData.LastWriteLocal = ToDateTime(t);
    return 0;
  }
  // When Next returns false, the result is whatever the platform's last error holds, which is the
  // end-of-search code in a normal finish.
  return static_cast<int>(errors.LastError());  // the search's own "no more files"
}

}  // namespace

int FindFirst(const std::u16string& path, std::uint32_t attr, TSearchRec& f) {
  // Any earlier search in f is released first, so one TSearchRec can be reused.
  FindClose(f);
  // With attr = faDirectory, hidden, system and volume entries are skipped; with attr = 0, all
  // four maskable kinds are skipped.
  f.ExcludeAttr = ~attr & kMaskable;
  std::unique_ptr<platform::DirectorySearch> search = platform::Use<platform::FileSystem>().Search(path);
  if (!search) return static_cast<int>(platform::Use<platform::SystemErrors>().LastError());
  f.Handle = std::shared_ptr<platform::DirectorySearch>(std::move(search));
  const int rc = Advance(f);
  // A failed first step, including an empty result, releases the handle, so a following FindNext
  // returns 6.
  if (rc != 0) FindClose(f);
  return rc;
}

int FindNext(TSearchRec& f) {
  if (!f.Handle) return 6;  // ERROR_INVALID_HANDLE
  return Advance(f);
}

void FindClose(TSearchRec& f) { f.Handle.reset(); }

std::int32_t PackFileDateTime(int year, int month, int day, int hour, int minute, int second) {
  // The date takes bits 9–15 for the years since 1980, 5–8 for the month and 0–4 for the day. 1
  // January 1980 packs to 33, and with midnight that gives 33 << 16 = 2,162,688.
  const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  // Seconds are stored halved, so odd seconds round down by one.
  const auto time = static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
  return static_cast<std::int32_t>((date << 16) | time);
}

double FileDateToDateTime(std::int32_t packed) {
  const auto value = static_cast<std::uint32_t>(packed);
  const std::uint32_t date = value >> 16, time = value & 0xFFFF;
  // A field that decodes out of range throws EConvertError through EncodeDate or EncodeTime, such
  // as month 0, hour 24 to 31, or a seconds field of 30 or more (60 to 62 seconds).
  return ComposeDateTime(
      EncodeDate(static_cast<int>((date >> 9) + 1980), static_cast<int>((date >> 5) & 15), static_cast<int>(date & 31)),
      EncodeTime(static_cast<int>(time >> 11), static_cast<int>((time >> 5) & 63), static_cast<int>((time & 31) * 2), 0));
}

}  // namespace vorta
