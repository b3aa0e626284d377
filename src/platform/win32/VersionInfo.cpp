// Win32 version information: GetFileVersionInfoW and VerQueryValueW (version.dll), VerLanguageNameW.
// VerQueryValueW reports a value's length as the resource states it; what is read is also bounded by
// the end of the block, so a damaged resource cannot lead the read beyond the copy.
#include "platform/VersionInfo.h"

#include <algorithm>
#include <cwchar>

#include "platform/PathChecks.h"
#include "platform/win32/Wide.h"

namespace vorta::platform {
namespace {

class Win32VersionInfo final : public VersionInfo {
 public:
  bool Read(const std::u16string& fileName, std::string& block) override {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(W(fileName), &ignored);
    if (size == 0) return false;
    block.assign(size, '\0');
    return ::GetFileVersionInfoW(W(fileName), 0, size, block.data()) != FALSE;
  }

  bool QueryBytes(const std::string& block, const std::u16string& subBlock, std::string& value) override {
    const char* data = nullptr;
    std::size_t length = 0;
    if (!Query(block, subBlock, data, length)) return false;
    value.assign(data, length);
    return true;
  }

  bool QueryText(const std::string& block, const std::u16string& subBlock, std::u16string& text) override {
    const char* data = nullptr;
    std::size_t length = 0;
    if (!Query(block, subBlock, data, length, 2)) return false;
    text.clear();
    for (std::size_t i = 0; i + 1 < length; i += 2) {
      const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                               static_cast<unsigned char>(data[i + 1]) << 8);
      if (c == 0) break;
      text.push_back(c);
    }
    return true;
  }

  std::u16string LanguageName(std::uint32_t language) override {
    wchar_t buffer[256] = {};
    const DWORD length = ::VerLanguageNameW(language, buffer, 255);
    if (length < 1 || length > 255) return std::u16string();
    // Wine counts the terminating zero in the length it answers: the name ends at the first zero.
    return U(buffer, ::wcsnlen(buffer, length));
  }

 private:
  // The value's bytes (unitSize bytes per unit of the reported length), bounded by the block.
  static bool Query(const std::string& block, const std::u16string& subBlock, const char*& data, std::size_t& length,
                    std::size_t unitSize = 1) {
    void* found = nullptr;
    UINT reported = 0;
    if (block.empty() || !::VerQueryValueW(block.data(), W(subBlock), &found, &reported)) return false;
    const char* begin = block.data();
    const char* end = begin + block.size();
    data = static_cast<const char*>(found);
    if (data < begin || data > end) {
      data = end;
      reported = 0;
    }
    length = std::min<std::size_t>(std::size_t{reported} * unitSize, static_cast<std::size_t>(end - data));
    return true;
  }
};

}  // namespace

VersionInfo& VersionInfo::Default() {
  static const std::unique_ptr<VersionInfo> info = CheckingPaths(std::make_unique<Win32VersionInfo>());
  return *info;
}

}  // namespace vorta::platform
