// TStringList on arbitrary file contents. Properties: loading never fails; a loaded list saved in any
// encoding that holds its text loads back equal (entries and encoding); the text of a list splits back
// into the same entries; name=value access agrees with the entries: the value found for a name is the
// value of the first entry of that name, and setting a value is then found again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "vorta/StringList.h"
#include "vorta/Text.h"

namespace {

using vorta::fuzz::Check;

bool SameEntries(const vorta::TStringList& a, const vorta::TStringList& b) {
  if (a.Count() != b.Count()) return false;
  for (int i = 0; i < a.Count(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

bool HoldsLoneSurrogate(const vorta::TStringList& list) {
  for (int i = 0; i < list.Count(); ++i) {
    const std::u16string& t = list[i];
    for (std::size_t k = 0; k < t.size(); ++k) {
      if (t[k] >= 0xDC00 && t[k] <= 0xDFFF) return true;
      if (t[k] >= 0xD800 && t[k] <= 0xDBFF) {
        if (k + 1 == t.size() || t[k + 1] < 0xDC00 || t[k + 1] > 0xDFFF) return true;
        ++k;
      }
    }
  }
  return false;
}

bool HoldsLineBreak(const vorta::TStringList& list) {
  for (int i = 0; i < list.Count(); ++i) {
    if (list[i].find_first_of(u"\r\n") != std::u16string::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vorta::TStringList list;
  list.LoadFromBytes(bytes);
  Check(!HoldsLineBreak(list));

  // Saved in any Unicode encoding the list loads back equal, and in that encoding; saved as ANSI, a
  // list that was read as ANSI does too (every byte of the code page survives). UTF-8 cannot hold a
  // lone surrogate, which text read as UTF-16 may hold.
  const vorta::TTextEncoding encodings[] = {vorta::TTextEncoding::Utf8, vorta::TTextEncoding::Utf16LE,
                                            vorta::TTextEncoding::Utf16BE, vorta::TTextEncoding::Ansi};
  for (const vorta::TTextEncoding encoding : encodings) {
    if (encoding == vorta::TTextEncoding::Ansi && list.Encoding() != vorta::TTextEncoding::Ansi) continue;
    if (encoding == vorta::TTextEncoding::Utf8 && HoldsLoneSurrogate(list)) continue;
    vorta::TStringList again;
    again.LoadFromBytes(list.SaveToBytes(encoding));
    Check(again.Encoding() == encoding);
    Check(SameEntries(list, again));
  }

  vorta::TStringList fromText;
  fromText.SetText(list.Text());
  Check(SameEntries(list, fromText));

  // Name=value: the first entry of each name gives its value.
  for (int i = 0; i < list.Count() && i < 64; ++i) {
    const std::u16string name = list.Names(i);
    if (name.empty()) continue;
    const int first = list.IndexOfName(name);
    Check(first >= 0 && first <= i);
    Check(list.Values(name) == list.ValueFromIndex(first));
  }
  // Setting the first entry's name changes that entry; an empty value then removes it.
  if (list.Count() > 0 && !list.Names(0).empty()) {
    const std::u16string name = list.Names(0);
    vorta::TStringList changed = list;
    changed.SetValue(name, u"hodnota");
    Check(changed.Count() == list.Count());
    Check(changed.Values(name) == u"hodnota");
    changed.SetValue(name, u"");
    Check(changed.Count() == list.Count() - 1);
  }
  return 0;
}
