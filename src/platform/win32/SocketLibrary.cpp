// Win32: wsock32.dll through the library loader. The public socket records and entry types must be the
// system's, which the build checks here.
#include "platform/SocketLibrary.h"

#include <winsock2.h>
#include <wsipx.h>

#include <cstddef>

#include "vorta/TestSiteUn.h"

namespace vorta::platform {
namespace {

namespace site = vorta::TestSiteUn;

// These records go to the system as they are, so size and every offset must match; the two array
// sizes at the end are compared too, since offsets alone do not pin their lengths.
static_assert(sizeof(site::TWSAData) == sizeof(WSADATA));
static_assert(offsetof(site::TWSAData, wVersion) == offsetof(WSADATA, wVersion));
static_assert(offsetof(site::TWSAData, wHighVersion) == offsetof(WSADATA, wHighVersion));
static_assert(offsetof(site::TWSAData, szDescription) == offsetof(WSADATA, szDescription));
static_assert(offsetof(site::TWSAData, szSystemStatus) == offsetof(WSADATA, szSystemStatus));
static_assert(offsetof(site::TWSAData, iMaxSockets) == offsetof(WSADATA, iMaxSockets));
static_assert(offsetof(site::TWSAData, iMaxUdpDg) == offsetof(WSADATA, iMaxUdpDg));
static_assert(offsetof(site::TWSAData, lpVendorInfo) == offsetof(WSADATA, lpVendorInfo));
static_assert(sizeof(site::TWSAData::szDescription) == sizeof(WSADATA::szDescription));
static_assert(sizeof(site::TWSAData::szSystemStatus) == sizeof(WSADATA::szSystemStatus));

// SOCKADDR_IPX ends with sa_socket; the unit's record pads it to the 16 bytes of a socket address.
static_assert(sizeof(SOCKADDR_IPX) == 14 && sizeof(site::TSockAddr_Ipx) == sizeof(sockaddr));
// Only the field offsets are matched: the unit's record is 16 bytes against 14, the extra two at
// its end.
static_assert(offsetof(site::TSockAddr_Ipx, sa_netnum) == offsetof(SOCKADDR_IPX, sa_netnum));
static_assert(offsetof(site::TSockAddr_Ipx, sa_nodenum) == offsetof(SOCKADDR_IPX, sa_nodenum));
static_assert(offsetof(site::TSockAddr_Ipx, sa_socket) == offsetof(SOCKADDR_IPX, sa_socket));

static_assert(sizeof(site::THostEnt) == sizeof(hostent));
static_assert(offsetof(site::THostEnt, h_aliases) == offsetof(hostent, h_aliases));
static_assert(offsetof(site::THostEnt, h_addrtype) == offsetof(hostent, h_addrtype));
static_assert(offsetof(site::THostEnt, h_length) == offsetof(hostent, h_length));
static_assert(offsetof(site::THostEnt, h_addr_list) == offsetof(hostent, h_addr_list));

// The build stops if the headers give these handles or constants other values.
static_assert(sizeof(site::TSocket) == sizeof(SOCKET) && site::InvalidSocket == INVALID_SOCKET);
static_assert(AF_INET == 2 && AF_IPX == 6 && AF_NETBIOS == 17 && SOCK_DGRAM == 2 && NSPROTO_IPX == 1000);

class Win32SocketLibrary final : public SocketLibrary {
 public:
  // Each call goes to the loader anew; the handle is given back through Free.
  ModuleHandle Load() override { return Use<LibraryLoader>().Load(u"wsock32.dll"); }
  void* Lookup(ModuleHandle library, const std::string& entryName) override {
    // A null library gives nullptr without asking the loader.
    return library ? Use<LibraryLoader>().Lookup(library, entryName) : nullptr;
  }
  void Free(ModuleHandle library) override { Use<LibraryLoader>().Free(library); }
};

}  // namespace

// One stateless instance, created on the first call.
SocketLibrary& SocketLibrary::Default() {
  static Win32SocketLibrary library;
  return library;
}

}  // namespace vorta::platform
