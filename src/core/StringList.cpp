// TStringList: entries with object slots, name=value access, and loading and saving text files.
#include "vorta/StringList.h"

#include <algorithm>

#include "platform/Files.h"
#include "vorta/Exceptions.h"
#include "vorta/Text.h"

namespace vorta {
namespace {

constexpr std::string_view kBomUtf8 = "\xEF\xBB\xBF";
constexpr std::string_view kBomUtf16LE = "\xFF\xFE";
constexpr std::string_view kBomUtf16BE = "\xFE\xFF";

// A text with no '=' and a text that starts with '=' both give an empty name.
std::u16string_view NamePart(std::u16string_view text) {
  auto eq = text.find(u'=');
  return eq == std::u16string_view::npos ? std::u16string_view{} : text.substr(0, eq);
}

}  // namespace

// Valid indexes are 0 to Count() - 1; anything else throws, with the index in the message.
void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) {
    throw Exception(u"Index seznamu mimo rozsah (" + IntToStr(index) + u")");
  }
}

// The returned reference points into items_, and it is invalidated by Add, Insert, Delete, Sort
// and SetText.
const std::u16string& TStringList::Strings(int index) const {
  CheckIndex(index);
  return items_[index].text;
}

void TStringList::SetStrings(int index, std::u16string text) {
  CheckIndex(index);
  items_[index].text = std::move(text);
}

TStringList::ObjectSlot TStringList::Objects(int index) const {
  CheckIndex(index);
  return items_[index].object;
}

void TStringList::SetObjects(int index, ObjectSlot object) {
  CheckIndex(index);
  items_[index].object = object;
}

// Duplicates are allowed and no order is kept; the return value is the new entry's index.
int TStringList::Add(std::u16string text, ObjectSlot object) {
  items_.push_back({std::move(text), object});
  return Count() - 1;
}

void TStringList::Insert(int index, std::u16string text, ObjectSlot object) {
  // Index Count() appends. For other out-of-range indexes CheckIndex is called only to throw its
  // error.
  if (index < 0 || index > Count()) CheckIndex(index);
  items_.insert(items_.begin() + index, Item{std::move(text), object});
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
}

// The match ignores case through SameText and returns the first match, or -1.
int TStringList::IndexOf(std::u16string_view text) const {
  for (int i = 0; i < Count(); ++i) {
    if (SameText(items_[i].text, text)) return i;
  }
  return -1;
}

void TStringList::Sort() {
  std::vector<std::pair<std::u16string, std::size_t>> keys;
  keys.reserve(items_.size());
  // Each key is upper-cased once, through the platform mapping, and carries the entry's original
  // position.
  for (std::size_t i = 0; i < items_.size(); ++i) keys.emplace_back(UpperCase(items_[i].text), i);
  // Keys are compared by UTF-16 code unit. The stable sort keeps entries with equal keys in their
  // earlier order.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  // Whole Items are moved, so each object slot stays with its text. items_ is replaced right
  // after, so leaving its elements moved-from is harmless.
  for (auto& k : keys) sorted.push_back(std::move(items_[k.second]));
  items_ = std::move(sorted);
}

int TStringList::IndexOfName(std::u16string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    auto eq = items_[i].text.find(u'=');
    // Only the part before the first '=' is compared, ignoring case. Lines without '=' never
    // match, and neither does a name that itself contains '='.
    if (eq != std::u16string::npos && SameText(std::u16string_view(items_[i].text).substr(0, eq), name)) {
      return i;
    }
  }
  return -1;
}

std::u16string TStringList::Names(int index) const { return std::u16string(NamePart(Strings(index))); }

std::u16string TStringList::ValueFromIndex(int index) const {
  const std::u16string& text = Strings(index);
  auto eq = text.find(u'=');
  // The value is everything after the first '=', so "a=b=c" gives "b=c". A line without '=' gives
  // an empty value.
  return eq == std::u16string::npos ? std::u16string() : text.substr(eq + 1);
}

std::u16string TStringList::Values(std::u16string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::u16string() : ValueFromIndex(i);
}

void TStringList::SetValue(std::u16string_view name, std::u16string_view value) {
  int i = IndexOfName(name);
  // An empty value removes the entry, if one exists, instead of storing "name=".
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::u16string line = std::u16string(name) + u"=" + std::u16string(value);
  if (i < 0) {
    Add(std::move(line));
  } else {
    // An existing entry is rewritten in place, so it keeps its position and its object slot; its
    // name takes the spelling passed in.
    items_[i].text = std::move(line);
  }
}

std::u16string TStringList::Text() const {
  std::u16string out;
  // Every line, the last included, ends with CR LF. SetText adds no empty line for a final break,
  // so lines without CR or LF round-trip.
  for (const Item& item : items_) {
    out += item.text;
    out += u"\r\n";
  }
  return out;
}

// CR, LF and CR LF each end a line, and LF CR counts as two breaks. A final line without a break
// is kept, and empty text gives an empty list. Every object slot is reset to 0, so "a\r\n\nb"
// gives "a", "" and "b".
void TStringList::SetText(std::u16string_view text) {
  items_.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    items_.push_back({std::u16string(text.substr(start, end - start)), 0});
    if (end < text.size() && text[end] == u'\r') {
      ++end;
      if (end < text.size() && text[end] == u'\n') ++end;  // CR LF is one line break
    } else if (end < text.size()) {
      ++end;  // LF
    }
    start = end;
  }
}

void TStringList::LoadFromBytes(std::string_view bytes) {
  // A byte order mark picks the decoding and is stripped. The choice is stored in encoding_ for
  // the one-argument SaveToFile.
  if (bytes.substr(0, kBomUtf8.size()) == kBomUtf8) {
    encoding_ = TTextEncoding::Utf8;
    SetText(FromUtf8(bytes.substr(kBomUtf8.size())));
  } else if (bytes.substr(0, 2) == kBomUtf16LE) {
    encoding_ = TTextEncoding::Utf16LE;
    SetText(FromUtf16Bytes(bytes.substr(2), false));
  } else if (bytes.substr(0, 2) == kBomUtf16BE) {
    encoding_ = TTextEncoding::Utf16BE;
    SetText(FromUtf16Bytes(bytes.substr(2), true));
  } else {
    // Without a mark the bytes are read in the ANSI code page, which includes UTF-8 saved without
    // a BOM.
    encoding_ = TTextEncoding::Ansi;
    SetText(FromAnsi(bytes));
  }
}

void TStringList::LoadFromFile(const std::u16string& fileName) {
  LoadFromBytes(platform::Use<platform::FileSystem>().ReadWholeFile(fileName));
}

std::string TStringList::SaveToBytes(TTextEncoding encoding) const {
  const std::u16string text = Text();
  switch (encoding) {
    case TTextEncoding::Utf8:
      // The Unicode encodings always get their byte order mark written; ANSI gets none, and the
      // code page conversion is the platform's.
      return std::string(kBomUtf8) + ToUtf8(text);
    case TTextEncoding::Utf16LE:
      return std::string(kBomUtf16LE) + ToUtf16Bytes(text, false);
    case TTextEncoding::Utf16BE:
      return std::string(kBomUtf16BE) + ToUtf16Bytes(text, true);
    case TTextEncoding::Ansi:
      break;
  }
  return ToAnsi(text);
}

// The encoding used is the one recorded by the last LoadFromBytes or LoadFromFile.
void TStringList::SaveToFile(const std::u16string& fileName) const { SaveToFile(fileName, encoding_); }

void TStringList::SaveToFile(const std::u16string& fileName, TTextEncoding encoding) const {
  platform::Use<platform::FileSystem>().WriteWholeFile(fileName, SaveToBytes(encoding));
}

}  // namespace vorta
