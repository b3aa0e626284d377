// A set of enumeration values stored as a bit mask, bit n for ordinal n (one byte for up to 8 values).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "vorta/Export.h"  // stops a host older than C++20 with a clear message

namespace vorta {

template <class Enum, class Bits = std::uint8_t>
class EnumSet {
 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<Enum> values) {
    for (Enum v : values) Include(v);
  }
  static constexpr EnumSet FromBits(Bits bits) {
    EnumSet s;
    s.bits_ = bits;
    return s;
  }

  constexpr bool Contains(Enum v) const { return (bits_ & Bit(v)) != 0; }
  constexpr void Include(Enum v) { bits_ = static_cast<Bits>(bits_ | Bit(v)); }
  constexpr void Exclude(Enum v) { bits_ = static_cast<Bits>(bits_ & ~Bit(v)); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr Bits ToBits() const { return bits_; }
  friend constexpr bool operator==(EnumSet, EnumSet) = default;

 private:
  static constexpr Bits Bit(Enum v) {
    return static_cast<Bits>(Bits{1} << static_cast<std::underlying_type_t<Enum>>(v));
  }
  Bits bits_ = 0;
};

}  // namespace vorta
