// vortactl backup and vortactl restore: a database backed up into a backup file, or restored from one,
// through the server's service manager, with a progress bar; Ctrl+C cancels.
//   vortactl backup <databáze> <soubor zálohy> [--server JMÉNO] [--protocol tcp|local] [--user JMÉNO]
//   vortactl restore <soubor zálohy> <databáze> [...the same]
// The server options and the password: ServerLogin.h.
// The number of output lines each database's run gave is remembered between runs, so that the next
// run's bar reaches its end.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>

#include "Commands.h"
#include "ServerLogin.h"
#include "vorta/Exceptions.h"
#include "vorta/SpecDBFunc.h"
#include "vorta/StringList.h"
#include "vorta/Text.h"

namespace vortactl {
namespace {

// ---- Cancel ------------------------------------------------------------------------------------

std::atomic<bool> gInterrupted{false};
extern "C" void OnInterrupt(int) { gInterrupted = true; }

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

int Run(const ServerOptions& o, const std::u16string& from, const std::u16string& to, bool restore) {
  const std::optional<std::u16string> password = WorkingPassword(o);
  if (!password) return kFailed;

  const std::u16string database = restore ? to : from;
  const std::u16string key = (restore ? u"restore|" : u"backup|") + o.server + database;
  std::int32_t count = 0;
  if (const std::u16string known = LoadCounts().Values(key); !known.empty()) {
    count = static_cast<std::int32_t>(std::strtol(vorta::ToUtf8(known).c_str(), nullptr, 10));
  }

  gInterrupted = false;
  // Kept to the end of the program: a further Ctrl+C while the cancelled run cleans up, or while the
  // command ends, must not kill it half-way (a work file would stay) nor change its exit code.
  std::signal(SIGINT, &OnInterrupt);
  vorta::TShowProgressFunc progress = [&](std::int32_t p, const std::u16string& text) {
    if (p >= 0) {
      DrawProgress(p, text);
    } else if (p == -5) {
      PrintError(text);
    }
    return !gInterrupted.load();
  };
  int code = kDone;
  try {
    const bool done =
        restore ? vorta::SpecDBFunc::RestoreDBFromBackupNew(o.server, from, to, o.user, *password, u"", o.protocol,
                                                            progress, false, count)
                : vorta::SpecDBFunc::CreateBackupDBNew(o.server, from, to, o.user, *password, u"", o.protocol,
                                                       progress, count);
    if (done) {
      DrawProgress(100, restore ? u"Import databáze" : u"Export databáze");
      EndProgress();
      SaveCount(key, count);
      PrintLine(restore ? u"Databáze obnovena: " + to : u"Záloha vytvořena: " + to);
    } else if (gInterrupted) {
      PrintError(u"Přerušeno uživatelem.");
      code = kCancelled;
    } else {
      PrintError(restore ? u"Obnova databáze selhala." : u"Záloha databáze selhala.");
      code = kFailed;
    }
  } catch (const std::exception& e) {
    if (gInterrupted) {
      // The cancel breaks the run in the middle of a reply now and then (an interrupted wait, the
      // server's "connection shutdown"); the library has removed what the run wrote, as after any cancel.
      PrintError(u"Přerušeno uživatelem.");
      code = kCancelled;
    } else {
      const auto* own = dynamic_cast<const vorta::Exception*>(&e);
      PrintError((restore ? u"Obnova databáze selhala: " : u"Záloha databáze selhala: ") +
                 (own ? own->Message() : vorta::FromUtf8(e.what())));
      code = kFailed;
    }
  }
  return code;
}

Runner Define(CLI::App& command, bool restore) {
  const Arg from = restore ? AddArgument(command, "soubor zálohy", "záloha, z níž se databáze obnoví")
                           : AddArgument(command, "databáze", "soubor databáze na serveru");
  const Arg to = restore ? AddArgument(command, "databáze",
                                       "soubor databáze na serveru; existující nahradí až úspěšná obnova")
                         : AddArgument(command, "soubor zálohy", "kam se záloha zapíše");
  const auto server = AddServerOptions(command);
  return [=] { return Run(server(), from.Text(), to.Text(), restore); };
}

Runner DefineBackup(CLI::App& command) { return Define(command, false); }
Runner DefineRestore(CLI::App& command) { return Define(command, true); }

const CommandRegistrar kBackup({"backup", "záloha databáze s průběhem (Ctrl+C přeruší)", &DefineBackup});
const CommandRegistrar kRestore({"restore", "obnova databáze ze zálohy s průběhem (Ctrl+C přeruší)", &DefineRestore});

}  // namespace
}  // namespace vortactl
