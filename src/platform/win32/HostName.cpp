// Win32: the host name through the Windows Sockets 1.1 library, loaded by name (through the library
// loader, so that a test can hide its entries) for each question and released on every way out.
#include "platform/HostName.h"

#include <winsock2.h>

#include "platform/Library.h"
#include "vorta/Text.h"

namespace vorta::platform {
namespace {

using StartupEntry = int(WINAPI*)(WORD version, WSADATA* data);
using HostNameEntry = int(WINAPI*)(char* name, int length);
using CleanupEntry = int(WINAPI*)();

class LoadedLibrary {
 public:
  LoadedLibrary(LibraryLoader& loader, const std::u16string& fileName)
      : loader_(loader), module_(loader.Load(fileName)) {}
  ~LoadedLibrary() { loader_.Free(module_); }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // A library that did not load has no entries.
  template <class Entry>
  Entry Find(const char* entryName) {
    return module_ ? reinterpret_cast<Entry>(loader_.Lookup(module_, entryName)) : nullptr;
  }

 private:
  LibraryLoader& loader_;
  ModuleHandle module_;
};

class Win32HostNameQuery final : public HostNameQuery {
 public:
  HostNameFailure LocalHostName(std::u16string& name) override {
    LoadedLibrary sockets(Use<LibraryLoader>(), u"wsock32.dll");
    const auto startup = sockets.Find<StartupEntry>("WSAStartup");
    if (!startup) return HostNameFailure::EntryMissing;
    WSADATA data{};
    if (startup(MAKEWORD(1, 1), &data) != 0) return HostNameFailure::StartupFailed;

    // Once started, the socket layer is cleaned up whatever the name question gave.
    HostNameFailure result = HostNameFailure::None;
    std::u16string found;
    char buffer[101] = {};  // the call gets 100 bytes; the last one keeps the text terminated
    if (const auto hostNameEntry = sockets.Find<HostNameEntry>("gethostname"); !hostNameEntry) {
      result = HostNameFailure::EntryMissing;
    } else if (hostNameEntry(buffer, 100) != 0) {
      result = HostNameFailure::NameFailed;
    } else {
      found = FromAnsi(buffer);
    }
    const auto cleanup = sockets.Find<CleanupEntry>("WSACleanup");
    if (!cleanup) return HostNameFailure::CleanupMissing;
    cleanup();
    if (result == HostNameFailure::None) name = std::move(found);
    return result;
  }
};

}  // namespace

HostNameQuery& HostNameQuery::Default() {
  static Win32HostNameQuery query;
  return query;
}

}  // namespace vorta::platform
