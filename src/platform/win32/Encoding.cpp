// Win32: the system's ANSI code page (CP_ACP) and the system's case mapping (CharUpperBuffW).
#include "platform/Encoding.h"

#include "platform/win32/Wide.h"

namespace vorta::platform {
namespace {

// Code page conversions follow a two-pass pattern. The first call, with no output buffer, returns
// the length in target units. The string is sized to that length, and the second call fills it.
class Win32Codec final : public TextCodec {
 public:
  unsigned AnsiCodePage() override { return ::GetACP(); }

  // Empty input returns at once, so the sizing call never gets a count of zero.
  std::u16string AnsiToUnicode(std::string_view bytes) override {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, reinterpret_cast<wchar_t*>(out.data()), length);
    return out;
  }

  std::string UnicodeToAnsi(std::u16string_view text) override {
    if (text.empty()) return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int size = static_cast<int>(text.size());
    // Characters the ANSI code page cannot hold become "?", so the conversion can lose characters
    // and a round trip need not give back the same text.
    const int length = ::WideCharToMultiByte(CP_ACP, 0, wide, size, nullptr, 0, "?", nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide, size, out.data(), length, "?", nullptr);
    return out;
  }

  // The copy is mapped in place, with as many UTF-16 units as the input; Lower does the same with
  // the lower-case mapping.
  std::u16string Upper(std::u16string_view text) override {
    std::u16string out(text);
    if (!out.empty()) ::CharUpperBuffW(reinterpret_cast<wchar_t*>(out.data()), static_cast<DWORD>(out.size()));
    return out;
  }

  std::u16string Lower(std::u16string_view text) override {
    std::u16string out(text);
    if (!out.empty()) ::CharLowerBuffW(reinterpret_cast<wchar_t*>(out.data()), static_cast<DWORD>(out.size()));
    return out;
  }
};

}  // namespace

TextCodec& TextCodec::Default() {
  static Win32Codec codec;
  return codec;
}

}  // namespace vorta::platform
