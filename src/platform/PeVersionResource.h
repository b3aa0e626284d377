// A reader of version resources of our own, for systems without the Windows version-information
// functions: it finds the VS_VERSIONINFO block in a PE file (32-bit or 64-bit) through the file's
// headers, section table and resource directory, and answers the queries VerQueryValueW answers on
// such a block. Every offset and length taken from the file is checked against what holds it before
// it is used, so a truncated or damaged file gives an answer, never a read out of bounds. Both entry
// points that take a byte span can be handed arbitrary bytes (a fuzzer's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/ResourceLanguage.h"

namespace vorta::platform {

// Random access to a file's bytes. The reader never asks for bytes beyond Size(); Read answers false
// when they cannot be read.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  virtual bool Read(std::uint64_t offset, void* out, std::size_t count) = 0;
};

// A file's bytes held in memory.
class SpanSource final : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::byte> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool Read(std::uint64_t offset, void* out, std::size_t count) override;

 private:
  std::span<const std::byte> bytes_;
};

enum class VersionResourceStatus {
  Found,
  NotAnImage,         // no MZ header, no PE signature, or an optional header of an unknown kind
  Damaged,            // a header, directory or the resource itself lies (partly) outside the file
  NoVersionResource,  // a PE file without a resource of type RT_VERSION and name 1
  ReadError,          // the source could not read bytes it holds
};

// Copies the version resource (type RT_VERSION, name 1) into block, cut to the length its root block
// gives. Of several languages it takes the one the system's loader takes for the preference
// (ResourceLanguage.h).
VersionResourceStatus ReadVersionResource(ByteSource& file, const LanguagePreference& preference, std::string& block);
VersionResourceStatus ReadVersionResource(std::span<const std::byte> file, const LanguagePreference& preference,
                                          std::string& block);

// A value found in a version block.
struct VersionValue {
  std::span<const std::byte> bytes;  // the value's bytes as far as its block holds them
  bool text = false;                 // wType 1: UTF-16 text, its length counted in characters
};

// Looks a value up by its path of keys, as VerQueryValueW does: "\" is the root block's value (the fixed
// record), "\VarFileInfo\Translation" and "\StringFileInfo\040504E2\CompanyName" name nested blocks.
// Keys compare without regard to ASCII case; empty path parts are skipped. False when a key is missing.
bool QueryVersionValue(std::span<const std::byte> block, std::u16string_view subBlock, VersionValue& value);

// A text value up to its first zero character.
std::u16string VersionText(const VersionValue& value);

}  // namespace vorta::platform
