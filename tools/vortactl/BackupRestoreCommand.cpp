// vortactl backup and vortactl restore: a database backed up into a backup file, or restored from one,
// through the server's service manager, with a progress bar; Ctrl+C cancels.
//   vortactl backup <databáze> <soubor zálohy> [--server JMÉNO] [--protocol tcp|local] [--user JMÉNO]
//   vortactl restore <soubor zálohy> <databáze> [...the same]
// The password is the library's remembered server login (VORTA_SERVER_PASSWORD); when the server
// refuses it, it is read from the terminal without echo. Never from the command line.
// The number of output lines each database's run gave is remembered between runs, so that the next
// run's bar reaches its end.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "Commands.h"
#include "vorta/IBX.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/StringList.h"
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
constexpr std::int32_t isc_login = 335544472;
enum ExitCode { kDone = 0, kFailed = 1, kUsage = 2, kCancelled = 3 };

struct Options {
  std::u16string from, to;  // backup: database, backup file; restore: backup file, database
  std::u16string server;
  TProtocol protocol = vorta::Local;
  std::u16string user;
};

// The positional arguments and --server, --protocol, --user; false on anything else.
bool ParseOptions(const Args& args, Options& o) {
  std::vector<std::u16string> positional;
  std::optional<std::u16string> protocol;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string& a = args[i];
    auto value = [&](std::u16string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    if (a == u"--server") {
      if (!value(o.server)) return false;
    } else if (a == u"--user") {
      if (!value(o.user)) return false;
    } else if (a == u"--protocol") {
      std::u16string p;
      if (!value(p)) return false;
      protocol = vorta::LowerCase(p);
    } else if (a.rfind(u"--", 0) == 0) {
      return false;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return false;
  o.from = positional[0];
  o.to = positional[1];
  // a server as a user writes it: "db.firma.cz" or "db.firma.cz:"
  o.server = vorta::Trim(o.server);
  if (!o.server.empty() && o.server.back() != u':') o.server += u':';
  if (!protocol) {
    o.protocol = o.server.empty() ? vorta::Local : vorta::TCP;
  } else if (*protocol == u"tcp") {
    o.protocol = vorta::TCP;
    if (o.server.empty()) o.server = u"localhost:";
  } else if (*protocol == u"local") {
    o.protocol = vorta::Local;
  } else {
    return false;
  }
  if (o.protocol == vorta::Local) o.server.clear();
  if (o.user.empty()) o.user = vorta::SpecDBFunc::ServerLoginUser();
  return true;
}

// ---- Cancel ------------------------------------------------------------------------------------

std::atomic<bool> gInterrupted{false};
extern "C" void OnInterrupt(int) { gInterrupted = true; }

// ---- The password ------------------------------------------------------------------------------

std::optional<std::u16string> ReadPasswordWithoutEcho(const std::u16string& prompt) {
  std::fputs(vorta::ToUtf8(prompt).c_str(), stderr);
  std::fflush(stderr);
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
  std::fputs("\n", stderr);
  if (!ok) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return vorta::FromUtf8(line);
}

// Finds a password the server takes for the user: the remembered one first, then up to three typed.
// Empty optional when none works (the reason printed); a server that cannot be reached is left to the
// run itself, which reports it.
std::optional<std::u16string> WorkingPassword(const Options& o) {
  std::u16string password = vorta::SpecDBFunc::ServerLoginPassword();
  for (int attempt = 0;; ++attempt) {
    vorta::IBX::TIBBackupService probe;
    probe.ServerName = o.server;
    probe.Protocol = o.protocol;
    probe.Params().SetValue(u"user_name", o.user);
    probe.Params().SetValue(u"password", password);
    try {
      probe.Attach();
      probe.Detach();
      return password;
    } catch (const vorta::IBX::EIBError& e) {
      if (e.IBErrorCode() != isc_login) return password;
      if (attempt == 3) {
        std::fputs("Server odmítl přihlášení.\n", stderr);
        return std::nullopt;
      }
    }
    const auto typed = ReadPasswordWithoutEcho(u"Heslo uživatele " + o.user + u" (server " +
                                               (o.server.empty() ? u"místní" : o.server.substr(0, o.server.size() - 1)) +
                                               u"): ");
    if (!typed) return std::nullopt;
    password = *typed;
  }
}

// ---- Remembered line counts ----------------------------------------------------------------------

std::u16string CountsFile() {
#ifdef _WIN32
  const char* base = std::getenv("LOCALAPPDATA");
  return base ? vorta::FromUtf8(base) + u"\\vortactl-radky.txt" : std::u16string();
#else
  if (const char* cache = std::getenv("XDG_CACHE_HOME")) return vorta::FromUtf8(cache) + u"/vortactl-radky.txt";
  const char* home = std::getenv("HOME");
  return home ? vorta::FromUtf8(home) + u"/.cache/vortactl-radky.txt" : std::u16string();
#endif
}

vorta::TStringList LoadCounts() {
  vorta::TStringList counts;
  counts.LoadFromBytes("\xEF\xBB\xBF");  // saved as UTF-8
  try {
    if (!CountsFile().empty()) counts.LoadFromFile(CountsFile());
  } catch (const std::exception&) {
  }
  return counts;
}

void SaveCount(const std::u16string& key, std::int32_t count) {
  vorta::TStringList counts = LoadCounts();
  counts.SetValue(key, vorta::IntToStr(count));
  try {
    if (!CountsFile().empty()) counts.SaveToFile(CountsFile());
  } catch (const std::exception&) {
    // the next run's bar is only less exact
  }
}

// ---- The run -----------------------------------------------------------------------------------

void DrawBar(std::int32_t percent, const std::u16string& caption) {
  const int shown = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
  const int filled = shown * 30 / 100;
  std::string bar = "\r" + vorta::ToUtf8(caption) + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                    std::string(static_cast<std::size_t>(30 - filled), ' ') + "] " + std::to_string(shown) + " %";
  std::fputs(bar.c_str(), stderr);
  std::fflush(stderr);
}

int Run(const Args& args, bool restore) {
  Options o;
  if (!ParseOptions(args, o)) {
    std::fputs(restore ? "Použití: vortactl restore <soubor zálohy> <databáze> [--server JMÉNO] "
                         "[--protocol tcp|local] [--user JMÉNO]\n"
                       : "Použití: vortactl backup <databáze> <soubor zálohy> [--server JMÉNO] "
                         "[--protocol tcp|local] [--user JMÉNO]\n",
               stderr);
    return kUsage;
  }
  const std::optional<std::u16string> password = WorkingPassword(o);
  if (!password) return kFailed;

  const std::u16string database = restore ? o.to : o.from;
  const std::u16string key = (restore ? u"restore|" : u"backup|") + o.server + database;
  std::int32_t count = 0;
  if (const std::u16string known = LoadCounts().Values(key); !known.empty()) {
    count = static_cast<std::int32_t>(std::strtol(vorta::ToUtf8(known).c_str(), nullptr, 10));
  }

  gInterrupted = false;
  auto previous = std::signal(SIGINT, &OnInterrupt);
  bool drawn = false;
  vorta::TShowProgressFunc progress = [&](std::int32_t p, const std::u16string& text) {
    if (p >= 0) {
      DrawBar(p, text);
      drawn = true;
    } else if (p == -5) {
      std::fputs(("\n" + vorta::ToUtf8(text) + "\n").c_str(), stderr);
    }
    return !gInterrupted.load();
  };
  int code = kDone;
  try {
    const bool done =
        restore ? vorta::SpecDBFunc::RestoreDBFromBackupNew(o.server, o.from, o.to, o.user, *password, u"",
                                                            o.protocol, progress, false, count)
                : vorta::SpecDBFunc::CreateBackupDBNew(o.server, o.from, o.to, o.user, *password, u"", o.protocol,
                                                       progress, count);
    if (drawn) std::fputs("\n", stderr);
    if (done) {
      DrawBar(100, restore ? u"Import databáze" : u"Export databáze");
      std::fputs("\n", stderr);
      SaveCount(key, count);
      PrintLine(restore ? u"Databáze obnovena: " + o.to : u"Záloha vytvořena: " + o.to);
    } else if (gInterrupted) {
      std::fputs("Přerušeno uživatelem.\n", stderr);
      code = kCancelled;
    } else {
      std::fputs("Obnova databáze selhala.\n", stderr);
      code = kFailed;
    }
  } catch (const std::exception& e) {
    if (drawn) std::fputs("\n", stderr);
    std::fputs(((restore ? "Obnova databáze selhala: " : "Záloha databáze selhala: ") + std::string(e.what()) + "\n")
                   .c_str(),
               stderr);
    code = kFailed;
  }
  std::signal(SIGINT, previous);
  return code;
}

int Backup(const Args& args) { return Run(args, false); }
int Restore(const Args& args) { return Run(args, true); }

const WholeLineCommandRegistrar kBackup({"backup",
                                "<databáze> <soubor zálohy> [--server JMÉNO] [--protocol tcp|local] [--user JMÉNO]: "
                                "záloha databáze (heslo z VORTA_SERVER_PASSWORD nebo z terminálu; Ctrl+C přeruší)",
                                &Backup});
const WholeLineCommandRegistrar kRestore({"restore",
                                 "<soubor zálohy> <databáze> [--server JMÉNO] [--protocol tcp|local] [--user JMÉNO]: "
                                 "obnova databáze ze zálohy (nahradí existující databázi až po úspěšné obnově)",
                                 &Restore});

}  // namespace
}  // namespace vortactl
