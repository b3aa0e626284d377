// The host name through the real Windows Sockets library, with the library loader standing between:
// it can fail the load, hide an entry point, or put a failing one in its place, so that each of the
// four failures is reached with the real library and every load is seen to be released.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dbaccess/MachineName.h"
#include "platform/Library.h"
#include "vorta/Exceptions.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/Text.h"

namespace vorta::SpecDBFunc {
namespace {

using platform::ModuleHandle;

// What the replaced entries saw, and the real entries they pass on to.
struct Seen {
  // -1 means the replacement entry was never called; cleanups counts calls that went through
  // CountingCleanup.
  int startupVersion = -1;
  int nameLength = -1;
  int cleanups = 0;
};
// Global because the replacement entries are plain function pointers with nowhere else to keep
// state; each case resets it.
Seen seen;
using StartupEntry = int(WINAPI*)(WORD, void*);
using CleanupEntry = int(WINAPI*)();
// Set by Lookup before it hands out a replacement, so the replacement can pass the call on to the
// real entry.
StartupEntry realStartup = nullptr;
CleanupEntry realCleanup = nullptr;

// Forwards to the real WSAStartup, so the library is really initialised and the later cleanup is
// balanced.
int WINAPI RecordingStartup(WORD version, void* data) {
  seen.startupVersion = version;
  return realStartup(version, data);
}
// Never calls the real WSAStartup, so no cleanup is expected in that case.
int WINAPI RefusingStartup(WORD version, void*) {
  seen.startupVersion = version;
  return 10092;  // WSAVERNOTSUPPORTED
}
// Records the buffer length and reports failure without writing to the buffer.
int WINAPI FailingGetHostName(char*, int length) {
  seen.nameLength = length;
  return -1;  // SOCKET_ERROR
}
int WINAPI CountingCleanup() {
  ++seen.cleanups;
  return realCleanup();
}

class SocketLibraryLoader final : public platform::LibraryLoader {
 public:
  ModuleHandle Load(const std::u16string& fileName) override {
    // Every requested name is recorded, even when the load is made to fail; open counts only loads
    // that succeeded.
    loaded.push_back(fileName);
    if (failLoad) return 0;
    const ModuleHandle module = real_.Load(fileName);
    if (module) ++open;
    return module;
  }
  void* Lookup(ModuleHandle module, const std::string& entryName) override {
    // A hidden entry looks to the caller as if the library did not export it.
    if (hidden.count(entryName)) return nullptr;
    void* entry = real_.Lookup(module, entryName);
    // WSAStartup is always replaced: by the refusing entry when refuseStartup is set, otherwise by
    // the recording one.
    if (entryName == "WSAStartup") {
      realStartup = reinterpret_cast<StartupEntry>(entry);
      return refuseStartup ? reinterpret_cast<void*>(&RefusingStartup) : reinterpret_cast<void*>(&RecordingStartup);
    }
    if (entryName == "gethostname" && failName) return reinterpret_cast<void*>(&FailingGetHostName);
    if (entryName == "WSACleanup") {
      realCleanup = reinterpret_cast<CleanupEntry>(entry);
      return reinterpret_cast<void*>(&CountingCleanup);
    }
    return entry;
  }
  void Free(ModuleHandle module) override {
    // open drops only for a real handle, so it returns to 0 exactly when every successful load was
    // freed.
    if (module) --open;
    real_.Free(module);
  }

  bool failLoad = false;
  bool refuseStartup = false;
  bool failName = false;
  std::set<std::string> hidden;
  std::vector<std::u16string> loaded;
  int open = 0;

 private:
  // All real work goes to the default loader.
  platform::LibraryLoader& real_ = platform::LibraryLoader::Default();
};

const std::u16string kEntryMissing = u"Nelze najít metodu v knihovně pro komunikaci";

TEST(SocketLibrary, EachStepThatFailsHasItsMessage) {
  // cleanups is the number of WSACleanup calls through the counter: 0 when startup never succeeded
  // or WSACleanup is hidden, 1 otherwise.
  const struct {
    const char* label;
    bool failLoad, refuseStartup, failName;
    std::set<std::string> hidden;
    std::u16string message;  // empty: the host name is answered
    int cleanups;
  } cases[] = {
      {"every step works", false, false, false, {}, u"", 1},
      {"the library does not load", true, false, false, {}, kEntryMissing, 0},
      {"no WSAStartup", false, false, false, {"WSAStartup"}, kEntryMissing, 0},
      {"WSAStartup refuses", false, true, false, {}, u"Nelze inicializovat komunikaci přes sokety", 0},
      {"no gethostname", false, false, false, {"gethostname"}, kEntryMissing, 1},
      {"gethostname fails", false, false, true, {}, u"Nelze zjistit jméno stanice", 1},
      {"no WSACleanup", false, false, false, {"WSACleanup"}, u"Nelze uzavřít komunikaci se sokety", 0},
      {"gethostname fails and no WSACleanup", false, false, true, {"WSACleanup"},
       u"Nelze uzavřít komunikaci se sokety", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    seen = {};
    SocketLibraryLoader loader;
    loader.failLoad = c.failLoad;
    loader.refuseStartup = c.refuseStartup;
    loader.failName = c.failName;
    loader.hidden = c.hidden;
    // For this case only, GetLocalHostName loads the library through this loader.
    platform::ScopedOverride<platform::LibraryLoader> useLoader(loader);
    if (c.message.empty()) {
      // On success the answer must match the DNS host name the system reports.
      EXPECT_EQ(GetLocalHostName(), test::MachineHostName());
    } else {
      try {
        GetLocalHostName();
        ADD_FAILURE() << "no exception";
      } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), c.message);
      }
    }
    // Each call loads wsock32.dll exactly once, whichever step fails.
    EXPECT_EQ(loader.loaded, std::vector<std::u16string>{u"wsock32.dll"});
    EXPECT_EQ(loader.open, 0) << "the socket library was not released";
    EXPECT_EQ(seen.cleanups, c.cleanups);
    if (!c.failLoad && !c.hidden.count("WSAStartup")) {
      // Whenever WSAStartup was reached it was asked for version 0x0101, which is Winsock 1.1.
      EXPECT_EQ(seen.startupVersion, 0x0101);
    }
    if (c.failName) {
      // gethostname was given a 100-character buffer.
      EXPECT_EQ(seen.nameLength, 100);
    }
  }
}

}  // namespace
}  // namespace vorta::SpecDBFunc
