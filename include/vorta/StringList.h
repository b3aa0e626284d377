/// \file
/// TStringList: an ordered list of texts, each with one machine-word object slot (the file listings
/// keep an entry's attribute word there). It doubles as a name=value store: the name is the text before
/// the first "=", names compare without regard to case and the first match wins.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vorta/Export.h"

namespace vorta {

/// How a list's text is stored in a file. Loading picks it from the byte-order mark.
enum class TTextEncoding : std::uint8_t {
  Ansi,     ///< the ANSI code page, no byte-order mark
  Utf8,     ///< UTF-8
  Utf16LE,  ///< UTF-16, little endian
  Utf16BE   ///< UTF-16, big endian
};

/// An ordered list of texts with an object slot each, and a name=value store.
class VORTA_API TStringList {
 public:
  /// An entry's object slot: one machine word.
  using ObjectSlot = std::uintptr_t;

  /// The number of entries.
  int Count() const { return static_cast<int>(items_.size()); }
  /// Whether the list has no entry.
  bool Empty() const { return items_.empty(); }

  /// An entry's text and object slot, read and set.
  /// Index checks: an index outside 0..Count()-1 raises the list-index error (vorta::Exception).
  ///@{
  const std::u16string& Strings(int index) const;
  const std::u16string& operator[](int index) const { return Strings(index); }
  void SetStrings(int index, std::u16string text);
  ObjectSlot Objects(int index) const;
  void SetObjects(int index, ObjectSlot object);
  ///@}

  /// Appends an entry; answers its index.
  int Add(std::u16string text, ObjectSlot object = 0);
  /// Inserts an entry before index (Count() appends); another index raises the list-index error.
  void Insert(int index, std::u16string text, ObjectSlot object = 0);
  /// Removes the entry; an index outside 0..Count()-1 raises the list-index error.
  void Delete(int index);
  /// Removes every entry.
  void Clear() { items_.clear(); }
  /// The index of the first entry equal to text without regard to case, or -1.
  int IndexOf(std::u16string_view text) const;
  /// Sorts by text without regard to case, keeping equal texts in their order; objects travel along.
  void Sort();

  /// Name=value access: the index of the first entry of that name, or -1.
  int IndexOfName(std::u16string_view name) const;
  std::u16string Names(int index) const;           ///< text before the first "=", empty when none
  std::u16string ValueFromIndex(int index) const;  ///< text after the first "=", empty when none
  /// The value of the first entry of that name; empty when there is none.
  std::u16string Values(std::u16string_view name) const;
  /// Sets the first entry of that name to name=value, appending one when there is none;
  /// an empty value removes that entry instead.
  void SetValue(std::u16string_view name, std::u16string_view value);

  /// All entries, each followed by CR LF; setting splits on CR LF, LF or CR (a last line break adds no entry).
  ///@{
  std::u16string Text() const;
  void SetText(std::u16string_view text);
  ///@}

  /// Loading replaces the entries. A UTF-8 or UTF-16 (LE or BE) byte-order mark selects that
  /// encoding, otherwise the ANSI code page applies. A file that cannot be read raises EFOpenError.
  ///@{
  void LoadFromFile(const std::u16string& fileName);
  void LoadFromBytes(std::string_view bytes);
  ///@}
  /// Saving writes the encoding the list was loaded with (ANSI for a list never loaded), with its
  /// byte-order mark for the Unicode encodings; lines end in CR LF. Failure raises EFCreateError.
  /// Given an encoding, saving writes that one.
  ///@{
  void SaveToFile(const std::u16string& fileName) const;
  void SaveToFile(const std::u16string& fileName, TTextEncoding encoding) const;
  std::string SaveToBytes(TTextEncoding encoding) const;
  ///@}

  /// The encoding the list was loaded with; ANSI for a list never loaded.
  TTextEncoding Encoding() const { return encoding_; }

 private:
  struct Item {
    std::u16string text;
    ObjectSlot object = 0;
  };
  void CheckIndex(int index) const;
  std::vector<Item> items_;
  TTextEncoding encoding_ = TTextEncoding::Ansi;
};

}  // namespace vorta
