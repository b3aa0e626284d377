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
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "Commands.h"
#include "vorta/FileRoutines.h"
#include "vorta/GlobDefs.h"
#include "vorta/IBX.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/Text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace vortactl {
namespace {

using vorta::TProtocol;
namespace sdb = vorta::SpecDBFunc;
constexpr std::int32_t isc_login = 335544472;

// ---- Server options and passwords ---------------------------------------------------------------
// The same options and password reading as vortactl backup and restore.

struct ServerLogin {
  std::u16string server;  // "host:" for TCP, empty for the local protocol
  TProtocol protocol = vorta::Local;
  std::u16string user;
};

std::u16string CheckProtocol(const std::u16string& value) {
  const std::u16string p = vorta::LowerCase(value);
  return p == u"tcp" || p == u"local" ? std::u16string() : u"neznámý protokol „" + value + u"“ (tcp nebo local)";
}

// Declares --server, --protocol and --user; what it gives reads them once the line is parsed.
std::function<ServerLogin()> AddServerOptions(CLI::App& command) {
  auto server = std::make_shared<std::string>();
  auto protocol = std::make_shared<std::string>();
  auto user = std::make_shared<std::string>();
  command.add_option("--server", *server, "databázový server (s dvojtečkou na konci nebo bez ní)")->type_name("JMÉNO");
  command.add_option("--protocol", *protocol, "tcp nebo local (výchozí: tcp se serverem, jinak local)")
      ->type_name("")
      ->check(CLI::Validator([](std::string& v) { return vorta::ToUtf8(CheckProtocol(ArgumentText(v))); },
                             std::string()));
  command.add_option("--user", *user, "správce serveru (výchozí SYSDBA)")->type_name("JMÉNO");
  return [=] {
    ServerLogin login;
    login.server = vorta::Trim(ArgumentText(*server));
    if (!login.server.empty() && login.server.back() != u':') login.server += u':';
    const std::u16string p = vorta::LowerCase(ArgumentText(*protocol));
    if (p.empty()) {
      login.protocol = login.server.empty() ? vorta::Local : vorta::TCP;
    } else if (p == u"tcp") {
      login.protocol = vorta::TCP;
      if (login.server.empty()) login.server = u"localhost:";
    } else {
      login.protocol = vorta::Local;
    }
    if (login.protocol == vorta::Local) login.server.clear();
    login.user = user->empty() ? sdb::ServerLoginUser() : ArgumentText(*user);
    return login;
  };
}

// One line from the terminal without echo, or from standard input when that is not a terminal.
std::optional<std::u16string> ReadPassword(const std::u16string& prompt) {
  PrintError(prompt);
  std::string line;
#ifdef _WIN32
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  const bool console = GetConsoleMode(in, &mode) != 0;
  if (console) SetConsoleMode(in, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  const bool ok = static_cast<bool>(std::getline(std::cin, line));
  if (console) SetConsoleMode(in, mode);
#else
  termios old {};
  const bool terminal = tcgetattr(STDIN_FILENO, &old) == 0;
  if (terminal) {
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  const bool ok = static_cast<bool>(std::getline(std::cin, line));
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &old);
#endif
  if (!ok) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return vorta::FromUtf8(line);
}

std::u16string ServerShown(const ServerLogin& login) {
  return login.server.empty() ? u"místní" : login.server.substr(0, login.server.size() - 1);
}

// Makes the remembered server login one the server takes: the remembered password first, then up to
// three typed. False when none works (the reason printed); a server that cannot be reached is left to
// the command itself, which reports it.
bool SettleAdministratorLogin(const ServerLogin& login) {
  std::u16string password = sdb::ServerLoginPassword();
  for (int attempt = 0;; ++attempt) {
    vorta::IBX::TIBControlService probe;
    probe.ServerName = login.server;
    probe.Protocol = login.protocol;
    probe.Params().SetValue(u"user_name", login.user);
    probe.Params().SetValue(u"password", password);
    try {
      probe.Attach();
      probe.Detach();
      break;
    } catch (const vorta::IBX::EIBError& e) {
      if (e.IBErrorCode() != isc_login) break;
      if (attempt == 3) {
        PrintError(u"Server odmítl přihlášení.");
        return false;
      }
    }
    const auto typed = ReadPassword(u"Heslo uživatele " + login.user + u" (server " + ServerShown(login) + u"): ");
    if (!typed) return false;
    password = *typed;
  }
  sdb::ServerLoginUser() = login.user;
  sdb::ServerLoginPassword() = password;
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
      folderArg.Given() ? vorta::FileRoutines::GetLocalPathWithDelimitorExt(folderArg.Text()) : std::u16string();
  const sdb::TConnectInfo info = sdb::getConnectInfo(app, folder);
  const std::u16string database =
      info.ServerName + vorta::FileRoutines::GetLocalPathWithDelimitorExt(info.AliasName) + u"CISELNIKY.FDB";
  // The application's login: the remembered administrator, or a user whose password is typed.
  const std::u16string user = userGiven.empty() ? sdb::ServerLoginUser() : userGiven;
  std::u16string password = sdb::ServerLoginPassword();
  if (!userGiven.empty() && !vorta::SameText(userGiven, sdb::ServerLoginUser())) {
    const auto typed = ReadPassword(u"Heslo uživatele " + user + u": ");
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
int ValidateAndWait(const std::u16string& database, const ServerLogin& login, bool repair) {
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
    const ServerLogin login = server();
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
    const ServerLogin login = server();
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
    const ServerLogin login = server();
    if (!SettleAdministratorLogin(login)) return kFailed;
    const auto password = ReadPassword(u"Heslo nového uživatele " + name.Text() + u": ");
    if (!password) throw vorta::Exception(u"Heslo nebylo zadáno.");
    sdb::AddServerUser(login.protocol, login.server, name.Text(), *password, u"", u"", u"");
    PrintLine(u"Uživatel " + name.Text() + u" může se zadaným heslem pracovat se serverem " + ServerShown(login) +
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
