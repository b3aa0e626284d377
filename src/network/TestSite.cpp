// TestSiteUn: the socket library loaded into module state, its entry points looked up by name, and the
// three socket tests over it. OtestujSit words what is missing for the user.
#include "vorta/TestSiteUn.h"

#include "network/Units.h"
#include "platform/SocketLibrary.h"
#include "vorta/Exceptions.h"

namespace vorta::TestSiteUn {

namespace {

constexpr std::uint16_t WindowsSockets11 = 0x0101;

constexpr char16_t LibraryMissing[] =
    u"Soubor \"WSock32.dll\" nenalezen. Asi nemáte nainstalovanou síťovou kartu!\r\n";
constexpr char16_t LibraryHint[] =
    u"Můžete buď nevolit síťovou verzi nebo prosím nainstalujte ovladač a spusťte instalaci síťové verze znovu.";
constexpr char16_t TcpIpMissing[] = u"Nelze otevřít protokol TCP/IP. Asi nemáte tento protokol nainstalován!\r\n";
constexpr char16_t TcpIpHint[] =
    u"Můžete buď nevolit síťovou verzi nebo prosím nainstalujte protokol TCP/IP a spusťte instalaci znovu.";

template <class Entry>
Entry Find(platform::ModuleHandle library, const char* name) {
  return reinterpret_cast<Entry>(platform::Use<platform::SocketLibrary>().Lookup(library, name));
}

// Opens a socket of the row and closes it again; false without a loaded library.
bool OpensSocket(std::int32_t family, std::int32_t type, std::int32_t protocol) {
  const LoadedSockets& loaded = Sockets();
  if (!loaded.library || !loaded.socket) return false;
  const TSocket s = loaded.socket(family, type, protocol);
  if (s == InvalidSocket) return false;
  if (loaded.closesocket) loaded.closesocket(s);
  return true;
}

}  // namespace

LoadedSockets& Sockets() {
  static LoadedSockets loaded;
  return loaded;
}

bool NactiDLL() {
  LoadedSockets& loaded = Sockets();
  // A library loaded before is forgotten, not freed: each load is matched by one UvolniDLL at most.
  loaded = LoadedSockets{};
  loaded.library = platform::Use<platform::SocketLibrary>().Load();
  if (!loaded.library) return false;
  loaded.WSAStartup = Find<TFWSAStartup>(loaded.library, "WSAStartup");
  loaded.WSACleanup = Find<TFWSACleanup>(loaded.library, "WSACleanup");
  loaded.closesocket = Find<TFclosesocket>(loaded.library, "closesocket");
  loaded.socket = Find<TFsocket>(loaded.library, "socket");
  loaded.WSAGetLastError = Find<TFWSAGetLastError>(loaded.library, "WSAGetLastError");
  if (!loaded.WSAStartup || !loaded.WSACleanup || !loaded.closesocket || !loaded.socket) return false;
  TWSAData data{};
  if (loaded.WSAStartup(WindowsSockets11, &data) == 0) return true;
  loaded.WSACleanup();
  return false;
}

void UvolniDLL() {
  LoadedSockets& loaded = Sockets();
  if (!loaded.library) return;
  if (loaded.WSACleanup) loaded.WSACleanup();
  platform::Use<platform::SocketLibrary>().Free(loaded.library);
  loaded = LoadedSockets{};
}

bool TestujTCPIP() { return OpensSocket(2, 2, 0); }        // AF_INET, SOCK_DGRAM
bool TestujIPX() { return OpensSocket(6, 2, 1000); }       // AF_IPX, SOCK_DGRAM, NSPROTO_IPX
bool TestujNetBios() { return OpensSocket(17, 2, -2); }    // AF_NETBIOS, SOCK_DGRAM

void OtestujSit(const std::u16string& aHintTCPIP, const std::u16string& aHintDLL) {
  if (!NactiDLL()) throw Exception(LibraryMissing + (aHintDLL.empty() ? std::u16string(LibraryHint) : aHintDLL));
  if (!TestujTCPIP()) throw Exception(TcpIpMissing + (aHintTCPIP.empty() ? std::u16string(TcpIpHint) : aHintTCPIP));
}

frame::UnitLifetime& Lifetime() {
  static frame::UnitLifetime lifetime(nullptr, nullptr);
  return lifetime;
}

void initialization() { Lifetime().Start(); }
void Finalization() { Lifetime().Stop(); }

}  // namespace vorta::TestSiteUn
