// The socket library of the network test: loaded by name, its entry points looked up by name. On
// Windows it is wsock32.dll through the library loader (so that a test can hide the library or an
// entry); off Windows the system's own sockets stand in for it, under the same entry names.
#pragma once

#include <string>

#include "platform/Facility.h"
#include "platform/Library.h"

namespace vorta::platform {

class SocketLibrary {
 public:
  virtual ~SocketLibrary() = default;
  // 0 when the library cannot be loaded.
  virtual ModuleHandle Load() = 0;
  // The entry point of that name (WSAStartup, WSACleanup, closesocket, socket, WSAGetLastError, with
  // the signatures of vorta/TestSiteUn.h), or nullptr.
  virtual void* Lookup(ModuleHandle library, const std::string& entryName) = 0;
  virtual void Free(ModuleHandle library) = 0;
  static SocketLibrary& Default();
};

}  // namespace vorta::platform
