/// \file
/// FmtDateStr: reads a date from text by a short date pattern that the caller names ("dd.mm.yyyy",
/// "yyyy-mm-dd"), instead of the pattern of the user's regional settings. Day, month and year are
/// read in the order of the letters d, m and y of the pattern, parted by the pattern's separator:
/// its first character other than a space and those letters. Every call starts from fresh settings
/// of the user's default locale and changes nothing process-wide.
///
/// How text is read: blanks around the text and around each separator are ignored; leading zeros do
/// not count; a year of one or two digits is taken within 50 years of the current one (in 2025, 74
/// is 2074 and 76 is 1976), a longer one as written; two numbers alone are day and month of the
/// current year ("5.3."); digits alone without separators are cut by the pattern's field widths when
/// those are fixed ("05032024" by "ddmmyyyy"). Dates run from the year 1 to 9999.
#pragma once

#include <string>

#include "vorta/DateTime.h"
#include "vorta/Export.h"

/// Reading a date from text by a pattern of the caller's.
namespace vorta::FmtDateStr {

/// The date in text, read by the pattern (empty: the pattern of the user's locale). When that
/// fails, the text is read again by "dd.mm.yyyy"; when that fails too, raises EConvertError.
VORTA_API TDateTime FormatStrToDate(const std::u16string& text, const std::u16string& pattern);
/// The date in text, read by the pattern alone (empty: the user's locale), or defaultValue when the
/// text is no date by it. Never raises for a text that is no date.
VORTA_API TDateTime FormatStrToDateDef(const std::u16string& text, TDateTime defaultValue,
                                       const std::u16string& pattern);

/// Unit start and stop (the unit keeps no state: both bodies are empty).
///@{
VORTA_API void initialization();
VORTA_API void Finalization();
///@}

}  // namespace vorta::FmtDateStr
