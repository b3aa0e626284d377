// The Windows files with version resources that the build makes for the file-version tests
// (tests/files/versions), and the means to take them apart: where each header, directory and entry of a
// PE file lies, a builder of version blocks, and putting a built block in place of a file's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorta::test {

// Whether the build made the files (it needs the mingw-w64 tools), and the path of one of them.
bool VersionFixturesBuilt();
std::u16string VersionFixture(const std::u16string& name);
std::string ReadFileBytes(const std::u16string& path);

std::uint16_t Get16(const std::string& bytes, std::size_t at);
std::uint32_t Get32(const std::string& bytes, std::size_t at);
void Put16(std::string& bytes, std::size_t at, std::uint16_t value);
void Put32(std::string& bytes, std::size_t at, std::uint32_t value);

// File offsets of the structures of a well-formed PE file with a version resource.
struct PeLayout {
  std::size_t peHeader = 0;        // the "PE\0\0" signature (the DOS header's word at 0x3C)
  std::size_t fileHeader = 0;      // NumberOfSections at +2, SizeOfOptionalHeader at +16
  std::size_t optionalHeader = 0;  // the magic word
  std::size_t rvaCount = 0;        // NumberOfRvaAndSizes
  std::size_t resourceEntry = 0;   // the resource directory's address and size
  std::size_t sectionTable = 0;
  std::size_t resourceSection = 0;  // the header of the section holding the resources
  std::size_t rootDirectory = 0;    // the resource directory's first level (types)
  std::size_t typeEntry = 0;        // the entry of RT_VERSION
  std::size_t nameDirectory = 0;
  std::size_t languageDirectory = 0;
  std::size_t languageEntry = 0;
  std::size_t dataEntry = 0;
  std::size_t data = 0;            // the version resource itself
  std::uint32_t dataSize = 0;
};
PeLayout LayoutOf(const std::string& image);

// A version block: its key, its value (text is UTF-16 with its terminating zero, counted in
// characters) and its children, each aligned to 4 bytes. The overrides write a wrong length.
struct BlockOverrides {
  int length = -1;
  int valueLength = -1;
};
std::string Block(const std::u16string& key, const std::string& value, bool text,
                  const std::vector<std::string>& children = {}, BlockOverrides overrides = {});
std::string TextBlock(const std::u16string& key, const std::u16string& text);
std::string Utf16Bytes(const std::u16string& text);
// The fixed record of the given file version words, as the resource holds it.
std::string FixedRecord(std::uint32_t versionMS, std::uint32_t versionLS, std::uint32_t fileOS = 0x40004);

// The image with its version resource replaced by the block (which must not be longer), the rest zeros.
std::string WithVersionBlock(std::string image, const std::string& block);

}  // namespace vorta::test
