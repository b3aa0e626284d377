/// \file
/// The runtime's directory search: FindFirst, FindNext and FindClose over a TSearchRec, with the
/// attribute-mask rule: entries that are hidden, system, volume labels or directories are found only
/// when the mask has that bit; every other entry is found whatever the mask. "." and ".." never are.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vorta/Export.h"

namespace vorta {

/// File attribute bits (the Windows values).
///@{
inline constexpr std::uint32_t faReadOnly = 0x01;
inline constexpr std::uint32_t faHidden = 0x02;
inline constexpr std::uint32_t faSysFile = 0x04;
inline constexpr std::uint32_t faVolumeID = 0x08;
inline constexpr std::uint32_t faDirectory = 0x10;
inline constexpr std::uint32_t faArchive = 0x20;
inline constexpr std::uint32_t faNormal = 0x80;
inline constexpr std::uint32_t faSymLink = 0x400;  ///< a symbolic link or junction (reparse point)
inline constexpr std::uint32_t faAnyFile = 0x1FF;  ///< a mask that admits every entry
///@}

/// The platform's own data of a found entry.
struct TFindData {
  std::uint64_t LastWriteUtc = 0;  ///< 100 ns steps since 1601-01-01 UTC (a FILETIME)
  /// The same in local time as a date-time (TDateTime), to the millisecond and for any year: Time
  /// holds 1980 to 2107 only (0 outside). Beyond the years 1 to 9999 the nearest of the two limits.
  double LastWriteLocal = 0;
};

/// One entry a search found, and the open search itself.
struct TSearchRec {
  std::int32_t Time = 0;  ///< last write, local time, packed: date in the high word, time in the low word
  std::int64_t Size = 0;  ///< the size in bytes
  std::int32_t Attr = 0;  ///< the attribute word (fa... bits)
  std::u16string Name;    ///< without directory
  /// The maskable attributes (hidden, system, volume label, directory) that the search's mask lacks:
  /// entries with any of them are passed over.
  std::uint32_t ExcludeAttr = 0;
  TFindData FindData;  ///< the platform's own data of the entry
  std::shared_ptr<void> Handle;  ///< the open search; FindClose releases it (so does the record's end)
};

/// The first entry that matches the path (whose name may hold wildcards), then the next one of the
/// same search.
/// 0 when an entry was found, otherwise the OS error (the record is then closed already).
///@{
VORTA_API int FindFirst(const std::u16string& path, std::uint32_t attr, TSearchRec& f);
VORTA_API int FindNext(TSearchRec& f);
///@}
/// Ends the search (nothing happens for a record without one).
VORTA_API void FindClose(TSearchRec& f);

/// Packs a local date and time as the file system's two-word format (seconds in steps of two) and
/// back; an impossible packed value raises EConvertError.
///@{
VORTA_API std::int32_t PackFileDateTime(int year, int month, int day, int hour, int minute, int second);
VORTA_API double FileDateToDateTime(std::int32_t packed);
///@}

}  // namespace vorta
