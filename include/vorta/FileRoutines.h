/// \file
/// FileRoutines: the installers' and applications' file-system routines (prefix FR), in sections:
///
///     Windows version          FRSystemNT, FRSystem2000, FRGetWinVersion
///     path, name and text      padding, trailing delimiters, Windows folders, names, unique names
///     one file's facts         block reads and writes, search records, times, sizes, network drives
///     directory traversal      listings, directory sizes, emptiness, creating folders, time stamps
///     copying and deleting     the copy family with its free-space check, deletions, directory copies
///     replace on restart       the restart file's sections, pending replacements, shared-library counts
///     file versions            the version resource of a file, comparing and rendering versions
///     system and disks         the last error in a box, disk space and volumes, drives, special folders
///
/// Off Windows: the path delimiter is "/" (both delimiter styles are still accepted where a routine
/// says so) and there are no drive letters; there is no Windows version (see FRGetWinVersion); there
/// is no Windows or system folder (FRGetWinPath and FRGetWinSysPath raise as for a failed call); the
/// DOS attributes are mapped as docs/linux.md says.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vorta/Callbacks.h"
#include "vorta/DateTime.h"
#include "vorta/Exceptions.h"
#include "vorta/Export.h"
#include "vorta/FileSearch.h"
#include "vorta/GlobDefs.h"
#include "vorta/StringList.h"

/// The file-system routines of the installers and applications, in sections (topics).
namespace vorta::FileRoutines {

/// \defgroup FileRoutinesWindowsVersion FileRoutines: Windows version
///@{

/// The Windows versions the family tells apart.
enum TFRWinVersion : std::uint8_t {
  frwvUnknown,   ///< any other version, or none known
  frwvWin95,     ///< Windows 95 (9x family 4.0)
  frwvWin98,     ///< Windows 98 (4.10)
  frwvWin98SE,   ///< Windows 98 Second Edition (4.10, service pack text " A ")
  frwvWinNT,     ///< Windows NT 4.0 or older
  frwvWinME,     ///< Windows Me (4.90)
  frwvWin2000,   ///< Windows 2000 (NT 5.0)
  frwvWinXP,     ///< Windows XP (NT 5.1)
  frwvWinVista,  ///< Windows Vista (NT 6.0)
  frwvWin7,      ///< Windows 7 (NT 6.1)
  frwvWin8       ///< Windows 8 (NT 6.2)
};

/// The NT family (platform identifier 2). A failed version query raises through WUCreateException.
/// Off Windows: false.
VORTA_API bool FRSystemNT();
/// Major version 5 or more, whatever the family. A failed query raises. Off Windows: false.
VORTA_API bool FRSystem2000();
/// The named version; frwvUnknown for any other version, when the query fails, and off Windows.
VORTA_API TFRWinVersion FRGetWinVersion();
///@}

/// \defgroup FileRoutinesPaths FileRoutines: Path, name and text helpers
///@{

/// The character count times; empty for 0 or less.
VORTA_API std::u16string TextPad(std::int32_t count, char16_t character);
/// The decimal value padded to width with the character, on the left or the right; never cut.
VORTA_API std::u16string IntToStrPad(std::int32_t value, std::int32_t width, char16_t padCharacter, bool padLeft);

/// One trailing "\" or "/" removed.
VORTA_API std::u16string GetLocalPathWithoutDelimitorExt(const std::u16string& path);
/// One trailing delimiter ensured: "/" when the path starts with "/", "\" otherwise; empty stays empty.
VORTA_API std::u16string GetLocalPathWithDelimitorExt(const std::u16string& path);

/// The temporary, Windows and system folders, each with a trailing delimiter. A failed query, or a
/// folder longer than 255 characters, raises through WUCreateException with empty text.
///@{
VORTA_API std::u16string FRGetWinTempPath();
VORTA_API std::u16string FRGetWinPath();
VORTA_API std::u16string FRGetWinSysPath();
///@}

/// The path after its drive part: the text from the second character after the last ":" on
/// (C:\dir\a.txt gives dir\a.txt); a path without ":" unchanged.
VORTA_API std::u16string FRExtractFileNamePath(const std::u16string& path);
/// The name without directory and without its last extension (C:\a\b.tar.gz gives b.tar).
VORTA_API std::u16string FRExtractPoorFileName(const std::u16string& fileName);
/// The name of the first entry of the directory matching fileName, spelt as on disk; empty if none.
VORTA_API std::u16string FRGetCorrectFileName(const std::u16string& directory, const std::u16string& fileName);

/// Exactly width characters ending in the number: the stem, zeros, the number; the stem is cut when it
/// does not fit. A number with more digits than width raises "Chyba při generování jména přípony!".
VORTA_API std::u16string FRNextFileExt(std::uint16_t number, const std::u16string& stem, std::uint16_t width);

/// The characters of a path buffer of the platform's, its terminating zero included (MAX_PATH).
inline constexpr std::size_t FRMaxPath = 260;
/// Creates an empty file of a new name in the directory (the prefix, a hexadecimal number, ".TMP") and
/// answers its full path. A prefix longer than three characters raises before anything is created. When
/// no file can be created, the routine raises through WUCreateException with "FRGetUniqueName" and
/// leaves nothing behind: in a missing folder, and, as on Windows, in a folder whose path is longer than
/// 246 characters, so that the name always fits FRMaxPath characters with its terminating zero.
VORTA_API std::u16string FRGetUniqueName(const std::u16string& directory, const std::u16string& prefix);
/// The same, written zero-terminated into the caller's buffer of FRMaxPath characters (a null directory
/// or prefix is empty text).
VORTA_API void FRGetUniqueName(const char16_t* directory, const char16_t* prefix, char16_t (&buffer)[FRMaxPath]);
///@}

/// \defgroup FileRoutinesFileFacts FileRoutines: One file's facts
///@{

/// Creates the file anew (an existing one is emptied) and writes count bytes at position. A count of 0
/// or less writes nothing. Raises EFCreateError when the file cannot be created, EOSError when the
/// position cannot be reached (a negative one), and EFileWriteError when fewer bytes than asked were
/// written (a full disk).
VORTA_API void FRWriteToFile(const std::u16string& fileName, const void* buffer, std::int32_t position,
                             std::int32_t count);
/// Reads up to count bytes at position of an existing file; a short read is not reported. Raises
/// EFOpenError when the file cannot be opened and EOSError for an unreachable position.
VORTA_API void FRReadFromFile(const std::u16string& fileName, void* buffer, std::int32_t position,
                              std::int32_t count);

/// The search record of exactly that path (a trailing delimiter removed): the directory entry itself
/// for a directory. Nothing found raises through WUCreateException with
/// "Nepodařilo se zjistit informace o "<path>"".
VORTA_API TSearchRec FRGetSearchRec(const std::u16string& path);
/// The last-write time of FRGetSearchRec, local time in two-second steps, for any year (a file dated
/// before 1980 or after 2107, which the packed time of the search record cannot hold, too).
VORTA_API TDateTime FRGetFileDateTime(const std::u16string& path);
/// The size as a signed 32-bit number (the low 32 bits); -1 when the file cannot be opened.
VORTA_API std::int32_t FRGetFileSize(const std::u16string& fileName);
/// The 64-bit size without opening the file (0 for a directory); failure raises EOSError.
VORTA_API std::int64_t FRGetFileSize64(const std::u16string& fileName);
/// Looks in the directory for a file with fileName's base name and any extension; when one is found,
/// fileName becomes its full path, attributes its attribute word, and the answer is true.
VORTA_API bool FRFindFileByName(const std::u16string& directory, std::u16string& fileName, std::uint32_t& attributes);
/// Whether the path lies on a network drive: "\\server\share" paths, and paths on a remote drive.
VORTA_API bool FRFileIsOnNet(const std::u16string& path);
///@}

/// \defgroup FileRoutinesListing FileRoutines: Directory traversal and listing
/// Every listing keeps each entry's attribute word, as the directory search found it, in the list's
/// object slot. An attribute mask admits hidden (0x02), system (0x04) and directory (0x10) entries only
/// when it has that bit (FindFirst's rule); "." and ".." are never listed. "*.*" matches every name.
/// Entries of subdirectories end in the delimiter where a routine says so ("\"; "/" off Windows).
/// A symbolic link or junction (faSymLink) to a directory is listed like any other directory but never
/// descended into: a link to a folder of its own tree would otherwise be walked without end. A missing
/// or unreadable directory adds nothing; the listings raise nothing of their own.
///@{

/// Clears the list, then adds the directory's entries matching the name mask ("*.*" when empty), as
/// directory + delimiter + name with full paths, else as bare names; subdirectories without a delimiter.
VORTA_API void FRFindSubDirListWMask(const std::u16string& directory, const std::u16string& mask, TStringList& list,
                                     std::int32_t attributes, bool fullPaths);
/// FRFindSubDirListWMask with every name.
VORTA_API void FRFindSubDirList(const std::u16string& directory, TStringList& list, std::int32_t attributes,
                                bool fullPaths);
/// Appends the whole tree with full paths: each directory's files (the mask less the directory bit)
/// first, then each subdirectory's own entry (with a trailing delimiter, when includeDirectories is set
/// and its attribute word shares a bit with the mask) directly followed by everything below it.
/// Subdirectories are searched with the mask 0x10 whatever the caller's, so hidden and system ones are
/// never entered. Answers the total size of the files listed, as the search reports them.
VORTA_API std::int64_t FRFindCompleteDirList(const std::u16string& directory, TStringList& list,
                                             std::int32_t attributes, bool includeDirectories);
/// How many helper threads the whole-tree walks may start to read folders ahead of the walk
/// (FRFindCompleteDirList, and through it FRGetFilteredList with recurse, FRGetDirFilesSize and
/// FRGetDirFilesSize64 of a whole tree, FRCopyDirList of a whole tree): at most this many, and no more
/// than the machine has cores. 0: every folder is read on the calling thread. 7 unless set; more than
/// 64 counts as 64. For the whole process, from the next walk on; may be set from any thread. The
/// entries reach the caller's list, and every callback runs, on the calling thread whatever the setting.
///@{
VORTA_API void FRSetTreeReaders(std::uint32_t count);
VORTA_API std::uint32_t FRTreeReaders();
///@}
/// Appends the directory's files whose extension (upper-cased, from the last ".", the dot included)
/// occurs anywhere in the upper-cased filter + "|" ("|.EXE|.DLL"; so ".DL" matches too), or every file
/// when the filter holds "|*.*|"; then the subdirectories whose extension matches the same way, with a
/// trailing delimiter. With recurse set the entries carry full paths and the complete tree below every
/// subdirectory follows it, unfiltered (FRFindCompleteDirList with directories); else bare names.
VORTA_API void FRGetFilteredList(const std::u16string& directory, TStringList& list, std::int32_t attributes,
                                 const std::u16string& extensionFilter, bool recurse);
/// The sum of FRGetFileSize over the directory's files (the mask less the directory bit), one level or
/// the whole tree, in 32-bit arithmetic that wraps; a file that cannot be opened counts -1.
VORTA_API std::int32_t FRGetDirFilesSize(const std::u16string& directory, bool wholeTree, std::int32_t attributes);
/// The whole tree: FRFindCompleteDirList's total (nothing is opened). One level: the sum of
/// FRGetFileSize64, which raises EOSError for a file whose attributes cannot be read.
VORTA_API std::int64_t FRGetDirFilesSize64(const std::u16string& directory, bool wholeTree, std::int32_t attributes);
/// Whether a search of the directory with the mask finds nothing: with 0x1FF hidden files and
/// subdirectories count, with 0 only plain files do. A missing directory is empty.
VORTA_API bool FRDirIsEmpty(const std::u16string& directory, std::int32_t attributes);

/// Creates the directory when it does not exist (its parent must); failure raises through
/// WUCreateException with the directory's path.
VORTA_API void FRCheckCreateDirectory(const std::u16string& directory);
/// Creates every missing level after the drive part ("C:\" or "\\server\share\"; off Windows "/" or
/// "//server/share/"), each through FRCheckCreateDirectory with its trailing delimiter.
VORTA_API void FRCheckCreateDirectoryEx(const std::u16string& path);
/// Whether the path's attributes carry the directory bit; a path whose attributes cannot be read is not
/// a directory. A link to a directory is one. Given an attribute word, whether it carries that bit.
///@{
VORTA_API bool FRIsDirectory(const std::u16string& path);
VORTA_API bool FRIsDirectory(std::uint32_t attributes);
///@}

/// Sets a file's or folder's creation, last-access and last-write times, given as local date-times;
/// each is first cut to the packed file-date format (two-second steps). False when the path cannot be
/// opened (for reading and writing, without sharing) or the times cannot be set. A date-time outside
/// 1980 to 2107, which the packed format cannot hold, sets nothing and answers false. Off Windows the
/// creation time is not kept, and a file open elsewhere is no obstacle.
VORTA_API bool FRSetDateTime(const std::u16string& path, TDateTime creation, TDateTime lastAccess,
                             TDateTime lastWrite);
/// Gives every subfolder of the folder (and the folder itself when bit 0 of setThisFolder is set) the
/// date-time as creation, last-access and last-write time. A date-time of -1.0 stands for "from the
/// contents": then each folder gets the earliest modification time among its direct entries,
/// subfolders being done before their parent reads theirs, and a folder without entries is left alone.
/// An entry whose time cannot be read raises as FRGetFileDateTime does.
VORTA_API void FRSetFolderDateTime(const std::u16string& folder, std::uint8_t setThisFolder, TDateTime dateTime);
///@}

/// \defgroup FileRoutinesCopying FileRoutines: Copying and deleting files
/// Every operating-system failure raises vorta::Exception through WUCreateException: the system's text,
/// ". " and the routine's subject. Nothing is rolled back: what was copied or deleted before a failure
/// stays so. A symbolic link or junction met inside a tree is copied or removed as a link: the folder it
/// points to is never entered.
///@{

/// The file routines' own exceptions. The checked copies raise EFRCopyFileException when the target
/// disk lacks space; the other three are published for the hosts.
class VORTA_API EFRCopyFileException : public Exception {
 public:
  using Exception::Exception;
};
/// A file that could not be deleted (the library raises none).
class VORTA_API EFRDeleteFileException : public Exception {
 public:
  using Exception::Exception;
};
/// Something that could not be created (the library raises none).
class VORTA_API EFRCreateException : public Exception {
 public:
  using Exception::Exception;
};
/// System information that could not be read (the library raises none).
class VORTA_API EFRGetSysInfoException : public Exception {
 public:
  using Exception::Exception;
};

/// Copies the source over the target (a read-only, hidden or system target is set to normal first)
/// and gives the copy exactly the attribute word passed. A failed copy raises with
/// "\rKopírování "<source>" do "<target>"" and never leaves a half-written target. A null path is
/// empty text. Off Windows the content, the last-write time and the mode travel with the copy, through
/// the file system's fast copy where it has one.
VORTA_API void FRAttribCopyFile(const char16_t* source, const char16_t* target, std::uint32_t attributes);
/// The same, but an existing target is left alone (nothing copied, nothing raised) unless overwrite.
VORTA_API void FRAttribCopyFileEx(const char16_t* source, const char16_t* target, std::uint32_t attributes,
                                  bool overwrite);
/// The copies behind a free-space check: they copy when 3 x size / 2 of the source is less than the
/// free space of the target's disk (FRGetDiskFreeSpace, which raises "Neznámý disk!"), else raise
/// EFRCopyFileException " Na cílovém disku <drive> není dost místa pro<source> .". The size is the
/// 64-bit size (-1 for a source that cannot be opened, which then fails in the copy).
///@{
VORTA_API void FRAttribCopyFileCheck(const char16_t* source, const char16_t* target, std::uint32_t attributes);
VORTA_API void FRAttribCopyFileCheckEx(const char16_t* source, const char16_t* target, std::uint32_t attributes,
                                       bool overwrite);
///@}

/// Deletes the file whatever its attributes; a failure raises with "\rMazání souboru <name>".
VORTA_API void FRDeleteFile(const std::u16string& fileName);
/// The same when the name exists as a file; nothing otherwise.
VORTA_API void FRDeleteFileEx(const std::u16string& fileName);
/// FRDeleteFileEx for every entry in order; the first failure raises and stops.
VORTA_API void FRDeleteFilesList(const TStringList& files);
/// Deletes the directory's files matching the mask ("*.*" when empty), hidden, system and read-only
/// ones too; subdirectories are not touched.
VORTA_API void FRDeleteFileDir(const std::u16string& directory, const std::u16string& mask);
/// Deletes the directory with everything below it; a missing directory is left alone. A link inside
/// is removed as a link, and a directory that is itself a link goes as a link. The deletion stops at
/// the first entry that stays: a file raises as FRDeleteFile does, naming it below the directory; a
/// directory that cannot be removed raises "Adresář <directory> se nepodařilo smazat".
VORTA_API void FRDeleteAnyDir(const std::u16string& directory);
/// Deletes the directory's files and, with subdirectories, its subdirectories that are neither hidden
/// nor system; the directory itself stays.
VORTA_API void FRDeleteDirFiles(const std::u16string& directory, bool withSubdirectories);
/// Deletes every file and directory in the root of the drive (letter + ":\"), hidden and system ones
/// too. A letter outside A..Z, or one that is not a drive, raises "Neznámý disk!". Off Windows there are
/// no drive letters: every letter raises so.
VORTA_API void FRClearDrive(char16_t drive);

/// Copies the directory's files (one level, or the whole tree with its subdirectories) that the
/// attribute mask admits into the target, creating the target's last level first (its failure raises).
/// Each file's copy gets the attribute word the listing found. After each entry progress gets
/// round((i + 1) x 100 / count) (halves to even) and at the end 100 once more; aText is empty. A
/// failed entry goes to onError with a Czech message: true skips it, false stops (no final report).
/// Without onError the first failure raises through WUCreateException with empty text. A link in the
/// source is copied as a link where the platform can make one, else it is a failed entry.
VORTA_API void FRCopyDirList(const std::u16string& source, const std::u16string& target, bool wholeTree,
                             std::int32_t attributes, const TShowProgress& progress, const TErrorFunc& onError);
///@}

/// \defgroup FileRoutinesRestart FileRoutines: Replace on restart and shared-library counts
/// The NT family hands pending operations to the system (MoveFileExW, delayed until the restart); the
/// 9x family writes them into the restart file, "wininit.ini" in the Windows folder: its "[rename]"
/// section holds destination=source lines (destination NUL: delete the source), ANSI, CR LF. Off
/// Windows the restart file is one of the library's own (FRRestartFileName; see docs/linux.md),
/// which FRCarryOutRestartFile carries out.
///@{

/// The header index of the first line equal to the header (letter case ignored), -1 when there is
/// none; the end index is where a new line of the section goes (after its last line; a section ends at
/// an empty line or one beginning with "["), and equals the header index when the section is missing.
VORTA_API void FRFindSection(const std::u16string& header, const TStringList& lines, std::int32_t& headerIndex,
                             std::int32_t& endIndex);
/// Inserts the line at the end of the section ("[" + section + "]" unless it begins with "["), appending
/// the header at the end when it is missing; answers the line's index.
VORTA_API std::int32_t FRAddToSection(const std::u16string& section, const std::u16string& line, TStringList& lines);
/// Schedules each destination=source line for the next start (the source replaces the destination).
/// NT: a refusal raises "Nepodařilo se zapsat soubor pro restart!", earlier lines stay scheduled. 9x and
/// off Windows: the lines go verbatim at the end of the restart file's [rename] section.
VORTA_API void FRPrepareReboot(const TStringList& lines);
/// Copies the source over the destination now (a null or empty destination: deletes the source) and
/// answers restartNeeded false; when that fails and the source exists, schedules it for the next start
/// and answers true (a refusal raises "Nepodařilo se zapsat soubor pro restart!"). A missing source
/// schedules nothing and answers true.
VORTA_API void FRTryBeforeReboot(const char16_t* source, const char16_t* destination, bool& restartNeeded);
/// Counts a use of the shared file up (increment) or down in the registry's SharedDLLs key and answers
/// whether nobody else uses it (see the decision table in docs/installers.md). A key that cannot be
/// opened raises "Nelze číst/psát do podklíče SharedDLLs v registru windows"; so it does off Windows,
/// which has no registry.
VORTA_API bool FRHandleRefCountForSharedDLLs(const std::u16string& fileName, bool increment);
/// Asks the system to restart (Windows 2000 on: InitiateSystemShutdownW with a message, else
/// ExitWindowsEx with the flags); answers whether the request was accepted. Off Windows: false.
VORTA_API bool FRExitWin(std::int32_t exitFlags);

/// The restart file: the Windows folder's "wininit.ini", or off Windows the library's own.
VORTA_API std::u16string FRRestartFileName();
/// Carries out the [rename] lines of the restart file, as the system does at its start: the source
/// moves over the destination, or is deleted for the destination NUL. Done lines leave the file (the
/// file goes when nothing is left in it); a failed one goes to onError with its reason and stays
/// (true: go on, false: stop; without onError the first failure raises). Answers how many were done.
VORTA_API std::int32_t FRCarryOutRestartFile(const TErrorFunc& onError);
///@}

/// \defgroup FileRoutinesVersions FileRoutines: File version information
/// On Windows through the system's version-information functions. Elsewhere the version resource is
/// read from the file itself (32-bit and 64-bit PE files), of several languages the one Windows would
/// take for the locale; FRGetLang answers from a table of the languages the family meets (see
/// docs/linux.md).
///@{

/// The ten standard version strings.
enum TVerInfoType : std::uint8_t {
  viCompanyName,       ///< CompanyName
  viFileDescription,   ///< FileDescription
  viFileVersion,       ///< FileVersion
  viInternalName,      ///< InternalName
  viLegalCopyright,    ///< LegalCopyright
  viLegalTrademarks,   ///< LegalTrademarks
  viOriginalFilename,  ///< OriginalFilename
  viProductName,       ///< ProductName
  viProductVersion,    ///< ProductVersion
  viComments           ///< Comments
};
/// The number of TVerInfoType values.
inline constexpr std::size_t VerInfoTypeCount = 10;

/// The key under which each string is stored in the version resource, indexed by TVerInfoType.
inline constexpr std::array<std::u16string_view, VerInfoTypeCount> VerInfoKeys = {
    u"CompanyName",  u"FileDescription",  u"FileVersion",  u"InternalName", u"LegalCopyright",
    u"LegalTrademarks", u"OriginalFilename", u"ProductName", u"ProductVersion", u"Comments"};

/// The ten strings, indexed by TVerInfoType.
using TVerTable = std::array<std::u16string, VerInfoTypeCount>;

/// The system's fixed version record (VS_FIXEDFILEINFO): 13 words in this order.
struct TVSFixedFileInfo {
  std::uint32_t dwSignature;         ///< 0xFEEF04BD
  std::uint32_t dwStrucVersion;      ///< the record's version
  std::uint32_t dwFileVersionMS;     ///< the file version's major << 16 | minor
  std::uint32_t dwFileVersionLS;     ///< the file version's release << 16 | build
  std::uint32_t dwProductVersionMS;  ///< the product version's major << 16 | minor
  std::uint32_t dwProductVersionLS;  ///< the product version's release << 16 | build
  std::uint32_t dwFileFlagsMask;     ///< the bits of dwFileFlags that are valid
  std::uint32_t dwFileFlags;         ///< debug, prerelease, patched, private or special build
  std::uint32_t dwFileOS;            ///< the target operating system (FRGetOS)
  std::uint32_t dwFileType;          ///< application, library, driver, font, ...
  std::uint32_t dwFileSubtype;       ///< the kind of driver or font
  std::uint32_t dwFileDateMS;        ///< the file's date, high 32 bits (usually 0)
  std::uint32_t dwFileDateLS;        ///< the file's date, low 32 bits (usually 0)
};
static_assert(sizeof(TVSFixedFileInfo) == 52);

/// A file's version resource as FRGetFileVersion reads it.
struct TFileVersionInfo {
  TVSFixedFileInfo fviFixedInfo{};  ///< the resource's root block
  std::u16string fviLang;           ///< the language of the first translation entry
  std::u16string fviOS;             ///< FRGetOS of the target operating system word
  TVerTable fviDesc;                ///< the strings of the first translation; empty when absent
};

/// Reads the file's version resource. The strings come from \StringFileInfo\<language><code page>\ of
/// the first translation entry (four upper-case hexadecimal digits each). Raises through
/// WUCreateException: "Chyba při pokusu o získání informací o souboru: " + file name when the file has
/// no version resource or it cannot be read (a missing file, a file that is not a program or library);
/// "Chyba při pokusu o získání informací o jazyku souboru: " + file name when it has no translation
/// entry; "Soubor: " + file name + " neobsahuje informace o verzi!" when the fixed record is missing.
VORTA_API TFileVersionInfo FRGetFileVersion(const std::u16string& fileName);
/// The language's name (as "Czech"); the code page in the high 16 bits is ignored. Empty when unknown.
VORTA_API std::u16string FRGetLang(std::uint32_t language);
/// The description of a target operating system word (0x40004: "Designed for Win32 API, running on
/// Windows/NT"); "Unknown" for values outside the table.
VORTA_API std::u16string FRGetOS(std::uint32_t fileOS);
/// 1, 0 or -1 as the first record's file version is higher, equal or lower (high word first, unsigned).
/// Product versions and texts are ignored.
VORTA_API std::int32_t FRCompareFilesVersion(const TFileVersionInfo& first, const TFileVersionInfo& second);
/// Adds twelve lines: "Language=", "Operating system=" and one "<key>=<string>" per TVerInfoType. The
/// list is not cleared first.
VORTA_API void FRFileVersionText(const TFileVersionInfo& record, TStringList& lines);
/// "major.minor.release.build"; zero-padded, each part has at least four digits.
VORTA_API std::u16string FRFileVersionToText(std::uint32_t major, std::uint32_t minor, std::uint32_t release,
                                             std::uint32_t build, bool zeroPadded);
/// The same from the two words of a file version (the high and the low half of each word).
VORTA_API std::u16string FRFileVersionToText(std::uint32_t versionMS, std::uint32_t versionLS, bool zeroPadded);
///@}

/// \defgroup FileRoutinesSystem FileRoutines: System, disk and special-folder information
/// Off Windows a path, not a drive letter, decides: the disk routines answer for the file system that
/// holds an absolute path (see docs/linux.md).
///@{

/// The platform's drive types.
enum TDiskTypes : std::uint8_t {
  dtNone,        ///< the type cannot be told (DRIVE_UNKNOWN)
  dtErr,         ///< no such drive (DRIVE_NO_ROOT_DIR)
  dtRemoveable,  ///< a removable medium (DRIVE_REMOVABLE)
  dtFixed,       ///< a fixed disk (DRIVE_FIXED)
  dtRemote,      ///< a network drive (DRIVE_REMOTE)
  dtCDRom,       ///< a CD-ROM drive (DRIVE_CDROM)
  dtRamdisk      ///< a RAM disk (DRIVE_RAMDISK)
};

/// The special folders of FRGetSpecialFolderPath.
enum TFRSpecialFolder : std::uint8_t {
  frsfPersonal,        ///< the user's documents (CSIDL_PERSONAL)
  frsfCommonAppdata,   ///< the application data of all users (CSIDL_COMMON_APPDATA)
  frsfLocalAppdata,    ///< the user's local application data (CSIDL_LOCAL_APPDATA)
  frsfProgramFiles,    ///< the program files (CSIDL_PROGRAM_FILES)
  frsfCommonDocuments  ///< the shared documents (CSIDL_COMMON_DOCUMENTS)
};

/// Shows message + "\r" + "Chyba číslo: " + the last error's code + " " + the system's text for it in an
/// error box captioned "Chyba", owned by the host's main window. The last error is taken first.
VORTA_API void FRShowSystemError(const std::u16string& message);
/// The free space available to the caller on the drive of the path (its drive letter, A to Z). A path
/// without a drive letter (a relative or a network path) or a drive that does not exist or is not ready
/// raises "Neznámý disk!". Off Windows: the file system that holds the absolute path.
VORTA_API std::int64_t FRGetDiskFreeSpace(const std::u16string& path);
/// The total size of the drive named by the text's first character (C, C: and C:\x are equal); empty
/// text or an unknown drive raises "Neznámý disk!". Off Windows: of the file system holding the path.
VORTA_API std::int64_t FRGetDiskSize(const std::u16string& drive);
/// The volume's label and file-system name (as NTFS) of a root (as C:\). A failure raises through
/// WUCreateException with empty text. Off Windows: the mount that holds the absolute path.
VORTA_API void FRGetDiskVolume(const std::u16string& rootPath, std::u16string& volumeLabel,
                               std::u16string& fileSystemName);
/// Adds the letters (as C) of the drives of the type from A to Z, after clearing the list when
/// clearFirst is set. Off Windows there are no drive letters: nothing is added.
VORTA_API void FRFindDrives(TStringList& list, bool clearFirst, std::uint8_t driveType);
/// The program-files folder, whatever the argument; empty when the system cannot tell.
VORTA_API std::u16string GetSystemFolder(std::int32_t folder);
/// The special folder's path without a trailing delimiter; empty when the system cannot tell and for a
/// value outside the enumeration.
VORTA_API std::u16string FRGetSpecialFolderPath(TFRSpecialFolder folder);
/// The application's shared data folder, the shared documents folder + "\VORTA\" + the application's
/// short name, created when missing; without a trailing delimiter. Raises "Nepodařilo se získat
/// systémovou cestu" when there is no shared documents folder, and as FRCheckCreateDirectoryEx when a
/// level cannot be created.
VORTA_API std::u16string FRGetCommonDocFolder(GlobDefs::TInstAplikace application);
///@}

/// Unit start and stop (the unit keeps no state: both bodies are empty).
///@{
VORTA_API void initialization();
VORTA_API void Finalization();
///@}

}  // namespace vorta::FileRoutines
