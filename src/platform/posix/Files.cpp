// POSIX files and folders. Names are bytes on disk, converted without loss (core/FileNameBytes.h):
// UTF-8 where they are UTF-8, every other byte as its escape U+DC80..U+DCFF. Linux has no DOS
// attributes, so they are mapped: directory from the file type, read-only when nobody may write,
// hidden for names that begin with a dot, a symbolic link as a reparse point; the whole attribute
// word is kept in the user.DOSATTRIB extended attribute (as "0x<hex>", as Samba and Wine keep it)
// where the file system supports it, so that what is set can be read back. Linux has no sharing
// modes: "exclusive" opens are plain opens.
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "core/FileNameBytes.h"
#include "platform/PathChecks.h"
#include "platform/Wildcard.h"
#include "platform/posix/NativePath.h"
#include "platform/posix/Handles.h"
#include "platform/posix/TreeRemoval.h"
#include "vorta/Exceptions.h"
#include "vorta/Text.h"

namespace vorta::platform {
namespace {

constexpr char kDosAttribName[] = "user.DOSATTRIB";
constexpr std::uint32_t kStoredBits = faHidden | faSysFile | faArchive;

std::string Native(const std::u16string& path) { return FileNameToBytes(path); }

// Most names on disk are ASCII: those are widened at once, only the others decoded. Into a string
// that a folder's reading reuses from entry to entry.
void NameFromDisk(std::string_view name, std::u16string& into) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      into = FileNameFromBytes(name);
      return;
    }
  }
  into.assign(name.begin(), name.end());
}

std::u16string NameFromDisk(std::string_view name) {
  std::u16string text;
  NameFromDisk(name, text);
  return text;
}

// Reads the extended attribute relative to an open folder where the kernel can (getxattrat, Linux
// 6.13 and later, which the C library does not wrap yet): a folder listing then never walks each
// entry's whole path again. Older kernels answer ENOSYS, and a sandbox may answer EPERM, once: the
// path is used from then on.
#if defined(SYS_getxattrat)
constexpr long kGetXattrAt = SYS_getxattrat;
#elif defined(__x86_64__) || defined(__aarch64__)
constexpr long kGetXattrAt = 464;  // the same number on every architecture of the common table
#else
constexpr long kGetXattrAt = -1;
#endif

ssize_t ReadDosAttrib(int at, const char* relative, const std::string& path, char* value, std::size_t size) {
  static std::atomic<bool> relativeWorks{kGetXattrAt >= 0};
  if (at != AT_FDCWD && relativeWorks.load(std::memory_order_relaxed)) {
    struct {
      std::uint64_t value;
      std::uint32_t size;
      std::uint32_t flags;
    } args{reinterpret_cast<std::uintptr_t>(value), static_cast<std::uint32_t>(size), 0};
    const long n = syscall(kGetXattrAt, at, relative, 0, kDosAttribName, &args, sizeof args);
    if (n >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<ssize_t>(n);
    relativeWorks.store(false, std::memory_order_relaxed);
  }
  return getxattr(path.c_str(), kDosAttribName, value, size);
}

// The attribute word kept in the extended attribute, if any.
bool StoredAttributes(int at, const char* relative, const std::string& path, std::uint32_t& stored) {
  char value[32] = {};
  const ssize_t n = ReadDosAttrib(at, relative, path, value, sizeof value - 1);
  if (n <= 0) return false;
  char* end = nullptr;
  const unsigned long parsed = std::strtoul(value, &end, 16);
  if (end == value) return false;
  stored = static_cast<std::uint32_t>(parsed);
  return true;
}

// What a folder's reading decides once for all its entries: whether their times are wanted (the
// listings hold none), and the file system that keeps no extended attributes at all (its first entry
// answered ENOTSUP), whose entries are then not asked for the attribute word: there is none to find.
struct ReadingFacts {
  bool withTimes = true;
  bool keepsNoAttributes = false;
  dev_t device = 0;  // the file system that keeps none
};

std::uint32_t MapAttributes(int at, const char* relative, const std::string& path, std::string_view name,
                            const struct stat& own, const struct stat* target, ReadingFacts& facts) {
  const bool isLink = S_ISLNK(own.st_mode);
  const struct stat& st = (isLink && target) ? *target : own;
  const bool isDir = S_ISDIR(st.st_mode);
  std::uint32_t stored = 0, a = 0;
  const bool mayKeep = !isLink && !(facts.keepsNoAttributes && own.st_dev == facts.device);
  errno = 0;  // an empty or unreadable value fails without an errno of its own
  const bool found = mayKeep && StoredAttributes(at, relative, path, stored);
  if (mayKeep && !found && errno == ENOTSUP) {
    facts.keepsNoAttributes = true;
    facts.device = own.st_dev;
  }
  if (found) {
    a = stored & kStoredBits;
  } else if (!isDir) {
    a = faArchive;
  }
  if (isDir) a |= faDirectory;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) a |= faReadOnly;
  if (!name.empty() && name[0] == '.') a |= faHidden;
  if (isLink) a |= faSymLink;
  return a == 0 ? faNormal : a;
}

// A time whose year the C library cannot hold (some file systems keep any 64-bit time) is the year 0 or
// the greatest year: a date-time takes it as the nearer of its limits.
LocalTime ToLocal(const timespec& t) {
  tm local{};
  constexpr int kGreatestYear = std::numeric_limits<int>::max();
  if (!localtime_r(&t.tv_sec, &local)) return t.tv_sec < 0 ? LocalTime{} : LocalTime{kGreatestYear, 12, 31, 23, 59, 59, 999};
  const std::int64_t year = std::int64_t{local.tm_year} + 1900;
  return {static_cast<int>(std::min<std::int64_t>(year, kGreatestYear)), local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(t.tv_nsec / 1'000'000)};
}

// The zone's rule for that date decides daylight saving time, as localtime_r does the other way.
bool ToTimespec(const LocalTime& t, timespec& result) {
  tm local{};
  local.tm_year = t.year - 1900;
  local.tm_mon = t.month - 1;
  local.tm_mday = t.day;
  local.tm_hour = t.hour;
  local.tm_min = t.minute;
  local.tm_sec = t.second;
  local.tm_isdst = -1;
  const time_t seconds = mktime(&local);
  if (seconds == static_cast<time_t>(-1)) {
    errno = EINVAL;
    return false;
  }
  result = {seconds, 0};
  return true;
}

// As a FILETIME, within what Windows can take of one: a time before 1601 is 0, one after the year 30828
// the greatest (0x7FFFFFFFFFFFFFFF).
std::uint64_t ToFileTime(const timespec& t) {
  constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
  constexpr std::int64_t kTicksPerSecond = 10'000'000;
  constexpr std::int64_t kGreatest = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kLastSecond = kGreatest / kTicksPerSecond - kSecondsFrom1601To1970;
  const std::int64_t seconds = t.tv_sec;
  if (seconds < -kSecondsFrom1601To1970) return 0;
  if (seconds > kLastSecond) return kGreatest;
  const std::int64_t ticks = (seconds + kSecondsFrom1601To1970) * kTicksPerSecond;
  const std::int64_t fraction = t.tv_nsec / 100;
  return static_cast<std::uint64_t>(fraction > kGreatest - ticks ? kGreatest : ticks + fraction);
}

// Fills an entry from lstat (and stat of a link's target); false when the entry vanished. In a folder
// being read, the entry is looked up relative to the open folder (at), not through its whole path
// again; the whole path serves where that cannot be done. Without times they are left zero.
bool Describe(int at, const char* relative, const std::string& path, std::string_view name, FileEntry& entry,
              ReadingFacts& facts) {
  struct stat own {};
  if (fstatat(at, relative, &own, AT_SYMLINK_NOFOLLOW) != 0) return false;
  struct stat target {};
  const bool hasTarget = S_ISLNK(own.st_mode) && fstatat(at, relative, &target, 0) == 0;
  NameFromDisk(name, entry.name);
  entry.attributes = MapAttributes(at, relative, path, name, own, hasTarget ? &target : nullptr, facts);
  // A link reports no size of its own, as a reparse point does on Windows.
  entry.size = (S_ISREG(own.st_mode)) ? static_cast<std::uint64_t>(own.st_size) : 0;
  if (facts.withTimes) {
    entry.lastWrite = ToLocal(own.st_mtim);
    entry.lastWriteUtc = ToFileTime(own.st_mtim);
  }
  return true;
}

bool Describe(const std::string& path, std::string_view name, FileEntry& entry, bool withTimes = true) {
  ReadingFacts facts;
  facts.withTimes = withTimes;
  return Describe(AT_FDCWD, path.c_str(), path, name, entry, facts);
}

struct DirPolicy {
  using Handle = DIR*;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { closedir(h); }
};
using UniqueDir = UniqueHandle<DirPolicy>;

class PosixSearch final : public DirectorySearch {
 public:
  PosixSearch(UniqueDir dir, std::string folder, std::u16string pattern, bool withTimes)
      : dir_(std::move(dir)), folder_(std::move(folder)), path_(folder_), pattern_(std::move(pattern)),
        all_(pattern_ == u"*" || pattern_ == u"*.*") {
    facts_.withTimes = withTimes;
  }

  bool Next(FileEntry& entry) override {
    while (dirent* d = readdir(dir_.get())) {
      const std::string_view name = d->d_name;
      if (name == "." || name == "..") continue;
      if (!all_ && !MatchesWildcard(NameFromDisk(name), pattern_)) continue;
      path_.resize(folder_.size());
      path_ += name;
      if (Describe(dirfd(dir_.get()), d->d_name, path_, name, entry, facts_)) return true;
    }
    errno = ENOENT;
    return false;
  }

 private:
  UniqueDir dir_;
  std::string folder_;  // with a trailing "/"
  std::string path_;    // folder_ + the current name, reusing its buffer
  std::u16string pattern_;
  bool all_;
  ReadingFacts facts_;
};

// Answers the one entry of an exact name.
class SingleEntry final : public DirectorySearch {
 public:
  explicit SingleEntry(FileEntry entry) : entry_(std::move(entry)) {}
  bool Next(FileEntry& entry) override {
    if (done_) {
      errno = ENOENT;
      return false;
    }
    done_ = true;
    entry = entry_;
    return true;
  }

 private:
  FileEntry entry_;
  bool done_ = false;
};

// Opening a named pipe for reading waits for a writer, and a serial device for its carrier: opened
// without waiting. A regular file's reads ignore the flag; only an open that would wait for another
// holder's lease to be broken (a Samba oplock) fails at once instead, with EWOULDBLOCK.
UniqueFd OpenWithoutWaiting(const std::string& path) {
  return UniqueFd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

// For reading a file's content or size. Only a regular file has them: a pipe's content never ends or
// ends at once, a device's may never end, and either would be copied as a file it is not. The kind is
// asked of the open descriptor, not of the name beforehand, which could be swapped in between. A
// folder fails as EISDIR, as reading it does; anything else as ENOTSUP. A socket cannot be opened at
// all, nor a device without its driver: their ENXIO ("No such device or address") is ENOTSUP too.
UniqueFd OpenRegularFile(const std::string& path, struct stat& st) {
  UniqueFd fd = OpenWithoutWaiting(path);
  if (!fd) {
    if (errno == ENXIO) errno = ENOTSUP;
    return fd;
  }
  if (fstat(fd.get(), &st) != 0) return UniqueFd();
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP;
    return UniqueFd();
  }
  return fd;
}

UniqueFd OpenRegularFile(const std::string& path) {
  struct stat st {};
  return OpenRegularFile(path, st);
}

void SeekTo(int fd, std::int64_t position) {
  if (lseek(fd, static_cast<off_t>(position), SEEK_SET) < 0) throw EOSError(static_cast<std::uint32_t>(errno));
}

void WriteAll(int fd, const std::u16string& fileName, const void* data, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = write(fd, static_cast<const char*>(data) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EFileWriteError(fileName, static_cast<std::uint32_t>(n < 0 ? errno : ENOSPC));
    done += static_cast<std::size_t>(n);
  }
}

std::string_view FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

long ProcessId() {
  static const long pid = static_cast<long>(getpid());
  return pid;
}

// A name beside the target for a file being written: hidden (a leading dot), never one the tree
// holds already (O_EXCL), so that the target appears only complete.
UniqueFd CreateBeside(const std::string& target, mode_t mode, std::string& created) {
  static std::atomic<std::uint32_t> counter{0};
  const std::string folder(FolderOf(target));
  const std::string_view name = std::string_view(target).substr(folder.size());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".vorta-%ld-%u~", ProcessId(),
                  counter.fetch_add(1, std::memory_order_relaxed));
    // Kept within the file system's name limit: a long name is cut, the suffix stays.
    std::string candidate = folder + "." + std::string(name.substr(0, std::min<std::size_t>(name.size(), 200))) + suffix;
    UniqueFd fd(open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (fd) {
      created = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST) return UniqueFd();
  }
  return UniqueFd();
}

// Copies the bytes from offset up to end at the same offsets: the kernel's in-place copy
// (copy_file_range) where it can, else reading and writing.
bool CopyRange(int from, int to, off_t offset, off_t end) {
  loff_t in = offset, out = offset;
  while (in < end) {
    const ssize_t n = copy_file_range(from, &in, to, &out, static_cast<std::size_t>(std::min<off_t>(end - in, 1 << 30)), 0);
    if (n > 0) continue;
    if (n == 0) return true;  // the source became shorter
    if (errno == EINTR) continue;
    if (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == EPERM) break;
    return false;
  }
  static thread_local char buffer[1 << 17];
  while (in < end) {
    const ssize_t n = pread(from, buffer, static_cast<std::size_t>(std::min<off_t>(end - in, sizeof buffer)), in);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    ssize_t written = 0;
    while (written < n) {
      const ssize_t w = pwrite(to, buffer + written, static_cast<std::size_t>(n - written), in + written);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        if (w == 0) errno = ENOSPC;
        return false;
      }
      written += w;
    }
    in += n;
  }
  return true;
}

// A file system that answered a clone within itself with EOPNOTSUPP never clones: its files are not
// asked again (the device's number plus one; 0 for none yet).
std::atomic<std::uint64_t> noCloneDevice{0};

// The file system's own fast paths first: a shared copy of the extents (FICLONE, btrfs and XFS;
// across file systems it answers EXDEV), then the kernel's in-place copy. A sparse file is copied
// by its data alone (SEEK_DATA, SEEK_HOLE), so that its holes stay holes, as cp keeps them.
bool CopyContent(int from, int to, const struct stat& st) {
  const off_t size = st.st_size;
  if (size == 0) return true;
  const std::uint64_t device = static_cast<std::uint64_t>(st.st_dev) + 1;
  if (noCloneDevice.load(std::memory_order_relaxed) != device) {
    if (ioctl(to, FICLONE, from) == 0) return true;
    if (errno == EOPNOTSUPP) noCloneDevice.store(device, std::memory_order_relaxed);
  }
  if (static_cast<off_t>(st.st_blocks) * 512 >= size) return CopyRange(from, to, 0, size);
  off_t position = 0;
  while (position < size) {
    const off_t data = lseek(from, position, SEEK_DATA);
    if (data < 0) {
      if (errno == ENXIO) break;  // nothing but a hole up to the end
      return CopyRange(from, to, position, size);
    }
    off_t hole = lseek(from, data, SEEK_HOLE);
    if (hole < 0 || hole > size) hole = size;
    if (!CopyRange(from, to, data, hole)) return false;
    position = hole;
  }
  return ftruncate(to, size) == 0;
}

// Whether any process holds an flock on the file, from the kernel's list of locks (lines such as
// "1: FLOCK  ADVISORY  WRITE 812 fd:01:1049372 0 EOF": the device's major and minor number in
// hexadecimal, then the inode).
bool FlockHeldOn(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  char wanted[64];
  std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  FILE* locks = std::fopen("/proc/locks", "re");
  if (!locks) return false;
  bool held = false;
  char line[256];
  while (!held && std::fgets(line, sizeof line, locks)) {
    char kind[16] = {}, file[64] = {};
    if (std::sscanf(line, "%*s %15s %*s %*s %*s %63s", kind, file) == 2) {
      held = std::strcmp(kind, "FLOCK") == 0 && std::strcmp(file, wanted) == 0;
    }
  }
  std::fclose(locks);
  return held;
}

class PosixFileSystem final : public FileSystem {
 public:
  char16_t PathDelimiter() override { return u'/'; }
  bool HasDrives() override { return false; }

  std::string ReadWholeFile(const std::u16string& fileName) override {
    UniqueFd fd = OpenRegularFile(Native(fileName));
    if (!fd) throw EFOpenError(fileName, static_cast<std::uint32_t>(errno));
    std::string bytes;
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(fd.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      // EFOpenError is the one failure promised here, for a read as for the open.
      if (n < 0) throw EFOpenError(fileName, static_cast<std::uint32_t>(errno));
      if (n == 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

  void WriteWholeFile(const std::u16string& fileName, const std::string& bytes) override {
    UniqueFd fd(open(Native(fileName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd) throw EFCreateError(fileName, static_cast<std::uint32_t>(errno));
    WriteAll(fd.get(), fileName, bytes.data(), bytes.size());
    if (close(fd.release()) != 0) throw EFileWriteError(fileName, static_cast<std::uint32_t>(errno));
  }

  std::uint32_t ProbeOpenForReading(const std::u16string& fileName) override {
    UniqueFd fd = OpenWithoutWaiting(Native(fileName));
    return fd ? 0 : static_cast<std::uint32_t>(errno);
  }

  void WriteBlock(const std::u16string& fileName, const void* buffer, std::int64_t position,
                  std::size_t count) override {
    UniqueFd fd(open(Native(fileName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd) throw EFCreateError(fileName, static_cast<std::uint32_t>(errno));
    SeekTo(fd.get(), position);
    WriteAll(fd.get(), fileName, buffer, count);
    if (close(fd.release()) != 0) throw EFileWriteError(fileName, static_cast<std::uint32_t>(errno));
  }

  std::size_t ReadBlock(const std::u16string& fileName, void* buffer, std::int64_t position,
                        std::size_t count) override {
    UniqueFd fd = OpenRegularFile(Native(fileName));
    if (!fd) throw EFOpenError(fileName, static_cast<std::uint32_t>(errno));
    SeekTo(fd.get(), position);
    std::size_t done = 0;
    while (done < count) {
      const ssize_t n = read(fd.get(), static_cast<char*>(buffer) + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  std::unique_ptr<DirectorySearch> Search(const std::u16string& pattern) override { return Find(pattern, true); }
  std::unique_ptr<DirectorySearch> SearchWithoutTimes(const std::u16string& pattern) override {
    return Find(pattern, false);
  }

  std::unique_ptr<DirectorySearch> Find(const std::u16string& pattern, bool withTimes) {
    const std::string native = Native(pattern);
    const std::size_t slash = native.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
      errno = ENOENT;
      return nullptr;
    }
    const std::u16string namePattern = NameFromDisk(name);
    if (!HasWildcard(namePattern)) {
      // An exact name as it is spelt: found without reading the whole folder.
      FileEntry entry;
      if (Describe(native, name, entry, withTimes)) return std::make_unique<SingleEntry>(std::move(entry));
    }
    UniqueDir dir(opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) return nullptr;
    auto search = std::make_unique<PosixSearch>(std::move(dir), folder, namePattern, withTimes);
    // Like FindFirstFileW: nothing found is a failure, not an empty search.
    FileEntry first;
    if (!search->Next(first)) {
      errno = ENOENT;
      return nullptr;
    }
    return std::make_unique<Prepended>(std::move(first), std::move(search));
  }

  std::uint32_t QuerySystemFolder(SystemFolder which, std::uint32_t capacity, std::u16string& path) override {
    if (which != SystemFolder::Temp) {
      errno = ENOENT;  // there is no Windows folder here
      return 0;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::u16string folder = NameFromDisk(tmp && *tmp ? tmp : "/tmp");
    if (folder.back() != u'/') folder += u'/';
    if (folder.size() >= capacity) return static_cast<std::uint32_t>(folder.size() + 1);
    path = folder;
    return static_cast<std::uint32_t>(folder.size());
  }

  // The name GetTempFileNameW would give: the folder, a delimiter, at most three characters of the
  // prefix, a number from 1 to FFFF in upper-case hexadecimal (starting from the tick counter) and ".TMP".
  bool CreateUniqueFile(const std::u16string& folder, const std::u16string& prefix, std::u16string& created) override {
    if (folder.size() > MaxUniqueFolder) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::u16string base = folder;
    if (!base.empty() && base.back() != u'/') base += u'/';
    base += prefix.substr(0, 3);
    const std::uint32_t start = (Clock::Default().TickCount() & 0xFFFF) | 1;
    for (std::uint32_t i = 0; i < 0xFFFF; ++i) {
      const std::uint32_t number = (start + i - 1) % 0xFFFF + 1;
      char hex[8];
      std::snprintf(hex, sizeof hex, "%X", number);
      const std::u16string candidate = base + Widen(hex) + u".TMP";
      UniqueFd fd(open(Native(candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (fd) {
        created = candidate;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
  }

  bool GetAttributesAndSize(const std::u16string& path, std::uint32_t& attributes, std::uint64_t& size) override {
    FileEntry entry;
    std::string native = Native(path);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    const std::size_t slash = native.rfind('/');
    if (!Describe(native, slash == std::string::npos ? native : native.substr(slash + 1), entry)) return false;
    attributes = entry.attributes;
    size = entry.size;
    return true;
  }

  bool SetAttributes(const std::u16string& path, std::uint32_t attributes) override {
    const std::string native = Native(path);
    struct stat st {};
    if (stat(native.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    if (attributes & faReadOnly) {
      mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    } else if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      mode |= S_IWUSR;
    }
    if (mode != (st.st_mode & 07777) && chmod(native.c_str(), mode) != 0) return false;
    char value[16];
    std::snprintf(value, sizeof value, "0x%x", static_cast<unsigned>(attributes & kStoredBits));
    if (setxattr(native.c_str(), kDosAttribName, value, std::strlen(value), 0) != 0) {
      // Without extended attributes only what the mode bits hold can be kept.
      if ((attributes & (faHidden | faSysFile)) != 0) return false;
    }
    return true;
  }

  bool OpenedFileSize(const std::u16string& fileName, std::uint64_t& size) override {
    struct stat st {};
    if (!OpenRegularFile(Native(fileName), st)) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
  }

  bool CreateFolder(const std::u16string& path) override { return mkdir(Native(path).c_str(), 0777) == 0; }

  // Follows a link as opening it would. No sharing modes and no creation time here (see the interface).
  bool SetTimes(const std::u16string& path, const LocalTime&, const LocalTime& lastAccess,
                const LocalTime& lastWrite) override {
    timespec times[2] = {};
    if (!ToTimespec(lastAccess, times[0]) || !ToTimespec(lastWrite, times[1])) return false;
    return utimensat(AT_FDCWD, Native(path).c_str(), times, 0) == 0;
  }

  DriveType DriveTypeOf(const std::u16string& path) override {
    struct statfs fs {};
    if (statfs(Native(path).c_str(), &fs) != 0) return DriveType::NoRootDir;
    switch (static_cast<unsigned long>(fs.f_type)) {
      case 0x6969:      // NFS
      case 0x517B:      // SMB
      case 0xFF534D42:  // CIFS
      case 0xFE534D42:  // SMB2
      case 0x73757245:  // Coda
      case 0x5346414F:  // AFS
      case 0x01021997:  // 9P
      case 0x564C:      // NCP
        return DriveType::Remote;
      case 0x01021994:  // tmpfs
      case 0x858458F6:  // ramfs
        return DriveType::RamDisk;
      case 0x9660:      // ISO 9660
      case 0x15013346:  // UDF
        return DriveType::CdRom;
      default:
        return DriveType::Fixed;
    }
  }

  EntryKind KindOf(const std::u16string& path) override {
    struct stat st {};
    if (lstat(Native(path).c_str(), &st) != 0) return EntryKind::Missing;
    if (S_ISLNK(st.st_mode)) return EntryKind::Link;
    return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::File;
  }

  // A failure (a full disk) leaves the old target, or none, never a half-written one. The mode (read-only), the last-write
  // and last-access times and the stored DOS attributes travel with the content.
  bool CopyWholeFile(const std::u16string& source, const std::u16string& target, bool failIfExists,
                     std::uint32_t attributes) override {
    const std::string from = Native(source), to = Native(target);
    struct stat st {};
    UniqueFd in = OpenRegularFile(from, st);
    if (!in) return false;
    // A new target is written in place, and removed again when the copy fails (as CopyFileW does);
    // one that exists is replaced only by a complete copy. The exclusive create tells which it is, so
    // that a new target costs no look-up before.
    const mode_t created = (st.st_mode & 07777) | S_IWUSR;
    std::string temporary;
    UniqueFd out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, created));
    if (out) {
      temporary = to;
    } else {
      if (errno != EEXIST) return false;
      struct stat existing {};
      if (lstat(to.c_str(), &existing) == 0) {
        if (failIfExists) {
          errno = EEXIST;
          return false;
        }
        if (S_ISDIR(existing.st_mode)) {
          errno = EISDIR;
          return false;
        }
        if (existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) {
          errno = EINVAL;  // the same file: Windows refuses it as well
          return false;
        }
      } else if (errno != ENOENT) {
        return false;
      }
      out = CreateBeside(to, created, temporary);
      if (!out) return false;
    }
    const auto fail = [&] {
      KeepErrno keep;
      out.reset();
      unlink(temporary.c_str());
      return false;
    };
    if (!CopyContent(in.get(), out.get(), st)) return fail();
    // The attribute word as SetAttributes keeps it (read-only in the mode, the rest in the extended
    // attribute), set on the open copy: nothing looks the new file up by its path again.
    mode_t mode = st.st_mode & 07777;
    char stored[32];
    if (attributes == KeepAttributes) {
      const ssize_t n = fgetxattr(in.get(), kDosAttribName, stored, sizeof stored);
      if (n > 0) fsetxattr(out.get(), kDosAttribName, stored, static_cast<std::size_t>(n), 0);
    } else {
      if (attributes & faReadOnly) {
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
      } else if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        mode |= S_IWUSR;
      }
      std::snprintf(stored, sizeof stored, "0x%x", static_cast<unsigned>(attributes & kStoredBits));
      fsetxattr(out.get(), kDosAttribName, stored, std::strlen(stored), 0);
    }
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (futimens(out.get(), times) != 0) return fail();
    if (fchmod(out.get(), mode) != 0) return fail();
    if (close(out.release()) != 0) {
      KeepErrno keep;
      unlink(temporary.c_str());
      return false;
    }
    if (temporary != to && rename(temporary.c_str(), to.c_str()) != 0) {
      KeepErrno keep;
      unlink(temporary.c_str());
      return false;
    }
    return true;
  }

  bool CopyLink(const std::u16string& source, const std::u16string& target) override {
    std::string from = Native(source), to = Native(target);
    while (from.size() > 1 && from.back() == '/') from.pop_back();
    while (to.size() > 1 && to.back() == '/') to.pop_back();
    std::string points(PATH_MAX, '\0');
    const ssize_t n = readlink(from.c_str(), points.data(), points.size());
    if (n < 0) return false;
    points.resize(static_cast<std::size_t>(n));
    // Made under a name of its own and renamed into place, so that a link or file of that name is
    // replaced in one step; a folder of that name stays and fails the rename.
    static std::atomic<std::uint32_t> counter{0};
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".vorta-%ld-%u~", ProcessId(),
                  counter.fetch_add(1, std::memory_order_relaxed));
    const std::string temporary = std::string(FolderOf(to)) + "." + std::string(std::string_view(to).substr(FolderOf(to).size()).substr(0, 200)) + suffix;
    if (symlink(points.c_str(), temporary.c_str()) != 0) return false;
    if (temporary != to && rename(temporary.c_str(), to.c_str()) != 0) {
      KeepErrno keep;
      unlink(temporary.c_str());
      return false;
    }
    return true;
  }

  // Unlinking a file needs no attribute of the file itself: there is nothing to clear first.
  bool RemoveFile(const std::u16string& path) override {
    const std::string native = Native(path);
    if (unlink(native.c_str()) == 0) return true;
    if (errno == EISDIR) errno = EACCES;  // as DeleteFileW refuses a folder
    return false;
  }

  bool RemoveLink(const std::u16string& path) override {
    std::string native = Native(path);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    struct stat st {};
    if (lstat(native.c_str(), &st) != 0) return false;
    if (!S_ISLNK(st.st_mode)) {
      errno = EINVAL;
      return false;
    }
    return unlink(native.c_str()) == 0;
  }

  bool RemoveFolder(const std::u16string& path) override { return rmdir(Native(path).c_str()) == 0; }
  TreeRemoval RemoveTree(const std::u16string& folder, std::u16string& failed) override {
    return RemoveTreeInPlace(folder, failed);
  }

  // Across file systems rename cannot move: the file is copied beside the target and the source removed.
  // A pipe, socket or device renamed over a file would stand in the file's place: those are refused,
  // as the copy refuses them. The name is opened as a path only (O_PATH), which neither follows a link
  // (a link moves as the link, as rename moves it) nor opens a pipe or device itself.
  bool MoveReplacing(const std::u16string& source, const std::u16string& target) override {
    {
      const UniqueFd entry(open(Native(source).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      struct stat st {};
      if (!entry || fstat(entry.get(), &st) != 0) return false;
      if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode)) {
        errno = ENOTSUP;
        return false;
      }
    }
    if (rename(Native(source).c_str(), Native(target).c_str()) == 0) return true;
    if (errno != EXDEV) return false;
    return CopyWholeFile(source, target, false, KeepAttributes) && unlink(Native(source).c_str()) == 0;
  }

  bool RenameNotReplacing(const std::u16string& source, const std::u16string& target) override {
    const std::string from = Native(source), to = Native(target);
    UniqueFd fd = OpenWithoutWaiting(from);
    if (!fd) return false;
    // A server that has the file open holds an flock on it; ours fails at once then. Held until the
    // rename is done, so that no server opens the file in between.
    if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
    if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without renameat2's flags: a new link fails when the target exists, as wanted.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    if (unlink(from.c_str()) == 0) return true;
    const int error = errno;
    unlink(to.c_str());
    errno = error;
    return false;
  }

  bool SameFile(const std::u16string& first, const std::u16string& second) override {
    struct stat a {}, b {};
    return stat(Native(first).c_str(), &a) == 0 && stat(Native(second).c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
  }

  Replacement ReplaceUnlessInUse(const std::u16string& source, const std::u16string& target) override {
    const std::string from = Native(source), to = Native(target);
    UniqueFd held(open(to.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
    if (held && flock(held.get(), LOCK_EX | LOCK_NB) != 0) {
      return errno == EWOULDBLOCK ? Replacement::InUse : Replacement::Failed;
    }
    if (!held) {
      const int error = errno;
      // A database file of the server's that we may not read (mode 0660 of user firebird) can still be
      // renamed over by whoever may write its folder: the kernel's list of locks tells whether it is held.
      if (error == EACCES && FlockHeldOn(to)) return Replacement::InUse;
      if (error != ENOENT && error != ELOOP && error != EACCES) {
        errno = error;
        return Replacement::Failed;
      }
    }
    return rename(from.c_str(), to.c_str()) == 0 ? Replacement::Done : Replacement::Failed;
  }

  std::uint32_t ShortPathName(const std::u16string& path, std::uint32_t capacity, std::u16string& shortPath) override {
    struct stat st {};
    if (stat(Native(path).c_str(), &st) != 0) return 0;
    if (path.size() >= capacity) return static_cast<std::uint32_t>(path.size() + 1);
    shortPath = path;
    return static_cast<std::uint32_t>(path.size());
  }

 private:
  // A search whose first entry was read ahead.
  class Prepended final : public DirectorySearch {
   public:
    Prepended(FileEntry first, std::unique_ptr<DirectorySearch> rest) : first_(std::move(first)), rest_(std::move(rest)) {}
    bool Next(FileEntry& entry) override {
      if (!firstTaken_) {
        firstTaken_ = true;
        entry = std::move(first_);
        return true;
      }
      return rest_->Next(entry);
    }

   private:
    FileEntry first_;
    std::unique_ptr<DirectorySearch> rest_;
    bool firstTaken_ = false;
  };
};

}  // namespace

std::string NativePath(const std::u16string& path) { return Native(path); }
std::u16string PathFromNative(std::string_view bytes) { return NameFromDisk(bytes); }

FileSystem& FileSystem::Default() {
  static const std::unique_ptr<FileSystem> files = CheckingPaths(std::make_unique<PosixFileSystem>());
  return *files;
}

}  // namespace vorta::platform
