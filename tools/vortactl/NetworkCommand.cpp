// vortactl sit: the installer's network check (OtestujSit) with the user's hints, then which protocol
// families open a socket; the socket library is released again before the command ends.
#include "Commands.h"
#include "vorta/TestSiteUn.h"

namespace vortactl {
namespace {

namespace site = vorta::TestSiteUn;

std::u16string YesNo(bool value) { return value ? u"ano" : u"ne"; }

// Releases the socket library on every way out of the command.
struct SocketLibraryRelease {
  ~SocketLibraryRelease() { site::UvolniDLL(); }
};

Runner DefineNetwork(CLI::App& command) {
  const Arg hintTcpIp = AddArgument(command, "rada-tcpip", "rada uživateli, když chybí TCP/IP", Optional);
  const Arg hintLibrary = AddArgument(command, "rada-knihovna", "rada uživateli, když chybí knihovna soketů", Optional);
  return [=] {
    const SocketLibraryRelease release;
    site::OtestujSit(hintTcpIp.Given() ? hintTcpIp.Text() : u"", hintLibrary.Given() ? hintLibrary.Text() : u"");
    PrintLine(u"Síť je v pořádku.");
    PrintLine(u"TCP/IP  = " + YesNo(site::TestujTCPIP()));
    PrintLine(u"IPX     = " + YesNo(site::TestujIPX()));
    PrintLine(u"NetBIOS = " + YesNo(site::TestujNetBios()));
    return kDone;
  };
}

const CommandRegistrar kNetwork({"sit", "ověří síť (knihovna soketů, TCP/IP, IPX, NetBIOS)", &DefineNetwork});

}  // namespace
}  // namespace vortactl
