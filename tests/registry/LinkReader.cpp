// The link reader: the one test helper that differs per OS, since only Windows has the link object.
#include "registry/LinkReader.h"

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#endif

namespace vorta::test {

#ifdef _WIN32
namespace {
// Spelled out so that the tests need no import library beyond ole32.
constexpr CLSID kClsidShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIidShellLinkW = {0x000214F9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIidPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
}  // namespace

bool HasShellLinks() { return true; }

std::optional<LinkContents> ReadShortcut(const std::u16string& linkFile) {
  // Only a successful start is balanced by CoUninitialize at the end, so a thread whose COM is
  // already set up in another mode is left as it was found.
  const bool comStarted = SUCCEEDED(::CoInitialize(nullptr));
  std::optional<LinkContents> result;
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(::CoCreateInstance(kClsidShellLink, nullptr, CLSCTX_INPROC_SERVER, kIidShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(kIidPersistFile, reinterpret_cast<void**>(&file)))) {
      // On Windows char16_t and wchar_t are both 16-bit UTF-16 units, so the cast hands the path
      // to Load unchanged.
      if (SUCCEEDED(file->Load(reinterpret_cast<const wchar_t*>(linkFile.c_str()), STGM_READ))) {
        wchar_t buffer[1024] = {};
        // Each field takes the buffer's text up to its first null character.
        auto text = [&buffer] { return std::u16string(reinterpret_cast<const char16_t*>(buffer)); };
        LinkContents contents;
        if (SUCCEEDED(link->GetPath(buffer, 1024, nullptr, SLGP_RAWPATH))) contents.target = text();
        // Clearing the first character keeps a getter that succeeds without writing anything from
        // handing on the previous field's text.
        buffer[0] = 0;
        if (SUCCEEDED(link->GetArguments(buffer, 1024))) contents.arguments = text();
        buffer[0] = 0;
        if (SUCCEEDED(link->GetWorkingDirectory(buffer, 1024))) contents.workingDirectory = text();
        // A loaded file yields contents even when a getter fails; that field then stays empty.
        result = contents;
      }
      file->Release();
    }
    // Interfaces are released in reverse order of acquisition, and only those that were obtained.
    link->Release();
  }
  if (comStarted) ::CoUninitialize();
  return result;
}
#else
// Off Windows there is no link object, so every read reports nothing.
bool HasShellLinks() { return false; }
std::optional<LinkContents> ReadShortcut(const std::u16string&) { return std::nullopt; }
#endif

}  // namespace vorta::test
