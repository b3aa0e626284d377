// Finding and taking apart the version fixtures; see VersionFixtures.h.
#include "files/VersionFixtures.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "files/Paths.h"
#include "platform/CurrentProcess.h"
#include "platform/Files.h"

namespace vorta::test {

// The answer is fixed at compile time by the build definition.
bool VersionFixturesBuilt() {
#ifdef VORTA_HAS_VERSION_FIXTURES
  return true;
#else
  return false;
#endif
}

std::u16string VersionFixture(const std::u16string& name) {
  // The fixtures are looked up in a "versions" folder next to the running test executable.
  const std::u16string program = platform::CurrentProcess::Default().ExecutablePath();
  return files::ExtractFilePath(program) + u"versions" + platform::FileSystem::Default().PathDelimiter() + name;
}

std::string ReadFileBytes(const std::u16string& path) {
  // Binary mode keeps every byte as it is; a file that cannot be opened raises runtime_error.
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read a fixture file");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// This is a little-endian read: bytes 34 12 give 0x1234. at() raises out_of_range past the end.
std::uint16_t Get16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                    static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}
// The low word comes first, so bytes 78 56 34 12 give 0x12345678.
std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  return Get16(bytes, at) | static_cast<std::uint32_t>(Get16(bytes, at + 2)) << 16;
}
void Put16(std::string& bytes, std::size_t at, std::uint16_t value) {
  // The low byte goes first, matching Get16.
  bytes.at(at) = static_cast<char>(value & 0xFF);
  bytes.at(at + 1) = static_cast<char>(value >> 8);
}
void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
  Put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

namespace {

// header is the file offset of the section's header. address and raw are its virtual address and
// file offset. size is the field at +16.
struct SectionView {
  std::size_t header;
  std::uint32_t address, size, raw;
};

std::vector<SectionView> Sections(const std::string& image, const PeLayout& l) {
  std::vector<SectionView> sections;
  // The section count is NumberOfSections from the file header. Each header is 40 bytes long.
  for (std::size_t i = 0; i < Get16(image, l.fileHeader + 2); ++i) {
    const std::size_t h = l.sectionTable + 40 * i;
    sections.push_back({h, Get32(image, h + 12), Get32(image, h + 16), Get32(image, h + 20)});
  }
  return sections;
}

std::size_t OffsetOf(const std::vector<SectionView>& sections, std::uint32_t address) {
  for (const SectionView& s : sections) {
    // An address inside a section maps to the same distance into the section's raw data. For
    // example, address 0x2010 in a section at 0x2000 with raw offset 0x600 maps to 0x610.
    if (address >= s.address && address < s.address + s.size) return s.raw + (address - s.address);
  }
  throw std::runtime_error("address outside every section");
}

// The entry of the id in the directory at the file offset.
std::size_t EntryOf(const std::string& image, std::size_t directory, std::uint32_t id, bool anyId) {
  // The count is the named entries plus the id entries. The 8-byte entries start 16 bytes into the
  // directory. With anyId, the first entry is taken.
  const std::size_t count = std::size_t{Get16(image, directory + 12)} + Get16(image, directory + 14);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = directory + 16 + 8 * i;
    if (anyId || Get32(image, entry) == id) return entry;
  }
  throw std::runtime_error("resource entry missing");
}

}  // namespace

PeLayout LayoutOf(const std::string& image) {
  PeLayout l;
  l.peHeader = Get32(image, 0x3C);
  l.fileHeader = l.peHeader + 4;
  l.optionalHeader = l.fileHeader + 20;
  // The magic 0x20B selects the wider optional header, which puts NumberOfRvaAndSizes at +108
  // instead of +92.
  const bool plus = Get16(image, l.optionalHeader) == 0x20B;
  l.rvaCount = l.optionalHeader + (plus ? 108 : 92);
  // This skips the 4-byte count and two 8-byte data-directory entries to reach the resource entry.
  l.resourceEntry = l.rvaCount + 4 + 2 * 8;
  l.sectionTable = l.optionalHeader + Get16(image, l.fileHeader + 16);
  const auto sections = Sections(image, l);
  const std::uint32_t base = Get32(image, l.resourceEntry);
  for (const SectionView& s : sections) {
    // If the resource address is in no section, resourceSection stays 0 and OffsetOf below raises.
    if (base >= s.address && base < s.address + s.size) l.resourceSection = s.header;
  }
  l.rootDirectory = OffsetOf(sections, base);
  l.typeEntry = EntryOf(image, l.rootDirectory, 16, false);
  // The high bit of an entry's offset marks a subdirectory, so it is masked off before adding the
  // offset to the resource base.
  l.nameDirectory = OffsetOf(sections, base + (Get32(image, l.typeEntry + 4) & 0x7FFFFFFF));
  const std::size_t nameEntry = EntryOf(image, l.nameDirectory, 1, false);
  l.languageDirectory = OffsetOf(sections, base + (Get32(image, nameEntry + 4) & 0x7FFFFFFF));
  // Any language is accepted: the first entry under name id 1 is used.
  l.languageEntry = EntryOf(image, l.languageDirectory, 0, true);
  l.dataEntry = OffsetOf(sections, base + Get32(image, l.languageEntry + 4));
  // The data entry holds the resource's virtual address and, at +4, its size.
  l.data = OffsetOf(sections, Get32(image, l.dataEntry));
  l.dataSize = Get32(image, l.dataEntry + 4);
  return l;
}

namespace {

void PadTo4(std::string& bytes) {
  while (bytes.size() % 4) bytes.push_back('\0');
}

}  // namespace

// Each character is written low byte first, with no terminator added.
std::string Utf16Bytes(const std::u16string& text) {
  std::string bytes;
  for (const char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

std::string Block(const std::u16string& key, const std::string& value, bool text,
                  const std::vector<std::string>& children, BlockOverrides overrides) {
  // The six leading bytes are filled in last with the length, the value length and the type, once
  // the block's size is known.
  std::string block(6, '\0');
  block += Utf16Bytes(key) + std::string(2, '\0');
  PadTo4(block);
  block += value;
  PadTo4(block);
  for (const std::string& child : children) {
    block += child;
    PadTo4(block);
  }
  // A text value is counted in UTF-16 characters. For example, "x" plus its zero is 4 bytes, so 2
  // is written. The block for key "A" comes to 6 + 4, padded to 12, plus the 4 value bytes, giving
  // 16.
  const std::size_t valueLength = text ? value.size() / 2 : value.size();
  // A non-negative override replaces the true length. Values are cut to 16 bits.
  Put16(block, 0, static_cast<std::uint16_t>(overrides.length >= 0 ? overrides.length : static_cast<int>(block.size())));
  Put16(block, 2,
        static_cast<std::uint16_t>(overrides.valueLength >= 0 ? overrides.valueLength : static_cast<int>(valueLength)));
  Put16(block, 4, text ? 1 : 0);
  return block;
}

std::string TextBlock(const std::u16string& key, const std::u16string& text) {
  return Block(key, Utf16Bytes(text) + std::string(2, '\0'), true);
}

// The record is 13 little-endian words, 52 bytes, with the version pair written twice.
std::string FixedRecord(std::uint32_t versionMS, std::uint32_t versionLS, std::uint32_t fileOS) {
  std::string record(52, '\0');
  const std::uint32_t words[13] = {0xFEEF04BD, 0x00010000, versionMS, versionLS, versionMS, versionLS, 0x3F, 0,
                                   fileOS,     2,          0,         0,         0};
  for (std::size_t i = 0; i < 13; ++i) Put32(record, 4 * i, words[i]);
  return record;
}

std::string WithVersionBlock(std::string image, const std::string& block) {
  const PeLayout l = LayoutOf(image);
  // The block is written over the start of the resource, and the rest of the resource's span is
  // zeroed, so the image keeps its length.
  if (block.size() > l.dataSize) throw std::runtime_error("the block is longer than the fixture's resource");
  image.replace(l.data, block.size(), block);
  image.replace(l.data + block.size(), l.dataSize - block.size(), std::string(l.dataSize - block.size(), '\0'));
  return image;
}

}  // namespace vorta::test
