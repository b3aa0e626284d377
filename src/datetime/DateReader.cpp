// Reading a date typed by a user: numbers and separators are scanned by hand, with every index
// checked against the text's end, so that text of any length or content gives a date or a refusal.
#include "datetime/DateReader.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/Locale.h"
#include "platform/System.h"
#include "vorta/Exceptions.h"

namespace vorta::datetime {
namespace {

bool IsBlank(char16_t c) { return c <= u' '; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

char16_t FieldOf(char16_t c) {
  switch (c) {
    case u'd':
    case u'D':
      return u'd';
    case u'm':
    case u'M':
      return u'm';
    case u'y':
    case u'Y':
      return u'y';
    default:
      return 0;
  }
}

// What the reader takes from a pattern: the order of the fields, and the width of each field when
// the pattern writes every field as one run of a fixed width (for texts typed without separators).
struct PatternFields {
  std::array<char16_t, 3> order{};  // u'd', u'm', u'y' in the pattern's order
  int found = 0;
  std::array<int, 3> widths{};  // by position in order; all 0 when the widths are not fixed
};

PatternFields ReadPattern(std::u16string_view pattern) {
  PatternFields fields;
  std::array<int, 3> runs{};  // how many separate runs of letters each field has
  char16_t quote = 0, previous = 0;
  for (char16_t c : pattern) {
    const char16_t field = quote ? 0 : FieldOf(c);
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (field) {
      const auto known = fields.order.begin() + fields.found;
      const auto at = std::find(fields.order.begin(), known, field);
      if (at == known) {
        *at = field;
        ++fields.found;
      }
      const auto index = static_cast<std::size_t>(at - fields.order.begin());
      if (field != previous) ++runs[index];
      ++fields.widths[index];
    }
    previous = field;
  }
  bool fixed = fields.found == 3;
  for (std::size_t i = 0; i < 3 && fixed; ++i) {
    const int width = fields.widths[i];
    fixed = runs[i] == 1 && (width == 2 || (fields.order[i] == u'y' && width == 4));
  }
  if (!fixed) fields.widths = {};
  return fields;
}

// A run of digits. The value stops growing at a million: no day, month or year is that large, and
// the text may hold any number of digits.
struct Number {
  std::uint32_t value = 0;
  std::size_t digits = 0;
};

class Scanner {
 public:
  Scanner(std::u16string_view text, char16_t separator) : text_(text), separator_(separator) {}

  bool AtEnd() const { return pos_ == text_.size(); }

  bool ScanNumber(Number& number) {
    Number n;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) {
      n.value = std::min<std::uint32_t>(n.value * 10 + (text_[pos_] - u'0'), 1'000'000);
      ++n.digits, ++pos_;
    }
    if (n.digits == 0) return false;
    number = n;
    return true;
  }

  // One separator with any blanks around it; when the separator is a blank, a run of blanks.
  bool ScanSeparator() {
    const std::size_t start = pos_;
    SkipBlanks();
    if (IsBlank(separator_)) return pos_ > start;
    if (pos_ < text_.size() && text_[pos_] == separator_) {
      ++pos_;
      SkipBlanks();
      return true;
    }
    pos_ = start;
    return false;
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  }

  std::u16string_view text_;
  char16_t separator_;
  std::size_t pos_ = 0;
};

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Splits a text of digits alone by the pattern's fixed field widths.
bool SplitByWidths(std::u16string_view text, const PatternFields& fields, std::array<Number, 3>& numbers) {
  std::size_t total = 0;
  for (int w : fields.widths) total += static_cast<std::size_t>(w);
  if (total == 0 || text.size() != total) return false;
  std::size_t pos = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    Scanner scanner(text.substr(pos, static_cast<std::size_t>(fields.widths[i])), u'\0');
    if (!scanner.ScanNumber(numbers[i]) || !scanner.AtEnd()) return false;
    pos += static_cast<std::size_t>(fields.widths[i]);
  }
  return true;
}

int CurrentYear() { return platform::Use<platform::Clock>().Now().year; }

int FullYear(const Number& year, int window) {
  const int typed = static_cast<int>(year.value);
  if (year.digits > 2) return typed;
  const int base = CurrentYear() - window;
  int full = typed + base / 100 * 100;
  if (window > 0 && full < base) full += 100;
  return full;
}

}  // namespace

TFormatSettings UserDefaultFormatSettings() {
  const platform::DateFormat format = platform::Use<platform::Locale>().UserDateFormat();
  TFormatSettings settings;
  settings.ShortDateFormat = format.shortDatePattern;
  settings.DateSeparator = format.dateSeparator;
  return settings;
}

bool TryStrToDate(std::u16string_view text, TDateTime& date, const TFormatSettings& settings) {
  const PatternFields fields = ReadPattern(settings.ShortDateFormat);
  if (fields.found != 3) return false;
  text = TrimBlanks(text);

  std::array<Number, 3> numbers{};  // by position in the pattern's order
  int count = 0;
  if (!text.empty() && std::all_of(text.begin(), text.end(), IsDigit)) {
    if (!SplitByWidths(text, fields, numbers)) return false;
    count = 3;
  } else {
    Scanner scanner(text, settings.DateSeparator);
    if (!scanner.ScanNumber(numbers[0]) || !scanner.ScanSeparator() || !scanner.ScanNumber(numbers[1])) return false;
    count = 2;
    if (scanner.ScanSeparator() && scanner.ScanNumber(numbers[2])) {
      count = 3;
      scanner.ScanSeparator();
    }
    if (!scanner.AtEnd()) return false;
  }

  // Two numbers are the day and month in the pattern's order, the year left out.
  Number day, month, year;
  bool hasYear = false;
  for (std::size_t i = 0, n = 0; i < 3; ++i) {
    if (count == 2 && fields.order[i] == u'y') continue;
    const Number& number = numbers[n++];
    switch (fields.order[i]) {
      case u'd':
        day = number;
        break;
      case u'm':
        month = number;
        break;
      default:
        year = number, hasYear = true;
        break;
    }
  }
  const int fullYear = hasYear ? FullYear(year, settings.TwoDigitYearCenturyWindow) : CurrentYear();
  return TryEncodeDate(fullYear, static_cast<int>(month.value), static_cast<int>(day.value), date);
}

TDateTime StrToDate(std::u16string_view text, const TFormatSettings& settings) {
  TDateTime date;
  if (!TryStrToDate(text, date, settings)) {
    throw EConvertError(u"'" + std::u16string(text) + u"' není platné datum");
  }
  return date;
}

TDateTime StrToDateDef(std::u16string_view text, TDateTime defaultValue, const TFormatSettings& settings) {
  TDateTime date;
  return TryStrToDate(text, date, settings) ? date : defaultValue;
}

}  // namespace vorta::datetime
