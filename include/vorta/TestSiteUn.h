/// \file
/// TestSiteUn: tells an installer, before it sets up a network edition, whether this computer has a
/// usable network stack: whether the Windows Sockets 1.1 library (wsock32.dll) loads and starts, and
/// whether a socket of a protocol family opens. OtestujSit wraps the usual check and raises a two-line
/// Czech message that says what is missing and what to do.
///
/// The loaded library and its entry points are module state, set by NactiDLL and cleared by UvolniDLL;
/// they are meant for one thread (the installer's user-interface thread). The host ends its use of
/// Windows Sockets with UvolniDLL: neither OtestujSit nor the unit's stop releases the library.
///
/// Off Windows the system's own sockets stand in for the library: NactiDLL always succeeds, TestujTCPIP
/// opens an AF_INET datagram socket, TestujIPX and TestujNetBios answer false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vorta/Export.h"
#include "vorta/WinApi.h"

/// Whether this computer's network stack works, through Windows Sockets 1.1.
namespace vorta::TestSiteUn {

// ---- Platform records (Windows Sockets layouts) ----

/// An IPX socket address: the platform's SOCKADDR_IPX (14 bytes) padded with sa_zero to 16 bytes.
struct TSockAddr_Ipx {
  std::uint16_t sa_family;     ///< AF_IPX
  std::uint8_t sa_netnum[4];   ///< the network number
  std::uint8_t sa_nodenum[6];  ///< the node number
  std::uint16_t sa_socket;     ///< the socket number
  std::uint16_t sa_zero;       ///< padding
};
static_assert(sizeof(TSockAddr_Ipx) == 16 && offsetof(TSockAddr_Ipx, sa_netnum) == 2 &&
              offsetof(TSockAddr_Ipx, sa_nodenum) == 6 && offsetof(TSockAddr_Ipx, sa_socket) == 12 &&
              offsetof(TSockAddr_Ipx, sa_zero) == 14);

/// The longest description (WSADESCRIPTION_LEN) and system status (WSASYS_STATUS_LEN) of TWSAData,
/// without the terminating zero.
///@{
inline constexpr std::size_t WsaDescriptionLength = 256;
inline constexpr std::size_t WsaSystemStatusLength = 128;
///@}
/// The start-up information of Windows Sockets (the platform's WSADATA). Its field order differs
/// between 32-bit and 64-bit Windows, so it is declared as each lays it out; 400 bytes in a 32-bit
/// process, 408 in a 64-bit one. The Windows builds check it against the system's WSADATA.
#if UINTPTR_MAX > 0xFFFFFFFFu
struct TWSAData {
  std::uint16_t wVersion;                          ///< the version the caller is to use
  std::uint16_t wHighVersion;                      ///< the highest version the library supports
  std::uint16_t iMaxSockets;                       ///< the most sockets a process may open (Windows Sockets 1.1)
  std::uint16_t iMaxUdpDg;                         ///< the largest datagram (Windows Sockets 1.1)
  char* lpVendorInfo;                              ///< the vendor's own information (Windows Sockets 1.1)
  char szDescription[WsaDescriptionLength + 1];    ///< the library's description
  char szSystemStatus[WsaSystemStatusLength + 1];  ///< the library's status or configuration
};
static_assert(sizeof(TWSAData) == 408 && offsetof(TWSAData, lpVendorInfo) == 8 &&
              offsetof(TWSAData, szDescription) == 16 && offsetof(TWSAData, szSystemStatus) == 273);
#else
struct TWSAData {
  std::uint16_t wVersion;                          ///< the version the caller is to use
  std::uint16_t wHighVersion;                      ///< the highest version the library supports
  char szDescription[WsaDescriptionLength + 1];    ///< the library's description
  char szSystemStatus[WsaSystemStatusLength + 1];  ///< the library's status or configuration
  std::uint16_t iMaxSockets;                       ///< the most sockets a process may open (Windows Sockets 1.1)
  std::uint16_t iMaxUdpDg;                         ///< the largest datagram (Windows Sockets 1.1)
  char* lpVendorInfo;                              ///< the vendor's own information (Windows Sockets 1.1)
};
static_assert(sizeof(TWSAData) == 400 && offsetof(TWSAData, szDescription) == 4 &&
              offsetof(TWSAData, szSystemStatus) == 261 && offsetof(TWSAData, iMaxSockets) == 390 &&
              offsetof(TWSAData, iMaxUdpDg) == 392 && offsetof(TWSAData, lpVendorInfo) == 396);
#endif

/// The host entry of Windows Sockets (hostent). h_addr names the same field as h_addr_list; where the
/// platform's headers are included first, their h_addr (h_addr_list[0], the first address) applies.
#pragma push_macro("h_addr")
#undef h_addr
struct THostEnt {
  char* h_name;             ///< the host's official name
  char** h_aliases;         ///< its other names, a null-terminated list
  std::int16_t h_addrtype;  ///< the addresses' family (AF_INET)
  std::int16_t h_length;    ///< the length of each address in bytes
  union {
    char** h_addr_list;  ///< the addresses, a null-terminated list
    char** h_addr;       ///< the same field
  };
};
#pragma pop_macro("h_addr")
/// A pointer to a host entry.
using PHostEnt = THostEnt*;
static_assert(offsetof(THostEnt, h_addrtype) == 2 * sizeof(void*) &&
              offsetof(THostEnt, h_addr_list) == 3 * sizeof(void*) && sizeof(THostEnt) == 4 * sizeof(void*));

/// A socket: the platform's SOCKET, pointer-sized (32 bits in a 32-bit process); all bits set is no
/// socket (INVALID_SOCKET, -1).
using TSocket = std::uintptr_t;
/// No socket (INVALID_SOCKET).
inline constexpr TSocket InvalidSocket = ~TSocket{0};

/// \defgroup TestSiteUnEntryPoints TestSiteUn: Entry points of the socket library, looked up by these names
///@{

using TFWSAStartup = std::int32_t(VORTA_WINAPI*)(std::uint16_t wVersionRequired, TWSAData* WSData);  ///< "WSAStartup"
using TFWSACleanup = std::int32_t(VORTA_WINAPI*)();                                                   ///< "WSACleanup"
using TFclosesocket = std::int32_t(VORTA_WINAPI*)(TSocket s);                                         ///< "closesocket"
using TFsocket = TSocket(VORTA_WINAPI*)(std::int32_t af, std::int32_t Struct, std::int32_t protocol); ///< "socket"
using TFWSAGetLastError = std::int32_t(VORTA_WINAPI*)();  ///< "WSAGetLastError"
///@}

// ---- Routines ----

/// Loads the library (forgetting any loaded before without freeing it), looks up the five entry
/// points and starts Windows Sockets 1.1. True when WSAStartup, WSACleanup, closesocket and socket were
/// found and the start-up answered 0; a refused start-up is cleaned up again. On false the library
/// stays loaded until UvolniDLL.
VORTA_API bool NactiDLL();
/// When the library is loaded: WSACleanup (when found), free the library, forget it and its entries.
VORTA_API void UvolniDLL();

/// Whether a datagram socket of the family opens: TCP/IP (AF_INET), IPX (AF_IPX, NSPROTO_IPX), NetBIOS
/// (AF_NETBIOS, protocol -2). The socket is closed again. False, without calling the system, when no
/// library is loaded.
///@{
VORTA_API bool TestujTCPIP();
VORTA_API bool TestujIPX();
VORTA_API bool TestujNetBios();
///@}

/// NactiDLL, then TestujTCPIP. Raises Exception with two lines (CR LF between) when either fails: the
/// diagnosis and aHintDLL or aHintTCPIP, or for an empty hint the default one. Leaves the library loaded.
VORTA_API void OtestujSit(const std::u16string& aHintTCPIP, const std::u16string& aHintDLL);

/// Unit start and stop: both bodies are empty (the stop may run inside the module's unloading, where
/// no library may be freed).
///@{
VORTA_API void initialization();
VORTA_API void Finalization();
///@}

}  // namespace vorta::TestSiteUn
