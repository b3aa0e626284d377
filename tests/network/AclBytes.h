// Access lists as tables for the tests: SIDs built from their parts, lists built from entries and
// read back into entries, the bytes laid out as the system lays them out.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace vorta::test {

using Bytes = std::vector<std::uint8_t>;

// S-1-<authority>-<subs...>
inline Bytes Sid(std::uint8_t authority, std::initializer_list<std::uint32_t> subs) {
  Bytes sid = {1, static_cast<std::uint8_t>(subs.size()), 0, 0, 0, 0, 0, authority};
  for (std::uint32_t sub : subs) {
    for (int i = 0; i < 4; ++i) sid.push_back(static_cast<std::uint8_t>(sub >> (8 * i)));
  }
  return sid;
}

inline std::string SidText(const Bytes& sid) {
  if (sid.size() < 8) return "?";
  std::string text = "S-" + std::to_string(sid[0]) + "-" + std::to_string(sid[7]);
  for (std::size_t i = 8; i + 4 <= sid.size(); i += 4) {
    text += "-" + std::to_string(sid[i] | sid[i + 1] << 8 | sid[i + 2] << 16 |
                                 static_cast<std::uint32_t>(sid[i + 3]) << 24);
  }
  return text;
}

struct Entry {
  std::uint8_t type = 0;   // 0 allowed, 1 denied
  std::uint8_t flags = 0;  // 0x10 inherited, 0x03 inherited by files and folders
  std::uint32_t mask = 0;
  std::string sid;         // as text
  bool operator==(const Entry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << "{type " << int(e.type) << ", flags 0x" << std::hex << int(e.flags) << ", mask 0x" << e.mask
             << std::dec << ", " << e.sid << "}";
}

struct EntryBytes {
  std::uint8_t type, flags;
  std::uint32_t mask;
  Bytes sid;
};

inline Bytes Acl(const std::vector<EntryBytes>& entries, std::size_t slack = 0) {
  Bytes acl(8, 0);
  acl[0] = 2;
  for (const EntryBytes& e : entries) {
    const std::size_t size = 8 + e.sid.size();
    acl.push_back(e.type);
    acl.push_back(e.flags);
    acl.push_back(static_cast<std::uint8_t>(size));
    acl.push_back(static_cast<std::uint8_t>(size >> 8));
    for (int i = 0; i < 4; ++i) acl.push_back(static_cast<std::uint8_t>(e.mask >> (8 * i)));
    acl.insert(acl.end(), e.sid.begin(), e.sid.end());
  }
  acl.resize(acl.size() + slack, 0);
  acl[2] = static_cast<std::uint8_t>(acl.size());
  acl[3] = static_cast<std::uint8_t>(acl.size() >> 8);
  acl[4] = static_cast<std::uint8_t>(entries.size());
  acl[5] = static_cast<std::uint8_t>(entries.size() >> 8);
  return acl;
}

// The entries of a list; an entry that runs past the list ends the reading.
inline std::vector<Entry> Entries(const Bytes& acl) {
  std::vector<Entry> entries;
  if (acl.size() < 8) return entries;
  const std::size_t count = acl[4] | acl[5] << 8;
  std::size_t offset = 8;
  for (std::size_t i = 0; i < count && offset + 8 <= acl.size(); ++i) {
    const std::size_t size = acl[offset + 2] | acl[offset + 3] << 8;
    if (size < 8 || offset + size > acl.size()) break;
    Entry e;
    e.type = acl[offset];
    e.flags = acl[offset + 1];
    e.mask = acl[offset + 4] | acl[offset + 5] << 8 | acl[offset + 6] << 16 |
             static_cast<std::uint32_t>(acl[offset + 7]) << 24;
    e.sid = SidText(Bytes(acl.begin() + offset + 8, acl.begin() + offset + size));
    entries.push_back(e);
    offset += size;
  }
  return entries;
}

}  // namespace vorta::test
