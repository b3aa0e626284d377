// The walk to a version resource: DOS header -> PE signature and file header -> the optional header's
// resource directory entry -> the section table (which turns addresses into file offsets) -> the three
// levels of the resource directory (type, name, language) -> the data entry -> the resource's bytes.
// Then the block tree of VS_VERSIONINFO: each block is its length, its value's length, its type, a
// zero-terminated key, the value and the child blocks, each part aligned to 4 bytes.
#include "platform/PeVersionResource.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace vorta::platform {
namespace {

constexpr std::uint32_t kRtVersion = 16;
constexpr std::uint32_t kVersionInfoName = 1;
constexpr std::uint32_t kHighBit = 0x80000000u;  // a named entry, or an entry that leads to a subdirectory
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kDirectoryHeaderSize = 16;
constexpr std::size_t kDirectoryEntrySize = 8;
constexpr std::size_t kDataEntrySize = 16;
// A root block's length is one 16-bit word: no more of a resource is ever needed.
constexpr std::uint32_t kMaxBlockLength = 0xFFFF;

std::uint16_t Word(const std::byte* p) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(p[0]) | std::to_integer<unsigned>(p[1]) << 8);
}
std::uint32_t Dword(const std::byte* p) { return Word(p) | static_cast<std::uint32_t>(Word(p + 2)) << 16; }

// Thrown inside the walk and answered by the entry point.
struct Stop {
  VersionResourceStatus status;
};

struct Section {
  std::uint32_t virtualAddress = 0;
  std::uint64_t extent = 0;  // the bytes of the section that the file holds and the image maps
  std::uint32_t rawOffset = 0;
};

struct Entry {
  std::uint32_t name = 0;
  std::uint32_t data = 0;
  bool HasId(std::uint32_t id) const { return (name & kHighBit) == 0 && (name & 0xFFFF) == id; }
};

class ImageReader {
 public:
  ImageReader(ByteSource& file, const LanguagePreference& preference)
      : file_(file), size_(file.Size()), preference_(preference) {}

  void Read(std::uint64_t offset, void* out, std::size_t count, VersionResourceStatus outside) {
    if (offset > size_ || count > size_ - offset) throw Stop{outside};
    if (!file_.Read(offset, out, count)) throw Stop{VersionResourceStatus::ReadError};
  }

  std::string Run() {
    std::byte dos[64];
    Read(0, dos, sizeof dos, VersionResourceStatus::NotAnImage);
    if (dos[0] != std::byte{'M'} || dos[1] != std::byte{'Z'}) throw Stop{VersionResourceStatus::NotAnImage};
    const std::uint64_t pe = Dword(dos + 0x3C);

    std::byte headers[24];  // the signature and the file header
    Read(pe, headers, sizeof headers, VersionResourceStatus::NotAnImage);
    if (std::memcmp(headers, "PE\0\0", 4) != 0) throw Stop{VersionResourceStatus::NotAnImage};
    const std::uint16_t sectionCount = Word(headers + 6);
    const std::uint16_t optionalSize = Word(headers + 20);
    const std::uint64_t optional = pe + sizeof headers;

    std::vector<std::byte> opt(optionalSize);
    Read(optional, opt.data(), opt.size(), VersionResourceStatus::Damaged);
    if (optionalSize < 2) throw Stop{VersionResourceStatus::NotAnImage};
    std::size_t countAt = 0;
    switch (Word(opt.data())) {
      case 0x10B: countAt = 92; break;   // PE32
      case 0x20B: countAt = 108; break;  // PE32+
      default: throw Stop{VersionResourceStatus::NotAnImage};
    }
    constexpr std::uint32_t kResourceEntry = 2;
    const std::size_t entryAt = countAt + 4 + kResourceEntry * 8;
    if (countAt + 4 > opt.size()) throw Stop{VersionResourceStatus::Damaged};
    if (Dword(opt.data() + countAt) <= kResourceEntry) throw Stop{VersionResourceStatus::NoVersionResource};
    if (entryAt + 8 > opt.size()) throw Stop{VersionResourceStatus::Damaged};
    base_ = Dword(opt.data() + entryAt);
    if (base_ == 0) throw Stop{VersionResourceStatus::NoVersionResource};

    std::vector<std::byte> table(std::size_t{sectionCount} * kSectionHeaderSize);
    Read(optional + optionalSize, table.data(), table.size(), VersionResourceStatus::Damaged);
    for (std::size_t i = 0; i < sectionCount; ++i) {
      const std::byte* s = table.data() + i * kSectionHeaderSize;
      const std::uint32_t virtualSize = Dword(s + 8);
      const std::uint32_t rawSize = Dword(s + 16);
      // Past the virtual size the image holds zeros, not the file's bytes.
      sections_.push_back({Dword(s + 12), virtualSize ? std::min(virtualSize, rawSize) : rawSize, Dword(s + 20)});
    }

    const Entry type = Find(Directory(0), kRtVersion);
    const Entry name = Find(Directory(type.data & ~kHighBit), kVersionInfoName);
    const Entry language = ChooseLanguageEntry(Directory(name.data & ~kHighBit));

    std::byte dataEntry[kDataEntrySize];
    Read(Offset(std::uint64_t{base_} + language.data, kDataEntrySize), dataEntry, sizeof dataEntry,
         VersionResourceStatus::Damaged);
    const std::uint32_t dataSize = Dword(dataEntry + 4);
    const std::uint64_t data = Offset(Dword(dataEntry), dataSize);
    if (data > size_ || dataSize > size_ - data) throw Stop{VersionResourceStatus::Damaged};
    std::string bytes(std::min(dataSize, kMaxBlockLength), '\0');
    Read(data, bytes.data(), bytes.size(), VersionResourceStatus::Damaged);

    const auto* raw = reinterpret_cast<const std::byte*>(bytes.data());
    if (bytes.size() < 6) throw Stop{VersionResourceStatus::Damaged};
    const std::uint16_t rootLength = Word(raw);
    if (rootLength < 6 || rootLength > bytes.size()) throw Stop{VersionResourceStatus::Damaged};
    bytes.resize(rootLength);
    return bytes;
  }

 private:
  // The file offset of count bytes at the address; they must lie in one section's bytes in the file.
  std::uint64_t Offset(std::uint64_t address, std::uint64_t count) const {
    for (const Section& s : sections_) {
      if (address < s.virtualAddress) continue;
      const std::uint64_t into = address - s.virtualAddress;
      if (into >= s.extent) continue;
      if (count > s.extent - into) break;
      return s.rawOffset + into;
    }
    throw Stop{VersionResourceStatus::Damaged};
  }

  // The entries of the directory at the offset from the start of the resources.
  std::vector<Entry> Directory(std::uint32_t offset) {
    const std::uint64_t address = std::uint64_t{base_} + offset;
    std::byte header[kDirectoryHeaderSize];
    Read(Offset(address, sizeof header), header, sizeof header, VersionResourceStatus::Damaged);
    const std::size_t count = std::size_t{Word(header + 12)} + Word(header + 14);
    std::vector<std::byte> raw(count * kDirectoryEntrySize);
    Read(Offset(address + sizeof header, raw.size()), raw.data(), raw.size(), VersionResourceStatus::Damaged);
    std::vector<Entry> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
      entries[i] = {Dword(raw.data() + i * kDirectoryEntrySize), Dword(raw.data() + i * kDirectoryEntrySize + 4)};
    }
    return entries;
  }

  // The entry of a subdirectory level with the id.
  static Entry Find(const std::vector<Entry>& entries, std::uint32_t id) {
    for (const Entry& e : entries) {
      if (e.HasId(id)) {
        if ((e.data & kHighBit) == 0) throw Stop{VersionResourceStatus::Damaged};
        return e;
      }
    }
    throw Stop{VersionResourceStatus::NoVersionResource};
  }

  // The language entry the system's loader takes. An entry that leads to a subdirectory holds no
  // resource: the loader passes over it, and when nothing else is there the file is damaged.
  Entry ChooseLanguageEntry(const std::vector<Entry>& entries) const {
    if (entries.empty()) throw Stop{VersionResourceStatus::NoVersionResource};
    std::vector<Entry> resources;
    std::vector<std::uint32_t> names;
    for (const Entry& e : entries) {
      if (e.data & kHighBit) continue;
      resources.push_back(e);
      names.push_back(e.name);
    }
    const std::optional<std::size_t> chosen = ChooseLanguage(names, preference_);
    if (!chosen) throw Stop{VersionResourceStatus::Damaged};
    return resources[*chosen];
  }

  ByteSource& file_;
  std::uint64_t size_;
  LanguagePreference preference_;
  std::uint32_t base_ = 0;
  std::vector<Section> sections_;
};

// ---- The block tree -------------------------------------------------------------------------------

std::size_t Align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

struct Block {
  std::size_t end = 0;
  std::size_t keyBegin = 0, keyLength = 0;  // in characters
  std::size_t valueBegin = 0, valueEnd = 0;
  std::size_t childrenBegin = 0;
  bool text = false;
};

// The block at the offset, which must end by limit; nullopt when it does not fit or has no key.
std::optional<Block> ParseBlock(std::span<const std::byte> b, std::size_t at, std::size_t limit) {
  if (at > limit || limit - at < 6) return std::nullopt;
  const std::uint16_t length = Word(&b[at]);
  if (length < 6 || length > limit - at) return std::nullopt;
  Block block;
  block.end = at + length;
  block.text = Word(&b[at + 4]) == 1;
  block.keyBegin = at + 6;
  std::size_t p = block.keyBegin;
  while (p + 2 <= block.end && Word(&b[p]) != 0) p += 2;
  if (p + 2 > block.end) return std::nullopt;
  block.keyLength = (p - block.keyBegin) / 2;
  const std::size_t valueLength = std::size_t{Word(&b[at + 2])} * (block.text ? 2 : 1);
  block.valueBegin = std::min(Align4(p + 2), block.end);
  block.valueEnd = std::min(block.valueBegin + valueLength, block.end);
  block.childrenBegin = std::min(Align4(block.valueBegin + valueLength), block.end);
  return block;
}

char16_t FoldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

bool KeyIs(std::span<const std::byte> b, const Block& block, std::u16string_view key) {
  if (block.keyLength != key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (FoldAscii(static_cast<char16_t>(Word(&b[block.keyBegin + 2 * i]))) != FoldAscii(key[i])) return false;
  }
  return true;
}

std::optional<Block> FindChild(std::span<const std::byte> b, const Block& parent, std::u16string_view key) {
  for (std::size_t at = parent.childrenBegin; at < parent.end;) {
    const std::optional<Block> child = ParseBlock(b, at, parent.end);
    if (!child) break;
    if (KeyIs(b, *child, key)) return child;
    at = Align4(child->end);
  }
  return std::nullopt;
}

}  // namespace

bool SpanSource::Read(std::uint64_t offset, void* out, std::size_t count) {
  if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
  if (count) std::memcpy(out, bytes_.data() + offset, count);
  return true;
}

VersionResourceStatus ReadVersionResource(ByteSource& file, const LanguagePreference& preference, std::string& block) {
  try {
    block = ImageReader(file, preference).Run();
    return VersionResourceStatus::Found;
  } catch (const Stop& stop) {
    return stop.status;
  }
}

VersionResourceStatus ReadVersionResource(std::span<const std::byte> file, const LanguagePreference& preference,
                                          std::string& block) {
  SpanSource source(file);
  return ReadVersionResource(source, preference, block);
}

bool QueryVersionValue(std::span<const std::byte> block, std::u16string_view subBlock, VersionValue& value) {
  std::optional<Block> current = ParseBlock(block, 0, block.size());
  while (current && !subBlock.empty()) {
    const std::size_t cut = subBlock.find(u'\\');
    const std::u16string_view key = subBlock.substr(0, cut);
    subBlock = cut == std::u16string_view::npos ? std::u16string_view() : subBlock.substr(cut + 1);
    if (!key.empty()) current = FindChild(block, *current, key);
  }
  if (!current) return false;
  value.bytes = block.subspan(current->valueBegin, current->valueEnd - current->valueBegin);
  value.text = current->text;
  return true;
}

std::u16string VersionText(const VersionValue& value) {
  std::u16string text;
  for (std::size_t i = 0; i + 2 <= value.bytes.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(Word(&value.bytes[i]));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

}  // namespace vorta::platform
