// vortactl server: shows whether the database server of a kind runs on this computer (as a program with
// its window, or as a service and in which state), and starts or stops it as the applications do,
// waiting as the library waits.
#include <memory>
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

// Pairs a name accepted by --kind with the library's server type; the table below is searched by
// exact match on the lower-cased name.
struct Kind {
  const char16_t* name;
  fb::TServerType type;
};
// "firebird" and "firebird20" both give stFirebird20, so the default kind name and the explicit
// 2.0 name behave the same.
constexpr Kind kKinds[] = {
    {u"firebird", fb::stFirebird20}, {u"firebird15", fb::stFirebird15}, {u"firebird20", fb::stFirebird20},
    {u"firebird25", fb::stFirebird25}, {u"firebird30", fb::stFirebird30}, {u"interbase", fb::stInterbase},
};

// Czech label for each service state the library reports; a value outside the listed cases falls
// through to "?".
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
  // The first part comes from the caller's running test alone; the service part and window part
  // are appended after it.
  std::u16string line = std::u16string(label) + (running ? u": běží" : u": neběží");
  bool serviceRunning = false;
  if (serviceManager) {
    // The service is looked up by the display name the library gives for the current server type;
    // an empty result is reported as not installed.
    const std::u16string service = svc::FindService(u"", svc::SvcTypeWin32, svc::SvcStateAll, fb::GetName(serviceName));
    if (service.empty()) {
      line += u"; služba není nainstalována";
    } else {
      const svc::TSvcStatus status = svc::GetServiceStatus(service);
      serviceRunning = status == svc::ssRunning;
      line += u"; služba " + service + u": " + StateName(status);
    }
  }
  // The window class is added only when the part runs but its service is not running. For example,
  // a server started as a program gets the class appended, while a server whose service is in
  // ssRunning does not.
  if (running && !serviceRunning) line += u"; okno třídy " + fb::GetName(windowClass);
  PrintLine(line);
}

// Prints the installation folder, then one line each for the server and the guardian.
void ShowStatus(bool serviceManager) {
  const std::u16string root = ops::GetServerRootDir();
  PrintLine(u"Instalace: " + (root.empty() ? std::u16string(u"nenalezena") : root));
  ShowPart(u"Server", ops::IsServerRunningExt(), fb::ServerName, fb::ServerClass, serviceManager);
  ShowPart(u"Guardian", ops::IsGuardRunningExt(), fb::GuardianName, fb::GuardClass, serviceManager);
}

// The kind by its name, in any letter case; false for an unknown name.
bool KindByName(const std::u16string& text, fb::TServerType& kind) {
  // Lower-cased first, so "FireBird25" matches "firebird25".
  const std::u16string name = vorta::LowerCase(text);
  for (const Kind& k : kKinds) {
    if (name == k.name) {
      kind = k.type;
      return true;
    }
  }
  return false;
}

std::u16string CheckKind(const std::u16string& value) {
  // Only the yes/no answer matters here; the found kind is discarded.
  fb::TServerType kind{};
  if (KindByName(value, kind)) return {};
  return u"neznámý druh serveru „" + value + u"“ (firebird, firebird15, firebird20, firebird25, firebird30, interbase)";
}

std::u16string CheckAction(const std::u16string& value) {
  // Unlike the kind and protocol names, the action is compared with its letter case, so "Start" is
  // refused.
  if (value == u"status" || value == u"start" || value == u"stop") return {};
  return u"neznámá akce „" + value + u"“ (status, start, stop)";
}

int Server(const std::u16string& action, bool asService, bool withGuardian, fb::TServerType kind) {
  // The kind is set first, before anything below is asked of the library.
  fb::SetServerType(kind);
  // The service manager exists on the NT family only; off Windows the library finds no installation.
  const bool serviceManager = vorta::FileRoutines::FRSystemNT();
  // Without the service manager, status lines omit the service part, and a start requested with
  // --service is announced as a program.
  if (!serviceManager) {
    PrintLine(u"Na tomto systému není správce služeb Windows: služby serveru se zde nehledají, nespouštějí "
              u"ani nezastavují.");
  }
  if (action == u"status") {
    ShowStatus(serviceManager);
    return kDone;
  }
  if (action == u"start") {
    PrintLine(std::u16string(u"Spouštím server") + (asService && serviceManager ? u" jako službu" : u" jako program") +
              (withGuardian ? u" s guardianem" : u"") + u" (čeká se nejvýše 10 s)…");
    // Success is judged after StartDBServer returns: only the server must run, the guardian is not
    // checked.
    ops::StartDBServer(asService, withGuardian);
    ShowStatus(serviceManager);
    if (ops::IsServerRunningExt()) return kDone;
    PrintError(u"vortactl server: server se nepodařilo spustit");
    return kFailed;
  }
  // Any action other than status and start reaches here; CheckAction lets only "stop" through.
  PrintLine(u"Zastavuji guardian a server (čeká se nejvýše 21 s)…");
  ops::StopDBServer();
  ShowStatus(serviceManager);
  // Stopping succeeds only when neither the server nor the guardian is still running.
  if (!ops::IsServerRunningExt() && !ops::IsGuardRunningExt()) return kDone;
  PrintError(u"vortactl server: server se nepodařilo zastavit");
  return kFailed;
}

Runner DefineServer(CLI::App& command) {
  const Arg action = AddArgument(command, "akce",
                                 "status: co běží (server a guardian, okno, služba a její stav); start: spustí "
                                 "server, čeká nejvýše 10 s; stop: zastaví guardian a server, čeká nejvýše 21 s");
  action.Check(&CheckAction);
  // Held by shared_ptr so the storage CLI11 writes into outlives this function and is shared with
  // the runner's copies.
  auto asService = std::make_shared<bool>(false);
  auto withGuardian = std::make_shared<bool>(false);
  auto kindName = std::make_shared<std::string>("firebird");
  command.add_flag("--service", *asService, "spustí server jako službu");
  command.add_flag("--guardian", *withGuardian, "spustí server s guardianem");
  command.add_option("--kind", *kindName, "druh serveru: firebird (výchozí, Firebird 2.x), firebird15, firebird20, "
                                          "firebird25, firebird30, interbase")
      ->type_name("")
      ->check(CLI::Validator(
          [](std::string& value) { return vorta::ToUtf8(CheckKind(ArgumentText(value))); }, std::string()));
  return [=] {
    // The default stays only if KindByName fails, which the validator already prevents.
    fb::TServerType kind = fb::stFirebird20;
    KindByName(ArgumentText(*kindName), kind);
    return Server(action.Text(), *asService, *withGuardian, kind);
  };
}

// Registered during static initialization, together with the other commands.
const CommandRegistrar kServer({"server", "databázový server na tomto počítači: stav, spuštění, zastavení", &DefineServer});

}  // namespace
}  // namespace vortactl
