// vortactl sit: the installer's network check (OtestujSit) with the user's hints, then which protocol
// families open a socket; the socket library is released again before the command ends.
#include <cstdio>

#include "Commands.h"
#include "vorta/Exceptions.h"
#include "vorta/TestSiteUn.h"
#include "vorta/Text.h"

namespace vortactl {
namespace {

namespace site = vorta::TestSiteUn;

std::u16string YesNo(bool value) { return value ? u"ano" : u"ne"; }

int Network(const Args& args) {
  if (args.size() > 2) {
    std::fputs("Použití: vortactl sit [rada-tcpip] [rada-knihovna]\n", stderr);
    return 2;
  }
  const std::u16string hintTcpIp = args.size() > 0 ? args[0] : u"";
  const std::u16string hintLibrary = args.size() > 1 ? args[1] : u"";
  int rc = 0;
  try {
    site::OtestujSit(hintTcpIp, hintLibrary);
    PrintLine(u"Síť je v pořádku.");
    PrintLine(u"TCP/IP  = " + YesNo(site::TestujTCPIP()));
    PrintLine(u"IPX     = " + YesNo(site::TestujIPX()));
    PrintLine(u"NetBIOS = " + YesNo(site::TestujNetBios()));
  } catch (const vorta::Exception& e) {
    std::fprintf(stderr, "%s\n", vorta::ToUtf8(e.Message()).c_str());
    rc = 1;
  }
  site::UvolniDLL();
  return rc;
}

const CommandRegistrar kNetwork({"sit", "[rada-tcpip] [rada-knihovna]: ověří síť (knihovna soketů, TCP/IP)", &Network});

}  // namespace
}  // namespace vortactl
