/// \file
/// A set of enumeration values stored as a bit mask, bit n for ordinal n (one byte for up to 8 values).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "vorta/Export.h"  // stops a host older than C++20 with a clear message

namespace vorta {

/// A set of values of Enum, bit n of Bits for the value of ordinal n.
template <class Enum, class Bits = std::uint8_t>
class EnumSet {
 public:
  /// The empty set.
  constexpr EnumSet() = default;
  /// The set of the values listed.
  constexpr EnumSet(std::initializer_list<Enum> values) {
    for (Enum v : values) Include(v);
  }
  /// The set whose mask is bits.
  static constexpr EnumSet FromBits(Bits bits) {
    EnumSet s;
    s.bits_ = bits;
    return s;
  }

  /// Whether the value is in the set.
  constexpr bool Contains(Enum v) const { return (bits_ & Bit(v)) != 0; }
  /// Adds the value.
  constexpr void Include(Enum v) { bits_ = static_cast<Bits>(bits_ | Bit(v)); }
  /// Removes the value.
  constexpr void Exclude(Enum v) { bits_ = static_cast<Bits>(bits_ & ~Bit(v)); }
  /// Whether the set holds no value.
  constexpr bool Empty() const { return bits_ == 0; }
  /// The bit mask.
  constexpr Bits ToBits() const { return bits_; }
  /// Sets with the same values are equal.
  friend constexpr bool operator==(EnumSet, EnumSet) = default;

 private:
  static constexpr Bits Bit(Enum v) {
    return static_cast<Bits>(Bits{1} << static_cast<std::underlying_type_t<Enum>>(v));
  }
  Bits bits_ = 0;
};

}  // namespace vorta
