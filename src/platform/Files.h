// The file-system facility: what the portable code needs of files and folders, in the library's
// own words. Calls that can fail answer false (or nullptr, or 0) and leave the reason as the last
// error, so that callers report it the way each routine promises. A path holding U+0000 reaches no
// system call: it is refused as an invalid name (platform/PathChecks.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Facility.h"
#include "platform/System.h"
#include "vorta/FileSearch.h"

namespace vorta::platform {

// File attribute bits are the runtime's (faReadOnly ... faSymLink of vorta/FileSearch.h): the Windows values.

// One entry found by a directory search.
struct FileEntry {
  std::u16string name;          // without directory
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;       // 0 for directories
  LocalTime lastWrite{};        // last-write time in local time
  std::uint64_t lastWriteUtc = 0;  // the same as a FILETIME: 100 ns steps since 1601-01-01 UTC
};

// The entries of one folder that match a wildcard, as the platform matches it ("*.*" matches names
// without a dot; "?" and "*" as Windows matches them). "." and ".." are never answered.
class DirectorySearch {
 public:
  virtual ~DirectorySearch() = default;
  // False when there are no more entries, with the platform's "no more files" code as the last
  // error (ERROR_NO_MORE_FILES on Windows, ENOENT elsewhere).
  virtual bool Next(FileEntry& entry) = 0;
};

enum class SystemFolder { Temp, Windows, System };

enum class DriveType : std::uint32_t { Unknown = 0, NoRootDir = 1, Removable = 2, Fixed = 3, Remote = 4,
                                       CdRom = 5, RamDisk = 6 };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The path delimiter ("\" on Windows, "/" elsewhere) and whether ":" ends a drive part.
  virtual char16_t PathDelimiter() = 0;
  virtual bool HasDrives() = 0;

  // The whole content of a file opened for reading while others may read it too (deny write).
  // Failure raises EFOpenError naming the file, with the OS error. Off Windows only a regular file is
  // read, and a named pipe is never waited for: a folder fails with EISDIR, a pipe, socket or device
  // with ENOTSUP.
  virtual std::string ReadWholeFile(const std::u16string& fileName) = 0;
  // Creates or truncates the file and writes the bytes. A file that cannot be created raises
  // EFCreateError, a failed or short write EFileWriteError; both name the file.
  virtual void WriteWholeFile(const std::u16string& fileName, const std::string& bytes) = 0;
  // Opens the file for reading, sharing it with no one, and closes it again: 0 when that works,
  // otherwise the OS error (on Windows 32 or 33 while another process holds the file open). A named
  // pipe opens without waiting for a writer.
  virtual std::uint32_t ProbeOpenForReading(const std::u16string& fileName) = 0;

  // Writes count bytes at the position of a file created anew with exclusive access (an existing one
  // is emptied). Raises EFCreateError when it cannot be created, EOSError when the position cannot be
  // reached, EFileWriteError when fewer bytes than asked were written.
  virtual void WriteBlock(const std::u16string& fileName, const void* buffer, std::int64_t position,
                          std::size_t count) = 0;
  // Reads up to count bytes at the position of an existing file opened for reading with exclusive
  // access; answers how many were read. Raises EFOpenError or EOSError like WriteBlock. Off Windows
  // only a regular file is read, as by ReadWholeFile.
  virtual std::size_t ReadBlock(const std::u16string& fileName, void* buffer, std::int64_t position,
                                std::size_t count) = 0;

  // The entries matching the pattern (a folder and a wildcard name); nullptr when nothing matches or
  // the folder cannot be read.
  virtual std::unique_ptr<DirectorySearch> Search(const std::u16string& pattern) = 0;
  // The same for the folder listings, which hold no times: the entries' times may be left zero, so
  // that no time is converted for them.
  virtual std::unique_ptr<DirectorySearch> SearchWithoutTimes(const std::u16string& pattern) = 0;

  // The folder's path as the system gives it into a buffer of capacity characters; the answer is the
  // system's length (0 on failure, more than capacity when the buffer is too small).
  virtual std::uint32_t QuerySystemFolder(SystemFolder which, std::uint32_t capacity, std::u16string& path) = 0;

  // Creates an empty file of a new name, folder + delimiter + prefix + a number in hexadecimal + ".TMP",
  // as GetTempFileNameW names it; false when none can be created. As there, a folder longer than
  // MaxUniqueFolder characters fails before anything is created (ERROR_BUFFER_OVERFLOW, ENAMETOOLONG),
  // so that with a prefix of at most three characters the name always fits MAX_PATH (260 characters
  // with its terminating zero).
  static constexpr std::size_t MaxUniqueFolder = 260 - 14;
  virtual bool CreateUniqueFile(const std::u16string& folder, const std::u16string& prefix,
                                std::u16string& created) = 0;

  // Size and attributes without opening the file; a directory has size 0.
  virtual bool GetAttributesAndSize(const std::u16string& path, std::uint32_t& attributes,
                                    std::uint64_t& size) = 0;
  virtual bool SetAttributes(const std::u16string& path, std::uint32_t attributes) = 0;
  // The size of a file opened for reading while others may read and write it. Off Windows only a
  // regular file has one, and a named pipe is never waited for: false with EISDIR for a folder,
  // ENOTSUP for a pipe, socket or device.
  virtual bool OpenedFileSize(const std::u16string& fileName, std::uint64_t& size) = 0;
  // The kind of drive a path lies on.
  virtual DriveType DriveTypeOf(const std::u16string& path) = 0;

  // Creates one folder; its parent must exist.
  virtual bool CreateFolder(const std::u16string& path) = 0;
  // Sets the creation, last-access and last-write times of a file or folder, each given as the local
  // time it stands for (milliseconds ignored). The path is opened for reading and writing without
  // sharing, a folder too: false when it cannot be opened or a time cannot be set. Linux keeps no
  // creation time and has no sharing modes: there the creation time is ignored.
  virtual bool SetTimes(const std::u16string& path, const LocalTime& creation, const LocalTime& lastAccess,
                        const LocalTime& lastWrite) = 0;

  // What a path is, without following a link: for the deletions, which remove a link as a link.
  enum class EntryKind { Missing, File, Folder, Link };
  virtual EntryKind KindOf(const std::u16string& path) = 0;

  // Copies a file as CopyFileW does: the content, the last-write time and the attribute word; an
  // existing target is replaced unless failIfExists, whatever its attributes (a read-only, hidden or
  // system one is set to normal first where they stand in the way, on Windows). Then the copy gets the
  // attribute word given (as SetAttributes sets it; the result is not checked), or keeps the source's
  // with KeepAttributes. A failed copy leaves no half-written target: a new target is removed again
  // (as CopyFileW does), and off Windows an existing one is replaced only by a complete copy, made
  // under a name of its own beside it. False with the reason as the last error; the source and target
  // being the same file is a failure. Only a regular file is copied (through a link to one): off
  // Windows a folder as the source fails with EISDIR and a pipe, socket or device with ENOTSUP, and a
  // named pipe is never waited for.
  static constexpr std::uint32_t KeepAttributes = 0xFFFFFFFFu;
  virtual bool CopyWholeFile(const std::u16string& source, const std::u16string& target, bool failIfExists,
                             std::uint32_t attributes) = 0;
  // Makes target a link to what the link source points to (a symbolic link, or a junction), replacing
  // a file or link of that name; false where the platform cannot make one.
  virtual bool CopyLink(const std::u16string& source, const std::u16string& target) = 0;
  // Deletes a file whatever its attributes: where read-only, hidden or system stand in the way of a
  // deletion (Windows) they are set to normal first, whether the deletion then succeeds or not.
  virtual bool RemoveFile(const std::u16string& path) = 0;
  // Removes a link itself (to a file or a folder), never what it points to.
  virtual bool RemoveLink(const std::u16string& path) = 0;
  // Removes an empty folder.
  virtual bool RemoveFolder(const std::u16string& path) = 0;
  // Removes a folder with everything below it where the platform can do that relative to each open
  // folder (off Windows), as a deletion of many files needs: an entry's kind is taken from the
  // folder's reading and asked again only when its deletion fails, a link goes as the link (never
  // followed, not even when a folder is swapped for one meanwhile), an entry that went meanwhile is
  // no failure. Each folder's entries are read whole before any of them is deleted. The walk stops at
  // the first entry that stays: FileFailed (a file, link or other entry; the reason as the last
  // error) or FolderFailed (a folder that could not be removed), and failed names that entry: the
  // folder given, the delimiter (unless the folder given ends in one) and the names below it.
  // Unsupported where the platform has no such walk (Windows): the caller then deletes entry by
  // entry with the calls above.
  enum class TreeRemoval { Done, FileFailed, FolderFailed, Unsupported };
  virtual TreeRemoval RemoveTree(const std::u16string& folder, std::u16string& failed) = 0;
  // Moves a file, replacing the target (MoveFileExW with MOVEFILE_REPLACE_EXISTING and
  // MOVEFILE_COPY_ALLOWED): within one file system the target is never seen half-written. Off Windows
  // a symbolic link moves as the link; a pipe, socket or device is not moved (ENOTSUP).
  virtual bool MoveReplacing(const std::u16string& source, const std::u16string& target) = 0;
  // Renames a file and never replaces anything: false when the target exists (ERROR_ALREADY_EXISTS,
  // EEXIST) or while another process holds the file open for its own use (on Windows the sharing
  // violation of MoveFileW; elsewhere an flock another process holds on it, as a database server does on
  // its database file: EWOULDBLOCK). Within one folder, so nothing is copied.
  virtual bool RenameNotReplacing(const std::u16string& source, const std::u16string& target) = 0;
  // Whether both paths name one existing file however each is spelt (another case, a relative path, a
  // link, a second hard link): the system's identity of the file (volume and file index on Windows,
  // device and inode elsewhere). False when either cannot be looked up.
  virtual bool SameFile(const std::u16string& first, const std::u16string& second) = 0;
  // Renames source over target within one folder unless another process holds target open: on
  // Windows the sharing violation of an open that shares nothing, asked before the rename and again
  // when the rename fails; elsewhere the flock that a database server holds on
  // its open database file, which is taken here (without waiting) and held until the rename is done,
  // so that no server opens the old file in between. A missing target is no obstacle. Failed leaves
  // the reason as the last error.
  enum class Replacement { Done, InUse, Failed };
  virtual Replacement ReplaceUnlessInUse(const std::u16string& source, const std::u16string& target) = 0;
  // The short (8.3) form of a path into a buffer of capacity characters, as GetShortPathNameW answers
  // (0 on failure, more than capacity when it does not fit). Off Windows names have no short form:
  // the path itself.
  virtual std::uint32_t ShortPathName(const std::u16string& path, std::uint32_t capacity,
                                      std::u16string& shortPath) = 0;

  static FileSystem& Default();
};

}  // namespace vorta::platform
