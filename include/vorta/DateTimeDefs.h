/// \file
/// DateTimeDefs: the calendar stepping of the applications' day, week and hour views. Days step by
/// the calendar (the result is midnight), weeks run Monday to Sunday, hours step by 1/24 of a day.
/// Every routine is a pure function; a step past the years 1 to 9999 of the date-time encoding
/// raises EConvertError, as does a date or time that cannot be built.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "vorta/DateTime.h"
#include "vorta/Export.h"

/// Calendar stepping of the day, week and hour views.
namespace vorta::DateTimeDefs {

using TWeekDays = std::uint8_t;     ///< 0 = Monday ... 6 = Sunday
using TWorkDays = std::uint8_t;     ///< 0 = Monday ... 4 = Friday
using TYearMonths = std::uint8_t;   ///< 0 = January ... 11 = December
using TDayHours = std::uint8_t;     ///< 0..23
using TDiarDayHour = std::uint8_t;  ///< 0..23, an hour of a diary day

using TWeekDates = std::array<TDateTime, 7>;     ///< one week, Monday first
using TDays = std::array<std::u16string, 7>;     ///< one text per weekday, Monday first
using TMonths = std::array<std::u16string, 12>;  ///< one text per month, January first

inline constexpr TDateTime MIN_DATE = 0.0;       ///< 30 December 1899
inline constexpr TDateTime MAX_DATE = 365000.0;  ///< 1 May 2899

/// The next calendar day at midnight; with a count, count such steps (count 0 returns the argument
/// untouched, time of day included). Raises past 31 December 9999.
///@{
VORTA_API TDateTime DayIncrease(TDateTime value);
VORTA_API TDateTime DayIncrease(TDateTime value, std::uint16_t count);
///@}
/// The previous calendar day at midnight; with a count, count such steps. Raises before 1 January 1.
///@{
VORTA_API TDateTime DayDecrease(TDateTime value);
VORTA_API TDateTime DayDecrease(TDateTime value, std::uint16_t count);
///@}

/// 28 to 31: the days of the month the value falls in.
VORTA_API int DaysInMonth(TDateTime value);
/// The weekday the value falls on, 0 = Monday to 6 = Sunday.
VORTA_API TWeekDays DayInWeek(TDateTime value);

/// The Monday-to-Sunday week that holds the value: the value itself keeps its place and its time
/// of day, the other six days are midnights.
VORTA_API TWeekDates FindWeekDates(TDateTime value);
/// The seven days after the last entry, and the seven days before the first (midnights). The input
/// need not start on a Monday, and the result may be assigned over it.
///@{
VORTA_API TWeekDates WeekIncrease(const TWeekDates& week);
VORTA_API TWeekDates WeekDecrease(const TWeekDates& week);
///@}

/// One hour (1/24 of a day) later or earlier: crossing midnight moves the date. From 30 December 1899
/// on this is plain floating-point addition; before it, where the time of day counts away from zero
/// (-1.25 is 29 December 1899 06:00), the time is stepped as a time (07:00 is -1.29166...).
///@{
VORTA_API TDateTime HourIncrease(TDateTime value);
VORTA_API TDateTime HourDecrease(TDateTime value);
///@}

/// Whole minutes since midnight, 0..1439 (seconds dropped), and back: MinToTime gives a time with
/// date part 0 and raises for a value outside 0..1439.
///@{
VORTA_API int TimeToMin(TDateTime value);
VORTA_API TDateTime MinToTime(std::int32_t minutes);
///@}

/// 1 December 2199 and 1 January 1899, the limits the applications put on their date fields.
///@{
VORTA_API TDateTime GetMaxDateTime();
VORTA_API TDateTime GetMinDate();
///@}

/// The minute, plus one when the seconds are not zero (0..60; milliseconds do not count), and the
/// hour, plus one when the minutes are not zero (0..24; seconds do not count).
///@{
VORTA_API int GetMinutes(TDateTime value);
VORTA_API int GetHours(TDateTime value);
///@}

/// Unit start and stop (the unit keeps no state: both bodies are empty).
///@{
VORTA_API void initialization();
VORTA_API void Finalization();
///@}

}  // namespace vorta::DateTimeDefs
