/// \file
/// Short strings: length-prefixed single-byte texts (the ANSI code page) of a fixed capacity of at most
/// 255 characters, laid out as one length byte followed by the characters. The few routines that take
/// them (the folder-sharing routines) cannot overrun one: every way of putting text into a short string
/// cuts the text to the capacity, and a routine that fills a caller's string gets it as a
/// TShortStringRef, which carries the string's storage together with its capacity.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "vorta/Export.h"  // stops a host older than C++20 with a clear message

namespace vorta {

/// A short string of at most Capacity characters (1 to 255).
template <std::size_t Capacity>
class TShortString {
  static_assert(Capacity >= 1 && Capacity <= 255, "a short string holds 1 to 255 characters");

 public:
  /// The capacity.
  static constexpr std::size_t MaxLength = Capacity;

  /// The empty string.
  TShortString() = default;
  /// The text (a null pointer is the empty text). A longer text is cut to its first Capacity bytes.
  ///@{
  TShortString(std::string_view text) { Assign(text); }  // NOLINT: converts like the texts it stands for
  TShortString(const char* text) : TShortString(std::string_view(text ? text : "")) {}
  TShortString(const std::string& text) : TShortString(std::string_view(text)) {}
  ///@}

  /// Replaces the text, cut to the capacity.
  void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), Capacity));
    if (length_) std::memcpy(chars_, text.data(), length_);
  }
  /// Empties the string.
  void Clear() { length_ = 0; }

  /// The number of characters.
  std::size_t Length() const { return length_; }
  /// Whether the string is empty.
  bool Empty() const { return length_ == 0; }
  /// The characters.
  std::string_view View() const { return {chars_, length_}; }
  /// The characters as a std::string.
  std::string Str() const { return std::string(View()); }

  /// Equal characters, with another short string of the same capacity or with a text.
  ///@{
  friend bool operator==(const TShortString& a, const TShortString& b) { return a.View() == b.View(); }
  friend bool operator==(const TShortString& a, std::string_view b) { return a.View() == b; }
  ///@}

 private:
  friend class TShortStringRef;
  std::uint8_t length_ = 0;
  char chars_[Capacity] = {};
};

/// A caller's short string handed to a routine that fills it: its length byte, its characters and its
/// capacity, taken from the string's type. A smaller capacity may be declared; a larger one cannot.
class TShortStringRef {
 public:
  /// The string with its own capacity.
  template <std::size_t N>
  TShortStringRef(TShortString<N>& target)  // NOLINT: any short string binds, with its own capacity
      : length_(&target.length_), chars_(target.chars_), capacity_(N) {}
  /// The string with a declared capacity; one larger than the string's own counts as the string's.
  template <std::size_t N>
  TShortStringRef(TShortString<N>& target, std::size_t declaredCapacity)
      : length_(&target.length_), chars_(target.chars_), capacity_(std::min(declaredCapacity, N)) {}

  /// The capacity.
  std::size_t Capacity() const { return capacity_; }
  /// Replaces the string's text. Cut to the capacity.
  void Assign(std::string_view text) const {
    *length_ = static_cast<std::uint8_t>(std::min(text.size(), capacity_));
    if (*length_) std::memcpy(chars_, text.data(), *length_);
  }
  /// Empties the string.
  void Clear() const { *length_ = 0; }
  /// The string's characters.
  std::string_view View() const { return {chars_, *length_}; }

 private:
  std::uint8_t* length_;
  char* chars_;
  std::size_t capacity_;
};

}  // namespace vorta
