// vortactl connect, validate, sweep and adduser: an application's database opened as the application
// opens it (with the repairs of the first run), and the maintenance routines of the service manager.
//   vortactl connect <aplikace> [složka] [--user JMÉNO]
//   vortactl validate <databáze> [--repair] [--wait] [--server JMÉNO] [--protocol tcp|local] [--user JMÉNO]
//   vortactl sweep <databáze> [the server options]
//   vortactl adduser <jméno> [the server options]
// The administrator's password is the library's remembered server login (VORTA_SERVER_PASSWORD); when
// the server refuses it, it is read from the terminal without echo. A new user's password is read from
// the terminal without echo, or from standard input when that is not a terminal. Never from the
// command line.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Commands.h"
#include "ServerLogin.h"
#include "vorta/FileRoutines.h"
#include "vorta/GlobDefs.h"
#include "vorta/IBX.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/Text.h"

namespace vortactl {
namespace {

namespace sdb = vorta::SpecDBFunc;

// The administrator's login for the library's routines: the remembered one when the server takes it,
// else one typed (the shared reading of backup and restore). False when none works.
bool SettleAdministratorLogin(const ServerOptions& options) {
  const std::optional<std::u16string> password = WorkingPassword(options);
  if (!password) return false;
  sdb::ServerLoginUser() = options.user;
  sdb::ServerLoginPassword() = *password;
  return true;
}

// ---- connect ----------------------------------------------------------------------------------------

bool ParseApplication(const std::u16string& text, vorta::GlobDefs::TInstAplikace& app) {
  for (std::size_t i = 1; i < vorta::GlobDefs::InstAplikaceStr.size(); ++i) {
    if (vorta::SameText(text, vorta::GlobDefs::InstAplikaceStr[i])) {
      app = static_cast<vorta::GlobDefs::TInstAplikace>(i);
      return true;
    }
  }
  return false;
}

std::u16string CheckApplication(const std::u16string& value) {
  vorta::GlobDefs::TInstAplikace app{};
  return ParseApplication(value, app) ? std::u16string() : u"neznámá aplikace „" + value + u"“ (Kalos, Olm, Zeb)";
}

int Connect(const Arg& application, const Arg& folderArg, const std::u16string& userGiven) {
  vorta::GlobDefs::TInstAplikace app{};
  ParseApplication(application.Text(), app);
  const std::u16string folder =
      folderArg.Given() ? FolderArgument(folderArg.Text()) : std::u16string();
  const sdb::TConnectInfo info = sdb::getConnectInfo(app, folder);
  const std::u16string database =
      info.ServerName + vorta::FileRoutines::GetLocalPathWithDelimitorExt(info.AliasName) + u"CISELNIKY.FDB";
  // The application's login: the remembered administrator, or a user whose password is typed.
  const std::u16string user = userGiven.empty() ? sdb::ServerLoginUser() : userGiven;
  std::u16string password = sdb::ServerLoginPassword();
  if (!userGiven.empty() && !vorta::SameText(userGiven, sdb::ServerLoginUser())) {
    const auto typed = ReadPasswordWithoutEcho(u"Heslo uživatele " + user + u": ");
    if (!typed) throw vorta::Exception(u"Heslo nebylo zadáno.");
    password = *typed;
  }
  PrintLine(u"Databáze: " + database);
  int waits = 0;
  vorta::IBX::TIBDatabase db;
  sdb::TryConnectDB(app, &db, info.Protocol, info.ServerName, user, password, database,
                    [&](std::int32_t proc, const std::u16string& text) {
                      if (proc > 0) {
                        waits = proc;
                        PrintLine(text + u" (" + vorta::IntToStr(proc) + u". čekání, 2 s)");
                      } else {
                        PrintLine(text);
                      }
                    });
  PrintLine(u"Připojeno jako " + user + (waits ? u" po " + vorta::IntToStr(waits) + u" čekáních" : u"") + u".");
  db.Close();
  return kDone;
}

Runner DefineConnect(CLI::App& command) {
  const Arg application = AddArgument(command, "aplikace", "aplikace: Kalos, Olm, Zeb");
  application.Check(&CheckApplication);
  const Arg folder = AddArgument(command, "složka", "složka s konfigurací (jinak složka programu)", Optional);
  auto user = std::make_shared<std::string>();
  command.add_option("--user", *user, "uživatel aplikace (výchozí správce serveru; heslo se zadá)")->type_name("JMÉNO");
  return [=] { return Connect(application, folder, ArgumentText(*user)); };
}

// ---- validate, sweep, adduser ------------------------------------------------------------------------

// Runs the check or repair to its end and prints what the server reported; exit 1 when it found problems.
int ValidateAndWait(const std::u16string& database, const ServerOptions& login, bool repair) {
  vorta::IBX::TIBValidationService service;
  service.Params().Add(u"user_name=" + sdb::ServerLoginUser());
  service.Params().Add(u"password=" + sdb::ServerLoginPassword());
  service.ServerName = login.server;
  service.Protocol = login.protocol;
  service.DatabaseName = database;
  service.Options = repair ? sdb::CorrectDBOptions() : sdb::CheckDBOptions();
  service.Verbose = true;
  sdb::AttachWithLogin(service);
  std::u16string problems;
  try {
    service.ServiceStart();
    while (!service.Eof()) {
      const std::u16string line = service.GetNextLine();
      if (!vorta::Trim(line).empty()) problems += line + u"\n";
    }
    service.IsServiceRunning();
  } catch (const vorta::IBX::EIBError& e) {
    // Firebird reports what the check found as the failure of the run ("Summary of validation errors").
    if (e.Message().find(u"validation errors") == std::u16string::npos) throw;
    problems += e.Message() + u"\n";
  }
  if (problems.empty()) {
    PrintLine(repair ? u"Oprava dokončena, server nehlásí žádné chyby." : u"Kontrola dokončena: databáze je v pořádku.");
    return kDone;
  }
  PrintLine(repair ? u"Oprava dokončena; server hlásí:" : u"Kontrola našla chyby:");
  Print(problems);
  return kFailed;
}

Runner DefineValidate(CLI::App& command) {
  const Arg database = AddArgument(command, "databáze", "soubor databáze, jak jej vidí server");
  auto repair = std::make_shared<bool>(false);
  auto wait = std::make_shared<bool>(false);
  command.add_flag("--repair", *repair, "opraví poškozené struktury (jinak jen kontrola, nic nemění)");
  command.add_flag("--wait", *wait, "počká na konec a vypíše, co server našel");
  const auto server = AddServerOptions(command);
  return [=] {
    const ServerOptions login = server();
    if (!SettleAdministratorLogin(login)) return kFailed;
    if (*wait) return ValidateAndWait(database.Text(), login, *repair);
    vorta::TStringList unused;
    if (*repair) {
      sdb::CorrectDBValidation(database.Text(), login.server, login.protocol, unused);
      PrintLine(u"Oprava databáze spuštěna.");
    } else {
      sdb::CheckDBValidation(database.Text(), login.server, login.protocol, unused);
      PrintLine(u"Kontrola databáze spuštěna.");
    }
    return kDone;
  };
}

Runner DefineSweep(CLI::App& command) {
  const Arg database = AddArgument(command, "databáze", "soubor databáze, jak jej vidí server");
  const auto server = AddServerOptions(command);
  return [=] {
    const ServerOptions login = server();
    if (!SettleAdministratorLogin(login)) return kFailed;
    sdb::MakeSweep(login.server, database.Text(), login.protocol);
    PrintLine(u"Úklid databáze (sweep) spuštěn.");
    return kDone;
  };
}

Runner DefineAddUser(CLI::App& command) {
  const Arg name = AddArgument(command, "jméno", "jméno uživatele serveru");
  const auto server = AddServerOptions(command);
  return [=] {
    const ServerOptions login = server();
    if (!SettleAdministratorLogin(login)) return kFailed;
    const auto password = ReadPasswordWithoutEcho(u"Heslo nového uživatele " + name.Text() + u": ");
    if (!password) throw vorta::Exception(u"Heslo nebylo zadáno.");
    sdb::AddServerUser(login.protocol, login.server, name.Text(), *password, u"", u"", u"");
    PrintLine(u"Uživatel " + name.Text() + u" může se zadaným heslem pracovat se serverem " + ServerCaption(login) +
              u".");
    return kDone;
  };
}

const CommandRegistrar kConnect(
    {"connect", "otevře databázi aplikace jako aplikace (doplní přihlášení, spustí server, počká)", &DefineConnect});
const CommandRegistrar kValidate({"validate", "kontrola databáze (nic nemění) nebo její oprava", &DefineValidate});
const CommandRegistrar kSweep({"sweep", "úklid databáze (sweep) na serveru", &DefineSweep});
const CommandRegistrar kAddUser(
    {"adduser", "přidá uživatele serveru, nebo existujícímu nastaví heslo (čte se z terminálu)", &DefineAddUser});

}  // namespace
}  // namespace vortactl
