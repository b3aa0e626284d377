// vortactl pending: lists the file replacements waiting for the next start of the system: on the NT
// family the system's own list (PendingFileRenameOperations), and the restart file's [rename]
// section (the 9x family's wininit.ini; on Linux the library's own file). On Linux, where no start of
// the system carries them out, --apply does it (FRCarryOutRestartFile).
#ifdef _WIN32
#include <windows.h>
#endif

#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vortactl {
namespace {

namespace fr = vorta::FileRoutines;

struct Pending {
  std::u16string destination, source;
};

#ifdef _WIN32
// The NT family's list: pairs of NT paths (\??\C:\...), the destination with "!" when it is replaced
// and empty when the source is deleted.
std::vector<Pending> SystemList() {
  std::vector<Pending> pending;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS) {
    return pending;
  }
  DWORD type = 0, size = 0;
  std::u16string data;
  if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_MULTI_SZ) {
    data.assign(size / 2 + 1, u'\0');
    if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS) {
      data.clear();
    }
    data.resize(size / 2);
  }
  RegCloseKey(key);
  std::vector<std::u16string> entries;
  for (std::size_t start = 0; start < data.size();) {
    std::size_t end = data.find(u'\0', start);
    if (end == std::u16string::npos) end = data.size();
    entries.push_back(data.substr(start, end - start));
    start = end + 1;
  }
  const auto plain = [](std::u16string path) {
    if (path.starts_with(u"!")) path.erase(0, 1);
    if (path.starts_with(u"\\??\\")) path.erase(0, 4);
    return path;
  };
  for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
    if (entries[i].empty()) continue;
    pending.push_back({entries[i + 1].empty() ? u"NUL" : plain(entries[i + 1]), plain(entries[i])});
  }
  return pending;
}
constexpr bool kSystemCarriesOut = true;
#else
std::vector<Pending> SystemList() { return {}; }
constexpr bool kSystemCarriesOut = false;
#endif

std::vector<Pending> RestartFileList(const std::u16string& name) {
  std::vector<Pending> pending;
  vorta::TStringList lines;
  try {
    lines.LoadFromFile(name);
  } catch (const vorta::Exception&) {
    return pending;  // no restart file: nothing waits in it
  }
  std::int32_t header = -1, end = -1;
  fr::FRFindSection(u"[rename]", lines, header, end);
  for (std::int32_t i = header + 1; header >= 0 && i < end; ++i) {
    const std::size_t equals = lines[i].find(u'=');
    if (equals == std::u16string::npos) {
      pending.push_back({lines[i], u"?"});
    } else {
      pending.push_back({lines[i].substr(0, equals), lines[i].substr(equals + 1)});
    }
  }
  return pending;
}

void List(const std::vector<Pending>& pending) {
  for (const Pending& p : pending) {
    if (vorta::SameText(p.destination, u"NUL")) {
      PrintLine(u"  smazat " + p.source);
    } else {
      PrintLine(u"  " + p.destination + u" <- " + p.source);
    }
  }
}

int PendingCommand(bool apply) {
  if (apply && kSystemCarriesOut) {
    throw UsageError(u"ve Windows provede náhrady systém při příštím startu; --apply je jen pro Linux");
  }
  std::u16string restartFile;
  try {
    restartFile = fr::FRRestartFileName();
  } catch (const vorta::Exception&) {
    // No Windows folder to hold a restart file: only the system's list counts.
  }
  const std::vector<Pending> system = SystemList();
  const std::vector<Pending> file = restartFile.empty() ? std::vector<Pending>() : RestartFileList(restartFile);
  if (system.empty() && file.empty()) {
    PrintLine(u"Na příští start nic nečeká.");
    return kDone;
  }
  if (!system.empty()) {
    PrintLine(u"Náhrady, které provede systém při příštím startu:");
    List(system);
  }
  if (!file.empty()) {
    PrintLine(u"Soubor pro restart " + restartFile + u":");
    List(file);
  }
  if (!apply) return kDone;
  std::vector<std::u16string> failures;
  std::int32_t done = 0;
  try {
    done = fr::FRCarryOutRestartFile([&](const std::u16string& reason) {
      failures.push_back(reason);
      return true;
    });
  } catch (const vorta::Exception& e) {
    failures.push_back(e.Message());
  }
  PrintLine(u"Provedeno: " + vorta::IntToStr(done));
  if (failures.empty()) return kDone;
  PrintFailures(u"vortactl pending", failures);
  return kFailed;
}

Runner DefinePending(CLI::App& command) {
  auto apply = std::make_shared<bool>(false);
  command.add_flag("--apply", *apply, "v Linuxu náhrady provede (ve Windows je provede systém při startu)");
  return [=] { return PendingCommand(*apply); };
}

const CommandRegistrar kPending({"pending", "náhrady souborů čekající na příští start systému (cíl <- zdroj)",
                                 &DefinePending});

}  // namespace
}  // namespace vortactl
