// vortactl server: shows whether the database server of a kind runs on this computer (as a program with
// its window, or as a service and in which state), and starts or stops it as the applications do,
// waiting as the library waits.
#include <cstdio>
#include <string>

#include "Commands.h"
#include "vorta/DBServerOperations.h"
#include "vorta/DBServices.h"
#include "vorta/FB_Consts.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vortactl {
namespace {

namespace fb = vorta::FB_Consts;
namespace svc = vorta::DBServices;
namespace ops = vorta::DBServerOperations;

constexpr char kUsage[] =
    "Použití: vortactl server status|start|stop [--service] [--guardian] [--kind firebird|firebird15|firebird30|interbase]\n"
    "  status      co běží: server a guardian (okno, služba a její stav)\n"
    "  start       spustí server (--service jako službu, --guardian s guardianem), čeká nejvýše 10 s\n"
    "  stop        zastaví guardian a server, čeká nejvýše 21 s\n"
    "  --kind      druh serveru; výchozí firebird (Firebird 2.x)\n";

struct Kind {
  const char16_t* name;
  fb::TServerType type;
};
constexpr Kind kKinds[] = {
    {u"firebird", fb::stFirebird20}, {u"firebird15", fb::stFirebird15}, {u"firebird20", fb::stFirebird20},
    {u"firebird25", fb::stFirebird25}, {u"firebird30", fb::stFirebird30}, {u"interbase", fb::stInterbase},
};

std::u16string StateName(svc::TSvcStatus status) {
  switch (status) {
    case svc::ssUnknown:
      return u"neznámý";
    case svc::ssStopped:
      return u"zastavena";
    case svc::ssStartPending:
      return u"spouští se";
    case svc::ssStopPending:
      return u"zastavuje se";
    case svc::ssRunning:
      return u"běží";
    case svc::ssContinuePending:
      return u"pokračuje";
    case svc::ssPausePending:
      return u"pozastavuje se";
    case svc::ssPaused:
      return u"pozastavena";
    case svc::ssError:
      return u"chyba";
  }
  return u"?";
}

// One line for the server or the guardian: running or not, and how (its service and the service's
// state, or a window of its class: whatever runs without its service running shows a window).
void ShowPart(const char16_t* label, bool running, fb::TServerName serviceName, fb::TServerName windowClass,
              bool serviceManager) {
  std::u16string line = std::u16string(label) + (running ? u": běží" : u": neběží");
  bool serviceRunning = false;
  if (serviceManager) {
    const std::u16string service = svc::FindService(u"", svc::SvcTypeWin32, svc::SvcStateAll, fb::GetName(serviceName));
    if (service.empty()) {
      line += u"; služba není nainstalována";
    } else {
      const svc::TSvcStatus status = svc::GetServiceStatus(service);
      serviceRunning = status == svc::ssRunning;
      line += u"; služba " + service + u": " + StateName(status);
    }
  }
  if (running && !serviceRunning) line += u"; okno třídy " + fb::GetName(windowClass);
  PrintLine(line);
}

void ShowStatus(bool serviceManager) {
  const std::u16string root = ops::GetServerRootDir();
  PrintLine(u"Instalace: " + (root.empty() ? std::u16string(u"nenalezena") : root));
  ShowPart(u"Server", ops::IsServerRunningExt(), fb::ServerName, fb::ServerClass, serviceManager);
  ShowPart(u"Guardian", ops::IsGuardRunningExt(), fb::GuardianName, fb::GuardClass, serviceManager);
}

int Server(const Args& args) {
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::u16string action = args[0];
  bool asService = false;
  bool withGuardian = false;
  fb::TServerType kind = fb::stFirebird20;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == u"--service") {
      asService = true;
    } else if (args[i] == u"--guardian") {
      withGuardian = true;
    } else if (args[i] == u"--kind" && i + 1 < args.size()) {
      const std::u16string name = vorta::LowerCase(args[++i]);
      bool known = false;
      for (const Kind& k : kKinds) {
        if (name == k.name) {
          kind = k.type;
          known = true;
        }
      }
      if (!known) {
        std::fprintf(stderr, "vortactl server: neznámý druh serveru '%s'\n", vorta::ToUtf8(name).c_str());
        std::fputs(kUsage, stderr);
        return 2;
      }
    } else {
      std::fprintf(stderr, "vortactl server: neznámý argument '%s'\n", vorta::ToUtf8(args[i]).c_str());
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (action != u"status" && action != u"start" && action != u"stop") {
    std::fprintf(stderr, "vortactl server: neznámá akce '%s'\n", vorta::ToUtf8(action).c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }

  fb::SetServerType(kind);
  // The service manager exists on the NT family only; off Windows the library finds no installation.
  const bool serviceManager = vorta::FileRoutines::FRSystemNT();
  if (!serviceManager) {
    PrintLine(u"Na tomto systému není správce služeb Windows: služby serveru se zde nehledají, nespouštějí "
              u"ani nezastavují.");
  }
  if (action == u"status") {
    ShowStatus(serviceManager);
    return 0;
  }
  if (action == u"start") {
    PrintLine(std::u16string(u"Spouštím server") + (asService && serviceManager ? u" jako službu" : u" jako program") +
              (withGuardian ? u" s guardianem" : u"") + u" (čeká se nejvýše 10 s)…");
    std::fflush(stdout);
    ops::StartDBServer(asService, withGuardian);
    ShowStatus(serviceManager);
    if (ops::IsServerRunningExt()) return 0;
    std::fputs("vortactl server: server se nepodařilo spustit\n", stderr);
    return 1;
  }
  PrintLine(u"Zastavuji guardian a server (čeká se nejvýše 21 s)…");
  std::fflush(stdout);
  ops::StopDBServer();
  ShowStatus(serviceManager);
  if (!ops::IsServerRunningExt() && !ops::IsGuardRunningExt()) return 0;
  std::fputs("vortactl server: server se nepodařilo zastavit\n", stderr);
  return 1;
}

const CommandRegistrar kServer({"server",
                                "status|start|stop [--service] [--guardian] [--kind firebird|interbase]: "
                                "databázový server na tomto počítači",
                                &Server});

}  // namespace
}  // namespace vortactl
