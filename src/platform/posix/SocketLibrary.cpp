// POSIX: the system's own sockets stand in for the socket library. It always "loads" (there is nothing
// to load); its entries take the Windows Sockets numbers and map them: the family AF_INET (2) and the
// types SOCK_STREAM (1), SOCK_DGRAM (2) and SOCK_RAW (3) exist, every other family (IPX, NetBIOS, ...)
// is refused with EAFNOSUPPORT. The start-up answers version 1.1 as Windows does.
#include "platform/SocketLibrary.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vorta/TestSiteUn.h"

namespace vorta::platform {
namespace {

namespace site = vorta::TestSiteUn;

constexpr ModuleHandle SystemSockets = 1;
constexpr std::int32_t WsaVersionNotSupported = 10092;  // WSAVERNOTSUPPORTED

// A version word is the major number in its low byte and the minor one in its high byte.
int Ordered(std::uint16_t version) { return (version & 0xFF) * 256 + (version >> 8); }

std::int32_t Startup(std::uint16_t versionRequired, site::TWSAData* data) {
  if (!data) return 10014;  // WSAEFAULT
  constexpr std::uint16_t Highest = 0x0202;
  std::memset(data, 0, sizeof *data);
  data->wHighVersion = Highest;
  data->wVersion = Ordered(versionRequired) < Ordered(Highest) ? versionRequired : Highest;
  if ((versionRequired & 0xFF) == 0) return WsaVersionNotSupported;
  std::strcpy(data->szDescription, "POSIX sockets");
  std::strcpy(data->szSystemStatus, "Running");
  return 0;
}

std::int32_t Cleanup() { return 0; }

std::int32_t CloseSocket(site::TSocket s) { return ::close(static_cast<int>(s)) == 0 ? 0 : -1; }

site::TSocket OpenSocket(std::int32_t af, std::int32_t type, std::int32_t protocol) {
  int nativeType = 0;
  switch (type) {
    case 1: nativeType = SOCK_STREAM; break;
    case 2: nativeType = SOCK_DGRAM; break;
    case 3: nativeType = SOCK_RAW; break;
    default: errno = ESOCKTNOSUPPORT; return site::InvalidSocket;
  }
  if (af != 2) {
    errno = EAFNOSUPPORT;
    return site::InvalidSocket;
  }
  const int s = ::socket(AF_INET, nativeType | SOCK_CLOEXEC, protocol);
  return s < 0 ? site::InvalidSocket : static_cast<site::TSocket>(s);
}

std::int32_t LastSocketError() { return errno; }

class PosixSocketLibrary final : public SocketLibrary {
 public:
  ModuleHandle Load() override { return SystemSockets; }
  void* Lookup(ModuleHandle library, const std::string& entryName) override {
    if (library != SystemSockets) return nullptr;
    if (entryName == "WSAStartup") return Entry<site::TFWSAStartup>(&Startup);
    if (entryName == "WSACleanup") return Entry<site::TFWSACleanup>(&Cleanup);
    if (entryName == "closesocket") return Entry<site::TFclosesocket>(&CloseSocket);
    if (entryName == "socket") return Entry<site::TFsocket>(&OpenSocket);
    if (entryName == "WSAGetLastError") return Entry<site::TFWSAGetLastError>(&LastSocketError);
    return nullptr;
  }
  void Free(ModuleHandle) override {}

 private:
  // The entry has exactly the public type; the caller turns the address back into it.
  template <class EntryType>
  static void* Entry(EntryType entry) {
    return reinterpret_cast<void*>(entry);
  }
};

}  // namespace

SocketLibrary& SocketLibrary::Default() {
  static PosixSocketLibrary library;
  return library;
}

}  // namespace vorta::platform
