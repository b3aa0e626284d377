// File version information: a file's version resource read into one record, versions compared, and
// records and versions rendered as text.
#include <cstdio>

#include "platform/VersionInfo.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"
#include "vorta/WinUtils.h"

namespace vorta::FileRoutines {
namespace {

constexpr char16_t kNoVersionInfo[] = u"Chyba při pokusu o získání informací o souboru: ";
constexpr char16_t kNoLanguage[] = u"Chyba při pokusu o získání informací o jazyku souboru: ";
// Size of the fixed record; the root block must hold at least this many bytes before FixedInfo
// reads it.
constexpr std::size_t kFixedInfoSize = sizeof(TVSFixedFileInfo);

// Reads four bytes starting at at, lowest first: bytes 01 02 00 00 give 0x201, or 513. The caller
// must make sure at + 4 does not pass the end.
std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

// "\StringFileInfo\" + language + code page, four upper-case hexadecimal digits each, + "\".
std::u16string StringPrefix(std::uint32_t translation) {
  // The low 16 bits are printed first and the high 16 bits second: 0x04E20405 gives "040504E2".
  char digits[9];
  std::snprintf(digits, sizeof digits, "%04X%04X", translation & 0xFFFF, translation >> 16);
  return u"\\StringFileInfo\\" + Widen(digits) + u"\\";
}

// Fills the thirteen words of the fixed record, in order, from the first 52 bytes of root.
TVSFixedFileInfo FixedInfo(const std::string& root) {
  std::uint32_t words[13];
  for (std::size_t i = 0; i < 13; ++i) words[i] = LittleEndian32(root, 4 * i);
  return {words[0], words[1], words[2], words[3], words[4],  words[5], words[6],
          words[7], words[8], words[9], words[10], words[11], words[12]};
}

// Left-padded with zeros to four digits, as IntToStrPad pads, but of the unsigned value: a part of 2^31
// or more stays a positive number.
std::u16string Part(std::uint32_t value, bool zeroPadded) {
  std::u16string digits = IntToStr(value);
  // Parts of five digits or more stay as they are: 12345 is not cut.
  if (zeroPadded && digits.size() < 4) digits.insert(0, 4 - digits.size(), u'0');
  return digits;
}

}  // namespace

// Reads the version block, then the translation table and the fixed root record, reporting through
// WUCreateException when any of them is missing or too short. Only the first translation entry is
// used. It names the language and picks the string table from which each key in VerInfoKeys is
// read; a key that is absent is left empty.
TFileVersionInfo FRGetFileVersion(const std::u16string& fileName) {
  platform::VersionInfo& versions = platform::Use<platform::VersionInfo>();
  std::string block;
  if (!versions.Read(fileName, block)) WinUtils::WUCreateException(kNoVersionInfo + fileName);
  // A translation table too short to hold one entry has none.
  std::string translation;
  if (!versions.QueryBytes(block, u"\\VarFileInfo\\Translation", translation) || translation.size() < 4) {
    WinUtils::WUCreateException(kNoLanguage + fileName);
  }
  std::string root;
  if (!versions.QueryBytes(block, u"\\", root) || root.size() < kFixedInfoSize) {
    WinUtils::WUCreateException(u"Soubor: " + fileName + u" neobsahuje informace o verzi!");
  }
  const std::uint32_t firstEntry = LittleEndian32(translation, 0);
  const std::u16string prefix = StringPrefix(firstEntry);

  TFileVersionInfo info;
  info.fviFixedInfo = FixedInfo(root);
  info.fviLang = FRGetLang(firstEntry);
  info.fviOS = FRGetOS(info.fviFixedInfo.dwFileOS);
  for (std::size_t t = 0; t < VerInfoTypeCount; ++t) {
    if (!versions.QueryText(block, prefix + std::u16string(VerInfoKeys[t]), info.fviDesc[t])) info.fviDesc[t].clear();
  }
  return info;
}

std::u16string FRGetLang(std::uint32_t language) { return platform::Use<platform::VersionInfo>().LanguageName(language); }

// Maps the fixed record's target-system word to a description; any value not listed gives
// "Unknown".
std::u16string FRGetOS(std::uint32_t fileOS) {
  switch (fileOS) {
    case 0x10000: return u"Designed for DOS";
    case 0x20000: return u"Designed for 16-bit OS/2";
    case 0x30000: return u"Designed for 32-bit OS/2";
    case 0x40000: return u"Designed for Windows NT";
    case 0x1: return u"Designed for 16-bit Windows";
    case 0x2: return u"Designed for 16-bit PM";
    case 0x3: return u"Designed for 32-bit OS/2";
    case 0x4: return u"Designed for 32-bit Windows";
    case 0x10001: return u"Designed for 16-bit Windows, running on MS-DOS";
    case 0x10004: return u"Designed for Win32 API, running on MS-DOS";
    case 0x20002: return u"Designed for 16-bit PM, running on 16-bit OS/2";
    case 0x30003: return u"Designed for 32-bit PM, running on 32-bit OS/2";
    case 0x40004: return u"Designed for Win32 API, running on Windows/NT";
    default: return u"Unknown";
  }
}

// Orders by file version only: the high words first, then the low words, compared unsigned; the
// answer is 1, -1 or 0.
std::int32_t FRCompareFilesVersion(const TFileVersionInfo& first, const TFileVersionInfo& second) {
  const TVSFixedFileInfo& a = first.fviFixedInfo;
  const TVSFixedFileInfo& b = second.fviFixedInfo;
  if (a.dwFileVersionMS != b.dwFileVersionMS) return a.dwFileVersionMS > b.dwFileVersionMS ? 1 : -1;
  if (a.dwFileVersionLS != b.dwFileVersionLS) return a.dwFileVersionLS > b.dwFileVersionLS ? 1 : -1;
  return 0;
}

// Appends to lines without clearing them: Language, Operating system, then one key=value line per
// key in VerInfoKeys order.
void FRFileVersionText(const TFileVersionInfo& record, TStringList& lines) {
  lines.Add(u"Language=" + record.fviLang);
  lines.Add(u"Operating system=" + record.fviOS);
  for (std::size_t t = 0; t < VerInfoTypeCount; ++t) lines.Add(std::u16string(VerInfoKeys[t]) + u"=" + record.fviDesc[t]);
}

std::u16string FRFileVersionToText(std::uint32_t major, std::uint32_t minor, std::uint32_t release, std::uint32_t build,
                                   bool zeroPadded) {
  return Part(major, zeroPadded) + u"." + Part(minor, zeroPadded) + u"." + Part(release, zeroPadded) + u"." +
         Part(build, zeroPadded);
}

// Splits each word into its high and low 16 bits: 0x00020005 and 0x00010003 give major 2, minor 5,
// release 1 and build 3.
std::u16string FRFileVersionToText(std::uint32_t versionMS, std::uint32_t versionLS, bool zeroPadded) {
  return FRFileVersionToText(versionMS >> 16, versionMS & 0xFFFF, versionLS >> 16, versionLS & 0xFFFF, zeroPadded);
}

}  // namespace vorta::FileRoutines
