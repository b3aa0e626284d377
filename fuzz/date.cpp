// The date reader with text and pattern both from the fuzzer. Properties: a text that is no date by
// the pattern gives the default value, never an exception; whatever is read is a whole date within
// the years 1 to 9999; and a date written by a pattern reads back as that date.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "vorta/DateTime.h"
#include "vorta/Exceptions.h"
#include "vorta/FmtDateStr.h"
#include "vorta/Text.h"

namespace {

using vorta::fuzz::Check;

constexpr vorta::TDateTime kDefault = -1e9;

// Patterns the applications pass, with fields of fixed and free width, in the three orders.
const char16_t* const kPatterns[] = {u"dd.mm.yyyy", u"d.m.yyyy", u"yyyy-mm-dd", u"mm/dd/yyyy",
                                     u"ddmmyyyy",   u"yyyy.m.d", u"dd. mm. yyyy"};

std::u16string Number(int value, int width) {
  std::u16string digits = vorta::IntToStr(value);
  while (static_cast<int>(digits.size()) < width) digits.insert(0, 1, u'0');
  return digits;
}

// Writes the date as the pattern lays it out: each run of d, m or y is that field, padded to the
// run's length; every other character is copied.
std::u16string Write(std::u16string_view pattern, int year, int month, int day) {
  std::u16string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const char16_t c = pattern[i];
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    const int width = static_cast<int>(run);
    if (c == u'd') out += Number(day, width);
    else if (c == u'm') out += Number(month, width);
    else if (c == u'y') out += Number(year, width);
    else out.append(run, c);
    i += run;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte parts text from pattern; both are read as UTF-8.
  const std::size_t split = std::min<std::size_t>(data[0], size - 1);
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::u16string text = vorta::FromUtf8(rest.substr(0, split));
  const std::u16string pattern = vorta::FromUtf8(rest.substr(split));

  const vorta::TDateTime read = vorta::FmtDateStr::FormatStrToDateDef(text, kDefault, pattern);
  if (read != kDefault) {
    Check(read >= vorta::MinDateTime && read <= vorta::MaxDateTime);
    Check(std::floor(read) == read);
  }
  try {
    const vorta::TDateTime strict = vorta::FmtDateStr::FormatStrToDate(text, pattern);
    Check(std::floor(strict) == strict);
    if (read != kDefault) Check(strict == read);
  } catch (const vorta::EConvertError&) {
    Check(read == kDefault);
  }

  // A date from the input's first bytes, written by one of the patterns, reads back as that date.
  if (size >= 5) {
    const int year = 1000 + (data[1] | (data[2] << 8)) % 9000;
    const int month = 1 + data[3] % 12;
    const int day = 1 + data[4] % vorta::DaysInAMonth(year, month);
    const std::u16string_view chosen = kPatterns[data[0] % std::size(kPatterns)];
    const vorta::TDateTime expected = vorta::EncodeDate(year, month, day);
    Check(vorta::FmtDateStr::FormatStrToDateDef(Write(chosen, year, month, day), kDefault, std::u16string(chosen)) ==
          expected);
  }
  return 0;
}
