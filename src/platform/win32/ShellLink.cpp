// Win32 shortcuts: CoCreateInstance(CLSID_ShellLink) with IShellLinkW, saved through IPersistFile.
// The interface ids are spelled out here so that the library needs no import library beyond ole32.
#include "platform/ShellLink.h"

#include <objbase.h>
#include <shlobj.h>

#include <memory>

#include "platform/PathChecks.h"
#include "platform/win32/Wide.h"

namespace vorta::platform {
namespace {

constexpr CLSID kClsidShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIidShellLinkW = {0x000214F9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIidPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct ComRelease {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <class Interface>
using ComPtr = std::unique_ptr<Interface, ComRelease>;

// Hosts call from their user-interface thread, where COM is already up; any other thread gets it for
// the call. A thread already in the multithreaded apartment keeps it (RPC_E_CHANGED_MODE: no undo).
class ComForThisCall {
 public:
  ComForThisCall() : initialised_(SUCCEEDED(::CoInitialize(nullptr))) {}
  ~ComForThisCall() {
    if (initialised_) ::CoUninitialize();
  }
  ComForThisCall(const ComForThisCall&) = delete;
  ComForThisCall& operator=(const ComForThisCall&) = delete;

 private:
  bool initialised_;
};

class Win32ShellLinks final : public ShellLinks {
 public:
  void SaveShortcut(const ShortcutRequest& request) override {
    ComForThisCall com;
    void* raw = nullptr;
    if (FAILED(::CoCreateInstance(kClsidShellLink, nullptr, CLSCTX_INPROC_SERVER, kIidShellLinkW, &raw)) || !raw) {
      return;
    }
    ComPtr<IShellLinkW> link(static_cast<IShellLinkW*>(raw));
    raw = nullptr;
    if (FAILED(link->QueryInterface(kIidPersistFile, &raw)) || !raw) return;
    ComPtr<IPersistFile> file(static_cast<IPersistFile*>(raw));

    if (!request.folder.empty()) ::CreateDirectoryW(W(request.folder), nullptr);
    // The outcomes are not looked at: whether the file exists afterwards is the only answer.
    link->SetPath(W(request.target));
    link->SetArguments(W(request.arguments));
    link->SetWorkingDirectory(W(request.workingDirectory));
    file->Save(W(request.linkFile), FALSE);
  }

  bool FileExists(const std::u16string& path) override {
    const DWORD attributes = ::GetFileAttributesW(W(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
};

}  // namespace

ShellLinks& ShellLinks::Default() {
  static const std::unique_ptr<ShellLinks> links = CheckingPaths(std::make_unique<Win32ShellLinks>());
  return *links;
}

}  // namespace vorta::platform
