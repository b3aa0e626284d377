// The directory listing on Linux (FindFirst/FindNext and FRFindSubDirListWMask) over entries made from
// the input in a scratch folder on a tmpfs (/dev/shm), which keeps any 64-bit time and user.* extended
// attributes; the folder is emptied after every input. The input is "mask (2 bytes), pattern (2 bytes),
// entries": the mask is the attribute mask (9 bits) and the pattern's kind (every name, the exact name of
// an entry, that name with its ASCII letters in the other case, or a wildcard made from it: characters
// turned into "?" and a tail into "*"); each of up to four entries is "kind, mode (2), seconds (8),
// nanoseconds (4), size, [user.DOSATTRIB length and bytes], name length and bytes": a file, a folder, a
// named pipe or a symbolic link (to another entry, itself, or nothing), with the mode, last-write time and
// size given, the name's bytes as they are (a "/" or NUL becomes "_"). Where the file system refuses
// user.DOSATTRIB (ENOTSUP) the entry has none. Properties, against lstat and stat of each entry:
// - every listed name is one created, decoded independently (UTF-8 where valid, each other byte as
//   U+DC00 plus the byte), and names that same entry again: its search and its opened size agree;
// - nothing created is missing: every entry the attribute mask admits is listed for every name, the one
//   entry of an exact name alone, the entry a wildcard was made from among the others;
// - the attribute word: directory from the file type (a link's target's), read-only when no write bit is
//   set, hidden for a leading dot, 0x400 for a symbolic link, the hidden, system and archive bits from a
//   user.DOSATTRIB value that reads as a number in hexadecimal (as strtoul reads its first 31 bytes; not
//   for links), else archive for anything but a directory; 0x80 when nothing is set;
// - the size of a regular file, 0 for anything else; the last-write time as a FILETIME (0 before 1601,
//   0x7FFFFFFFFFFFFFFF where it cannot hold the time) and as the local time of the C library (packed for
//   1980 to 2107, else 0; as a date-time within the years 1 to 9999, else the nearer limit);
// - the search ends with ENOENT, and finds nothing with ENOENT; the list routine gives the same entries.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorta/DateTime.h"
#include "vorta/FileRoutines.h"
#include "vorta/FileSearch.h"
#include "vorta/StringList.h"

namespace {

void RemoveScratch();

// A failed check leaves no scratch folder behind: the input alone reproduces it.
void Check(bool condition) {
  if (condition) return;
  RemoveScratch();
  std::abort();
}

constexpr char kAttributeName[] = "user.DOSATTRIB";
constexpr std::uint32_t kMaskable = vorta::faHidden | vorta::faSysFile | vorta::faVolumeID | vorta::faDirectory;
constexpr int kNoMoreFiles = ENOENT;

// ---- Names: bytes on disk, UTF-16 in the library ------------------------------------------------------

// The length of a well-formed UTF-8 sequence at the start, 0 when there is none.
std::size_t SequenceLength(std::string_view s) {
  const auto at = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
  const unsigned b = at(0);
  const auto tail = [&](std::size_t i) { return at(i) >= 0x80 && at(i) <= 0xBF; };
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return tail(1) ? 2 : 0;
  if (b == 0xE0) return at(1) >= 0xA0 && at(1) <= 0xBF && tail(2) ? 3 : 0;
  if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return tail(1) && tail(2) ? 3 : 0;
  if (b == 0xED) return at(1) >= 0x80 && at(1) <= 0x9F && tail(2) ? 3 : 0;
  if (b == 0xF0) return at(1) >= 0x90 && at(1) <= 0xBF && tail(2) && tail(3) ? 4 : 0;
  if (b >= 0xF1 && b <= 0xF3) return tail(1) && tail(2) && tail(3) ? 4 : 0;
  if (b == 0xF4) return at(1) >= 0x80 && at(1) <= 0x8F && tail(2) && tail(3) ? 4 : 0;
  return 0;
}

std::u16string NameText(std::string_view bytes) {
  std::u16string text;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = SequenceLength(bytes.substr(i));
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
    char32_t c = 0;
    switch (length) {
      case 0: text += static_cast<char16_t>(0xDC00 + byte(0)); ++i; continue;
      case 1: c = byte(0); break;
      case 2: c = (byte(0) & 0x1Fu) << 6 | (byte(1) & 0x3Fu); break;
      case 3: c = (byte(0) & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu); break;
      default: c = (byte(0) & 0x07u) << 18 | (byte(1) & 0x3Fu) << 12 | (byte(2) & 0x3Fu) << 6 | (byte(3) & 0x3Fu);
    }
    if (c >= 0x10000) {
      text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      text += static_cast<char16_t>(c);
    }
    i += length;
  }
  return text;
}

std::string NameBytes(std::u16string_view text) {
  std::string bytes;
  const auto put = [&](char32_t c) {
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | (c >> 6));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes += static_cast<char>(0xE0 | (c >> 12));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (c >> 18));
      bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      put(0x10000 + ((char32_t{c} - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xDC80 && c <= 0xDCFF) {
      bytes += static_cast<char>(c - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      put(0xFFFD);
    } else {
      put(c);
    }
  }
  return bytes;
}

bool HasWildcard(std::u16string_view name) { return name.find_first_of(u"*?") != std::u16string_view::npos; }

// ---- What the listing must say of an entry -----------------------------------------------------------

// The word kept in user.DOSATTRIB as the reader takes it: the first 31 bytes at most (a longer value is
// not read), up to a NUL, read as strtoul reads a number in base 16.
std::optional<std::uint32_t> StoredWord(std::string_view value) {
  if (value.empty() || value.size() > 31) return std::nullopt;
  value = value.substr(0, value.find('\0'));
  std::size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || (value[i] >= '\t' && value[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  const auto digit = [&](std::size_t k) -> int {
    if (k >= value.size()) return -1;
    const char c = value[k];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (digit(i) == 0 && i + 1 < value.size() && (value[i + 1] == 'x' || value[i + 1] == 'X') && digit(i + 2) >= 0) i += 2;
  if (digit(i) < 0) return std::nullopt;
  std::uint64_t number = 0;
  bool overflow = false;
  for (; digit(i) >= 0; ++i) {
    overflow = overflow || number > (std::numeric_limits<std::uint64_t>::max() >> 4);
    number = number << 4 | static_cast<std::uint64_t>(digit(i));
  }
  if (overflow) number = std::numeric_limits<std::uint64_t>::max();
  else if (negative) number = ~number + 1;
  return static_cast<std::uint32_t>(number);
}

std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Expected {
  std::uint32_t attributes = 0;
  std::int64_t size = 0;
  std::uint64_t utc = 0;
  std::int32_t packed = 0;
  double local = 0;
  std::int32_t openedSize = -1;
};

struct Entry {
  std::string name;          // bytes on disk
  std::u16string text;       // as the library must give it
  int kind = 0;              // 0 file, 1 folder, 2 named pipe, 3 symbolic link
  std::optional<std::string> stored;  // the user.DOSATTRIB value it has
  Expected expected;
};

Expected Describe(int folder, const Entry& entry) {
  struct stat own {}, target {};
  Check(fstatat(folder, entry.name.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0);
  const bool link = S_ISLNK(own.st_mode);
  const struct stat& st = link && fstatat(folder, entry.name.c_str(), &target, 0) == 0 ? target : own;
  const bool directory = S_ISDIR(st.st_mode);
  Expected e;
  const std::optional<std::uint32_t> stored = entry.stored && !link ? StoredWord(*entry.stored) : std::nullopt;
  if (stored) {
    e.attributes = *stored & (vorta::faHidden | vorta::faSysFile | vorta::faArchive);
  } else if (!directory) {
    e.attributes = vorta::faArchive;
  }
  if (directory) e.attributes |= vorta::faDirectory;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) e.attributes |= vorta::faReadOnly;
  if (entry.name[0] == '.') e.attributes |= vorta::faHidden;
  if (link) e.attributes |= vorta::faSymLink;
  if (e.attributes == 0) e.attributes = vorta::faNormal;
  e.size = S_ISREG(own.st_mode) ? own.st_size : 0;
  // Opening follows a link; only a regular file has a size then.
  if (S_ISREG(st.st_mode)) {
    e.openedSize = static_cast<std::int32_t>(static_cast<std::uint32_t>(st.st_size));
  }

  const timespec written = own.st_mtim;
  const __int128 ticks = (static_cast<__int128>(written.tv_sec) + 11'644'473'600) * 10'000'000 + written.tv_nsec / 100;
  constexpr auto kGreatest = static_cast<__int128>(std::numeric_limits<std::int64_t>::max());
  e.utc = ticks < 0 ? 0 : static_cast<std::uint64_t>(ticks > kGreatest ? kGreatest : ticks);
  tm local{};
  if (!localtime_r(&written.tv_sec, &local)) {
    e.local = written.tv_sec < 0 ? vorta::MinDateTime : vorta::MaxDateTime;
    return e;
  }
  const std::int64_t year = std::int64_t{local.tm_year} + 1900;
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  if (year >= 1980 && year <= 2107) {
    const auto date = static_cast<std::uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    const auto time = static_cast<std::uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | second / 2);
    e.packed = static_cast<std::int32_t>(date << 16 | time);
  }
  if (year < 1) {
    e.local = vorta::MinDateTime;
  } else if (year > 9999) {
    e.local = vorta::MaxDateTime;
  } else {
    const auto days = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(local.tm_mon + 1),
                                                        static_cast<unsigned>(local.tm_mday)) -
                                          DaysFromCivil(1899, 12, 30));
    const double time = ((local.tm_hour * 3600.0 + local.tm_min * 60.0 + second) * 1000.0 +
                         static_cast<double>(written.tv_nsec / 1'000'000)) / 86'400'000.0;
    e.local = days < 0 ? days - time : days + time;
  }
  return e;
}

// ---- The input -------------------------------------------------------------------------------------------

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Has(std::size_t n) const { return size_ - at_ >= n; }
  std::uint64_t Number(std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value |= std::uint64_t{Byte()} << (8 * i);
    return value;
  }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string Bytes() {
    const std::size_t n = std::min<std::size_t>(Byte(), size_ - at_);
    std::string bytes(reinterpret_cast<const char*>(data_) + at_, n);
    at_ += n;
    return bytes;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0;
};

struct Planned {
  int kind;
  mode_t mode;
  timespec written;
  std::uint64_t size;
  bool hasValue;
  std::string value;
  std::string name;
  int linkTo;  // an entry's index, or -1 for nothing
};

std::string SafeName(std::string name) {
  for (char& c : name) {
    if (c == '/' || c == '\0') c = '_';
  }
  if (name.empty() || name == "." || name == "..") name += '_';
  return name;
}

// ---- The scratch folder ----------------------------------------------------------------------------------

char scratch[64];

// Made on first use, removed at the end of the run; each input works in its "d" folder.
std::string Scratch() {
  if (scratch[0] == '\0') {
    std::snprintf(scratch, sizeof scratch, "/dev/shm/vorta-listing-%d", static_cast<int>(getpid()));
    if (mkdir(scratch, 0700) != 0) std::abort();
    std::atexit(RemoveScratch);
  }
  return scratch;
}

// Everything in the scratch folder is this process's own.
void RemoveScratch() {
  if (scratch[0] == '\0') return;
  const std::string folder = std::string(scratch) + "/d";
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* d = readdir(dir)) {
      if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
      if (unlinkat(dirfd(dir), d->d_name, 0) != 0) unlinkat(dirfd(dir), d->d_name, AT_REMOVEDIR);
    }
    closedir(dir);
  }
  rmdir(folder.c_str());
  rmdir(scratch);
}

bool Create(int folder, const Planned& plan, const std::vector<Planned>& plans, bool& valueKept) {
  const char* name = plan.name.c_str();
  valueKept = false;
  const auto keepValue = [&](int fd) {
    if (!plan.hasValue) return;
    if (fsetxattr(fd, kAttributeName, plan.value.data(), plan.value.size(), 0) == 0) {
      valueKept = true;
    } else {
      Check(errno == ENOTSUP);  // the file system keeps none: the entry has none
    }
  };
  switch (plan.kind) {
    case 0: {
      const int fd = openat(folder, name, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
      if (fd < 0) return false;
      Check(ftruncate(fd, static_cast<off_t>(plan.size)) == 0);
      keepValue(fd);
      Check(fchmod(fd, plan.mode) == 0);
      close(fd);
      break;
    }
    case 1: {
      if (mkdirat(folder, name, 0700) != 0) return false;
      const int fd = openat(folder, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      Check(fd >= 0);
      keepValue(fd);
      Check(fchmod(fd, plan.mode) == 0);
      close(fd);
      break;
    }
    case 2:
      // A named pipe keeps no user attributes.
      if (mkfifoat(folder, name, 0600) != 0) return false;
      Check(fchmodat(folder, name, plan.mode, 0) == 0);
      break;
    default: {
      const std::string target = plan.linkTo >= 0 ? plans[static_cast<std::size_t>(plan.linkTo)].name : "nowhere";
      if (symlinkat(target.c_str(), folder, name) != 0) return false;
    }
  }
  const timespec times[2] = {{0, UTIME_OMIT}, plan.written};
  Check(utimensat(folder, name, times, AT_SYMLINK_NOFOLLOW) == 0);
  return true;
}

void Remove(int folder, const std::vector<Entry>& entries) {
  for (const Entry& entry : entries) Check(unlinkat(folder, entry.name.c_str(), entry.kind == 1 ? AT_REMOVEDIR : 0) == 0);
}

// ---- The checks ------------------------------------------------------------------------------------------

struct Found {
  std::u16string name;
  std::int32_t attributes;
  std::int64_t size;
  std::int32_t packed;
  std::uint64_t utc;
  double local;
};

std::vector<Found> Search(const std::u16string& pattern, std::uint32_t mask, int& firstAnswer) {
  std::vector<Found> found;
  vorta::TSearchRec record;
  firstAnswer = vorta::FindFirst(pattern, mask, record);
  int answer = firstAnswer;
  while (answer == 0) {
    found.push_back({record.Name, record.Attr, record.Size, record.Time, record.FindData.LastWriteUtc,
                     record.FindData.LastWriteLocal});
    answer = vorta::FindNext(record);
    Check(found.size() <= 8);
  }
  Check(answer == kNoMoreFiles);
  vorta::FindClose(record);
  return found;
}

void CheckEntry(const Found& found, const Entry& entry) {
  const Expected& e = entry.expected;
  Check(found.name == entry.text);
  Check(static_cast<std::uint32_t>(found.attributes) == e.attributes);
  Check(found.size == e.size);
  Check(found.utc == e.utc);
  Check(found.packed == e.packed);
  Check(std::fabs(found.local - e.local) <= 1e-9);  // a millisecond is 1.2e-8
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  const auto maskWord = static_cast<std::uint32_t>(in.Number(2));
  const std::uint32_t mask = maskWord & 0x1FF;
  const std::uint8_t patternKind = in.Byte(), patternBits = in.Byte();

  std::vector<Planned> plans;
  while (plans.size() < 4 && in.Has(16)) {
    Planned plan{};
    const std::uint8_t kind = in.Byte();
    plan.kind = kind & 3;
    plan.mode = static_cast<mode_t>(in.Number(2) & 07777);
    plan.written.tv_sec = static_cast<time_t>(in.Number(8));
    plan.written.tv_nsec = static_cast<long>(in.Number(4) % 1'000'000'000);
    const std::uint8_t sizeByte = in.Byte();
    plan.size = sizeByte < 0x80 ? sizeByte : (std::uint64_t{1} << ((sizeByte - 0x80) % 48)) + (sizeByte & 7);
    plan.hasValue = (kind & 0x10) != 0 && plan.kind < 2;
    if ((kind & 0x10) != 0) plan.value = in.Bytes();
    plan.name = SafeName(in.Bytes());
    plan.linkTo = (kind & 0x20) != 0 ? -1 : (kind >> 2) & 3;
    plans.push_back(std::move(plan));
  }
  for (Planned& plan : plans) {
    if (plan.linkTo >= static_cast<int>(plans.size())) plan.linkTo = -1;
  }
  if (plans.empty()) return 0;

  const std::string folderPath = Scratch() + "/d";
  Check(mkdir(folderPath.c_str(), 0700) == 0);
  const int folder = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Check(folder >= 0);
  std::vector<Entry> entries;
  for (const Planned& plan : plans) {
    bool valueKept = false;
    if (!Create(folder, plan, plans, valueKept)) {
      Check(errno == EEXIST);  // a name given twice
      continue;
    }
    Entry entry;
    entry.name = plan.name;
    entry.text = NameText(plan.name);
    entry.kind = plan.kind;
    if (valueKept) entry.stored = plan.value;
    entries.push_back(std::move(entry));
  }
  for (Entry& entry : entries) entry.expected = Describe(folder, entry);

  // The pattern: every name, or one made from an entry's name.
  const Entry& chosen = entries[((patternKind >> 4) & 3) % entries.size()];
  std::u16string pattern;
  switch ((patternKind >> 1) & 3) {
    case 0:
      pattern = (patternKind & 0x40) != 0 ? u"*.*" : u"*";
      break;
    case 1:
      pattern = chosen.text;
      break;
    case 2:
      pattern = chosen.text;
      for (char16_t& c : pattern) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
        else if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
      }
      break;
    default: {
      // "?" stands for one UTF-16 unit: a character of two units becomes "??" or stays whole, so that
      // the pattern holds no half of one.
      pattern = chosen.text;
      const auto pairAt = [&](std::size_t i) {
        return i + 1 < pattern.size() && pattern[i] >= 0xD800 && pattern[i] <= 0xDBFF && pattern[i + 1] >= 0xDC00 &&
               pattern[i + 1] <= 0xDFFF;
      };
      for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool pair = pairAt(i);
        if ((patternBits >> (i % 8)) & 1) {
          pattern[i] = u'?';
          if (pair) pattern[i + 1] = u'?';
        }
        if (pair) ++i;
      }
      if ((patternKind & 0x40) != 0) {
        std::size_t cut = patternBits % (pattern.size() + 1);
        if (cut > 0 && pairAt(cut - 1)) --cut;
        pattern = pattern.substr(0, cut) + u"*";
      }
    }
  }
  const std::u16string prefix = NameText(folderPath) + u"/";
  const std::uint32_t excluded = ~mask & kMaskable;
  const auto admitted = [&](const Entry& entry) { return (entry.expected.attributes & excluded) == 0; };

  int firstAnswer = 0;
  const std::vector<Found> found = Search(prefix + pattern, mask, firstAnswer);
  Check(found.empty() == (firstAnswer == kNoMoreFiles));

  // Every listed name is one created, listed once, and described as lstat and stat say.
  std::vector<bool> listed(entries.size(), false);
  for (const Found& f : found) {
    const std::string bytes = NameBytes(f.name);
    std::size_t index = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].name == bytes) index = i;
    }
    Check(index < entries.size() && !listed[index]);
    listed[index] = true;
    CheckEntry(f, entries[index]);
    Check(admitted(entries[index]));

    // The name as listed finds the same entry again, and opens it.
    const std::u16string path = prefix + f.name;
    if (!HasWildcard(f.name)) {
      int again = 0;
      const std::vector<Found> single = Search(path, vorta::faAnyFile, again);
      Check(single.size() == 1);
      CheckEntry(single[0], entries[index]);
    }
    Check(vorta::FileRoutines::FRGetFileSize(path) == entries[index].expected.openedSize);
  }

  // Nothing created is missing.
  if (pattern == u"*" || pattern == u"*.*") {
    for (std::size_t i = 0; i < entries.size(); ++i) Check(listed[i] == admitted(entries[i]));
  } else {
    std::size_t exact = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].text == pattern) exact = i;
    }
    if (!HasWildcard(pattern) && exact < entries.size()) {
      // An exact name is that entry alone.
      Check(found.size() == (admitted(entries[exact]) ? 1u : 0u));
    } else if (admitted(chosen) && !(pattern.back() == u'.' && !pattern.ends_with(u"*.*"))) {
      // A pattern made from a name finds that name (a trailing "." asks for names without an extension).
      Check(listed[static_cast<std::size_t>(&chosen - entries.data())]);
    }
  }

  // The list routine gives the same entries with the same attribute words.
  vorta::TStringList list;
  vorta::FileRoutines::FRFindSubDirListWMask(NameText(folderPath), pattern, list, static_cast<std::int32_t>(mask), false);
  Check(list.Count() == static_cast<int>(found.size()));
  for (int i = 0; i < list.Count(); ++i) {
    Check(list[i] == found[static_cast<std::size_t>(i)].name);
    Check(list.Objects(i) == static_cast<std::uint32_t>(found[static_cast<std::size_t>(i)].attributes));
  }

  Remove(folder, entries);
  close(folder);
  Check(rmdir(folderPath.c_str()) == 0);
  return 0;
}
