// Win32 files and folders. Reading a whole file denies others writing, as the runtime's file
// streams open it; block reads and writes take the file exclusively.
#include "platform/Files.h"

#include <algorithm>

#include "platform/PathChecks.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Wide.h"

#include <winioctl.h>  // after windows.h, which it needs
#include "vorta/Exceptions.h"

namespace vorta::platform {
namespace {

// Lets UniqueHandle own a search handle. FindFirstFileW reports failure as INVALID_HANDLE_VALUE
// rather than null, and a search handle must be closed with FindClose.
struct FindPolicy {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::FindClose(h); }
};
using UniqueFind = UniqueHandle<FindPolicy>;

// Goes from UTC to local through the system's present bias, then splits into fields. If either
// conversion fails, the result is a default-constructed LocalTime, not an error.
LocalTime ToLocal(const FILETIME& utc) {
  FILETIME local{};
  SYSTEMTIME st{};
  if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &st)) return {};
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

// The inverse of ToLocal, but milliseconds are not carried over, so any time set through it lands
// on a whole second.
bool ToFileTime(const LocalTime& t, FILETIME& utc) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(t.year);
  st.wMonth = static_cast<WORD>(t.month);
  st.wDay = static_cast<WORD>(t.day);
  st.wHour = static_cast<WORD>(t.hour);
  st.wMinute = static_cast<WORD>(t.minute);
  st.wSecond = static_cast<WORD>(t.second);
  FILETIME local{};
  return ::SystemTimeToFileTime(&st, &local) && ::LocalFileTimeToFileTime(&local, &utc);
}

// Matches only the exact names "." and ".."; a name such as "..a" or ".x" passes through as an
// entry.
bool IsDotOrDotDot(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

FileEntry ToEntry(const WIN32_FIND_DATAW& data) {
  FileEntry e;
  e.name = U(data.cFileName);
  e.attributes = data.dwFileAttributes;
  // The size is built from two 32-bit halves: high 1 and low 5 give 4294967301 bytes.
  e.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  // The raw UTC file time in 100-nanosecond ticks is kept beside the local broken-down time.
  e.lastWriteUtc = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                   data.ftLastWriteTime.dwLowDateTime;
  e.lastWrite = ToLocal(data.ftLastWriteTime);
  return e;
}

// FindFirstFileW has already read the first entry, so the constructor takes it and pending_ marks
// it as not yet returned. Next hands out the pending entry unless it is "." or "..", and otherwise
// asks FindNextFileW for more. The end of the listing and any error both answer false.
class Win32Search final : public DirectorySearch {
 public:
  Win32Search(UniqueFind handle, const WIN32_FIND_DATAW& first) : handle_(std::move(handle)), data_(first) {}

  bool Next(FileEntry& entry) override {
    for (;;) {
      if (pending_) {
        pending_ = false;
        if (!IsDotOrDotDot(data_.cFileName)) {
          entry = ToEntry(data_);
          return true;
        }
      }
      if (!::FindNextFileW(handle_.get(), &data_)) return false;
      pending_ = true;
    }
  }

 private:
  UniqueFind handle_;
  WIN32_FIND_DATAW data_;
  bool pending_ = true;
};

// Positions from the start of the file; a failure throws EOSError with the system's code.
void SeekTo(HANDLE file, std::int64_t position, const std::u16string&) {
  LARGE_INTEGER distance;
  distance.QuadPart = position;
  if (!::SetFilePointerEx(file, distance, nullptr, FILE_BEGIN)) throw EOSError(::GetLastError());
}

class Win32FileSystem final : public FileSystem {
 public:
  char16_t PathDelimiter() override { return u'\\'; }
  bool HasDrives() override { return true; }

  // Reads in 64 KiB pieces until ReadFile reports zero bytes, the end of the file. A failure to
  // open and a failure to read both throw EFOpenError.
  std::string ReadWholeFile(const std::u16string& fileName) override {
    UniqueFile file(::CreateFileW(W(fileName), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw EFOpenError(fileName, ::GetLastError());
    std::string bytes;
    char buffer[65536];
    for (;;) {
      DWORD read = 0;
      if (!::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) {
        throw EFOpenError(fileName, ::GetLastError());
      }
      if (read == 0) break;
      bytes.append(buffer, read);
    }
    return bytes;
  }

  void WriteWholeFile(const std::u16string& fileName, const std::string& bytes) override {
    // CREATE_ALWAYS empties an existing file or makes a new one; share mode 0 refuses the open
    // while anyone else holds the file.
    UniqueFile file(::CreateFileW(W(fileName), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (!file) throw EFCreateError(fileName, ::GetLastError());
    WriteAll(file.get(), fileName, bytes.data(), bytes.size());
  }

  // Alone: any handle another holder keeps open, a writer that lets others read included, makes it fail
  // with a sharing violation.
  std::uint32_t ProbeOpenForReading(const std::u16string& fileName) override {
    UniqueFile file(::CreateFileW(W(fileName), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    // The handle closes on return, so a 0 only says the file could be opened alone at that moment.
    return file ? 0 : ::GetLastError();
  }

  void WriteBlock(const std::u16string& fileName, const void* buffer, std::int64_t position,
                  std::size_t count) override {
    // CREATE_ALWAYS also applies here, so the file is emptied before the seek and none of its
    // earlier content is kept, before or after the block.
    UniqueFile file(::CreateFileW(W(fileName), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (!file) throw EFCreateError(fileName, ::GetLastError());
    SeekTo(file.get(), position, fileName);
    WriteAll(file.get(), fileName, buffer, count);
  }

  std::size_t ReadBlock(const std::u16string& fileName, void* buffer, std::int64_t position,
                        std::size_t count) override {
    UniqueFile file(::CreateFileW(W(fileName), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (!file) throw EFOpenError(fileName, ::GetLastError());
    SeekTo(file.get(), position, fileName);
    std::size_t done = 0;
    // Reads at most 1 GiB per call so that the count fits a DWORD. It stops at the end of the file
    // or at an error, and returns what it has; a short count is the only sign of either.
    while (done < count) {
      DWORD read = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
      if (!::ReadFile(file.get(), static_cast<char*>(buffer) + done, chunk, &read, nullptr) || read == 0) break;
      done += read;
    }
    return done;
  }

  std::unique_ptr<DirectorySearch> Search(const std::u16string& pattern) override {
    WIN32_FIND_DATAW data{};
    UniqueFind handle(::FindFirstFileW(W(pattern), &data));
    // Any failure, no match included, gives nullptr and leaves the system's last error for the
    // caller.
    if (!handle) return nullptr;
    return std::make_unique<Win32Search>(std::move(handle), data);
  }
  // The find data carries the times anyway.
  std::unique_ptr<DirectorySearch> SearchWithoutTimes(const std::u16string& pattern) override { return Search(pattern); }

  std::uint32_t QuerySystemFolder(SystemFolder which, std::uint32_t capacity, std::u16string& path) override {
    // One unit more than capacity, so that a terminator after capacity characters still fits. The
    // calls return the length without the terminator when they succeed, or the size they need when
    // the buffer is too small. With capacity 260, a 12-character path gives 12 and is copied; a
    // need of 300 gives 300, path is left unchanged, and the caller can retry with more room.
    std::u16string buffer(capacity + 1, u'\0');
    auto* raw = reinterpret_cast<wchar_t*>(buffer.data());
    UINT length = 0;
    switch (which) {
      case SystemFolder::Temp:
        length = ::GetTempPathW(capacity, raw);
        break;
      case SystemFolder::Windows:
        length = ::GetWindowsDirectoryW(raw, capacity);
        break;
      case SystemFolder::System:
        length = ::GetSystemDirectoryW(raw, capacity);
        break;
    }
    if (length != 0 && length <= capacity) path = buffer.substr(0, buffer.find(u'\0'));
    return length;
  }

  // The system's own limit is checked here first: not every GetTempFileNameW keeps it (Wine writes past
  // the buffer for a longer folder).
  bool CreateUniqueFile(const std::u16string& folder, const std::u16string& prefix, std::u16string& created) override {
    // A folder longer than MaxUniqueFolder is refused with ERROR_BUFFER_OVERFLOW before the system
    // sees it.
    if (folder.size() > MaxUniqueFolder) {
      ::SetLastError(ERROR_BUFFER_OVERFLOW);
      return false;
    }
    wchar_t buffer[MAX_PATH + 1] = {};
    // A unique number of 0 makes the system choose the name and create the empty file, so the file
    // exists once this returns true.
    if (!::GetTempFileNameW(W(folder), W(prefix), 0, buffer)) return false;
    created = U(buffer);
    return true;
  }

  bool GetAttributesAndSize(const std::u16string& path, std::uint32_t& attributes, std::uint64_t& size) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(W(path), GetFileExInfoStandard, &data)) return false;
    attributes = data.dwFileAttributes;
    size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
  }

  bool SetAttributes(const std::u16string& path, std::uint32_t attributes) override {
    return ::SetFileAttributesW(W(path), attributes) != FALSE;
  }

  bool OpenedFileSize(const std::u16string& fileName, std::uint64_t& size) override {
    // Shares reading and writing, so a file another process is writing can still be measured.
    UniqueFile file(::CreateFileW(W(fileName), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD high = 0;
    const DWORD low = ::GetFileSize(file.get(), &high);
    // INVALID_FILE_SIZE can be a genuine low half of a large file's size, so only the last error
    // tells a failure apart.
    if (low == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR) return false;
    size = (static_cast<std::uint64_t>(high) << 32) | low;
    return true;
  }

  // GetDriveTypeW wants the root folder: the first three characters of the path, as "C:\".
  DriveType DriveTypeOf(const std::u16string& path) override {
    // "C:\data\x.fdb" becomes "C:\". The system's drive-type code is cast straight into DriveType.
    return static_cast<DriveType>(::GetDriveTypeW(W(path.substr(0, 3))));
  }

  bool CreateFolder(const std::u16string& path) override { return ::CreateDirectoryW(W(path), nullptr) != FALSE; }

  // Backup semantics let a folder be opened like a file. Local times become file times through the
  // system's present bias (LocalFileTimeToFileTime), the inverse of what a search reports.
  bool SetTimes(const std::u16string& path, const LocalTime& creation, const LocalTime& lastAccess,
                const LocalTime& lastWrite) override {
    UniqueFile file(::CreateFileW(W(path), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return false;
    FILETIME created{}, accessed{}, written{};
    // All three times are converted before any is set, so one unconvertible time leaves the file's
    // times unchanged.
    if (!ToFileTime(creation, created) || !ToFileTime(lastAccess, accessed) || !ToFileTime(lastWrite, written)) {
      return false;
    }
    return ::SetFileTime(file.get(), &created, &accessed, &written) != FALSE;
  }

  EntryKind KindOf(const std::u16string& path) override {
    const DWORD attributes = ::GetFileAttributesW(W(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::Missing;
    // The reparse bit is tested before the folder bit, so a junction or a link to a folder answers
    // Link, not Folder.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
  }

  bool CopyWholeFile(const std::u16string& source, const std::u16string& target, bool failIfExists,
                     std::uint32_t attributes) override {
    // When overwriting is allowed, a read-only target file is made normal first, since CopyFileW
    // will not replace a read-only file. A folder of that name is left alone.
    if (!failIfExists) {
      const DWORD existing = ::GetFileAttributesW(W(target));
      if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::SetFileAttributesW(W(target), FILE_ATTRIBUTE_NORMAL);
      }
    }
    if (!::CopyFileW(W(source), W(target), failIfExists ? TRUE : FALSE)) return false;
    // A failure to set the attributes is not reported; the copy still counts as done.
    if (attributes != KeepAttributes) ::SetFileAttributesW(W(target), attributes);
    return true;
  }

  // The reparse data of the source (a symbolic link or a junction) set on a new file or folder of
  // the target's name. Making a symbolic link needs a right that not every account holds, and Wine 8
  // makes none: then the new entry goes again and the answer is false.
  bool CopyLink(const std::u16string& source, const std::u16string& target) override {
    // A trailing delimiter is cut so that the link itself is opened, not a folder behind it.
    // "C:\a\link\" becomes "C:\a\link", while "C:\" keeps its delimiter.
    const std::u16string from = ExcludeDelimiter(source), to = ExcludeDelimiter(target);
    const DWORD attributes = ::GetFileAttributesW(W(from));
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // MAXIMUM_REPARSE_DATA_BUFFER_SIZE is the largest reparse data the system returns, so one read
    // always suffices.
    std::string data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE, '\0');
    DWORD length = 0;
    {
      // Opened for no access and with every share mode, so only the reparse data is read; the
      // handle closes at the end of the block, before the target is made.
      UniqueFile link(::CreateFileW(W(from), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
      if (!link) return false;
      if (!::DeviceIoControl(link.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                             static_cast<DWORD>(data.size()), &length, nullptr)) {
        return false;
      }
    }
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // An existing link at the target is removed first. An existing plain file would instead be
    // emptied by CREATE_ALWAYS, and an existing folder makes CreateDirectoryW fail.
    if (KindOf(to) == EntryKind::Link) RemoveLink(to);
    // The temporary UniqueFile closes at once, leaving an empty file to turn into the link.
    if (folder ? !::CreateDirectoryW(W(to), nullptr)
               : !UniqueFile(::CreateFileW(W(to), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                           nullptr))) {
      return false;
    }
    bool made = false;
    {
      // Reopened with FILE_FLAG_OPEN_REPARSE_POINT so the reparse data goes onto this entry.
      UniqueFile entry(::CreateFileW(W(to), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
      DWORD ignored = 0;
      made = entry && ::DeviceIoControl(entry.get(), FSCTL_SET_REPARSE_POINT, data.data(), length, nullptr, 0,
                                        &ignored, nullptr);
    }
    if (!made) {
      // The error from setting the reparse point is kept across the cleanup, which would otherwise
      // overwrite it.
      const DWORD error = ::GetLastError();
      if (folder) {
        ::RemoveDirectoryW(W(to));
      } else {
        ::DeleteFileW(W(to));
      }
      ::SetLastError(error);
    }
    return made;
  }

  // DeleteFileW refuses a read-only file, so the read-only attribute is cleared first. A failure
  // there is ignored, and only DeleteFileW's result is answered.
  bool RemoveFile(const std::u16string& path) override {
    ::SetFileAttributesW(W(path), FILE_ATTRIBUTE_NORMAL);
    return ::DeleteFileW(W(path)) != FALSE;
  }

  // A link to a folder goes with RemoveDirectoryW, one to a file with DeleteFileW; neither follows it.
  bool RemoveLink(const std::u16string& path) override {
    const std::u16string link = ExcludeDelimiter(path);
    const DWORD attributes = ::GetFileAttributesW(W(link));
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      ::SetLastError(ERROR_NOT_A_REPARSE_POINT);
      return false;
    }
    // A link without the folder bit is a file link and goes with DeleteFileW.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ::DeleteFileW(W(link)) != FALSE;
    // (Wine 8 cannot remove a Unix symbolic link to a folder this way, nor any other: it looks through
    // the link. The link then stays, and nothing behind it is touched.)
    return ::RemoveDirectoryW(W(link)) != FALSE;
  }

  bool RemoveFolder(const std::u16string& path) override { return ::RemoveDirectoryW(W(path)) != FALSE; }
  // The deletions walk the tree entry by entry here, with the attribute words of the listing.
  TreeRemoval RemoveTree(const std::u16string&, std::u16string&) override { return TreeRemoval::Unsupported; }

  bool MoveReplacing(const std::u16string& source, const std::u16string& target) override {
    // MOVEFILE_COPY_ALLOWED lets a move to another volume be done as a copy followed by a delete.
    return ::MoveFileExW(W(source), W(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != FALSE;
  }

  bool RenameNotReplacing(const std::u16string& source, const std::u16string& target) override {
    // With no flags the rename fails if the target already exists.
    return ::MoveFileExW(W(source), W(target), 0) != FALSE;
  }

  // Two paths name the same file when the volume serial and both halves of the file index match.
  // If either path cannot be opened, the answer is false.
  bool SameFile(const std::u16string& first, const std::u16string& second) override {
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    return Identity(first, a) && Identity(second, b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
  }

  // Whoever holds the target open, in any mode, makes an open that shares nothing fail with a sharing
  // violation: asked first, and again when the rename fails (Windows refuses to rename over a file in
  // use with a sharing violation or with "access denied").
  Replacement ReplaceUnlessInUse(const std::u16string& source, const std::u16string& target) override {
    if (InUse(target)) return Replacement::InUse;
    if (::MoveFileExW(W(source), W(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return Replacement::Done;
    }
    const DWORD error = ::GetLastError();
    // The probe after a failure catches a file that was opened between the first probe and the
    // rename.
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || InUse(target)) return Replacement::InUse;
    ::SetLastError(error);
    return Replacement::Failed;
  }

  // Same buffer and length convention as QuerySystemFolder: a length above capacity is the size
  // needed, and shortPath is left unchanged.
  std::uint32_t ShortPathName(const std::u16string& path, std::uint32_t capacity, std::u16string& shortPath) override {
    std::u16string buffer(capacity + 1, u'\0');
    const DWORD length = ::GetShortPathNameW(W(path), reinterpret_cast<wchar_t*>(buffer.data()), capacity);
    if (length != 0 && length <= capacity) shortPath = buffer.substr(0, buffer.find(u'\0'));
    return length;
  }

 private:
  // Only a sharing or lock violation counts as in use; a missing file, or one that cannot be read,
  // answers false.
  bool InUse(const std::u16string& path) {
    const std::uint32_t error = ProbeOpenForReading(path);
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
  }

  // Opened for no access at all, so that a file others hold open (a database) can still be asked.
  static bool Identity(const std::u16string& path, BY_HANDLE_FILE_INFORMATION& info) {
    UniqueFile file(::CreateFileW(W(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file && ::GetFileInformationByHandle(file.get(), &info);
  }

  static std::u16string ExcludeDelimiter(const std::u16string& path) {
    // The length check keeps the delimiter of a drive root such as "C:\".
    return path.size() > 3 && (path.back() == u'\\' || path.back() == u'/') ? path.substr(0, path.size() - 1) : path;
  }

  static void WriteAll(HANDLE file, const std::u16string& fileName, const void* data, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
      DWORD written = 0;
      if (!::WriteFile(file, static_cast<const char*>(data) + done, chunk, &written, nullptr)) {
        throw EFileWriteError(fileName, ::GetLastError());
      }
      // A write that reports success but writes nothing is taken as a full disk, which also keeps
      // the loop from spinning forever.
      if (written == 0) throw EFileWriteError(fileName, ERROR_DISK_FULL);
      done += written;
    }
  }
};

}  // namespace

FileSystem& FileSystem::Default() {
  // The file system is wrapped in CheckingPaths once, on the first call, and the same object
  // serves every later call.
  static const std::unique_ptr<FileSystem> files = CheckingPaths(std::make_unique<Win32FileSystem>());
  return *files;
}

}  // namespace vorta::platform
