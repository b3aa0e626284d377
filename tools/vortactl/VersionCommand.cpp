// vortactl version: prints the version record of Windows programs and libraries as an installer reads
// it before replacing a file (FRGetFileVersion); on Linux through the library's own reader, so that a
// build server can check the versions of the Windows files it ships.
#include <cstdio>

#include "Commands.h"
#include "vorta/Exceptions.h"
#include "vorta/FileRoutines.h"
#include "vorta/Text.h"

namespace vortactl {
namespace {

namespace fr = vorta::FileRoutines;

constexpr char kUsage[] =
    "Použití: vortactl version <soubor>...\n"
    "Vypíše údaje o verzi každého programu nebo knihovny Windows (.exe, .dll).\n"
    "Návratový kód: 0 vše přečteno, 1 některý soubor údaje o verzi nemá, 2 chybné argumenty.\n";

std::u16string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return vorta::Widen(text);
}

void PrintRecord(const std::u16string& file, const fr::TFileVersionInfo& record) {
  const fr::TVSFixedFileInfo& f = record.fviFixedInfo;
  PrintLine(file);
  PrintLine(u"  Verze souboru=" + fr::FRFileVersionToText(f.dwFileVersionMS, f.dwFileVersionLS, false));
  PrintLine(u"  Verze produktu=" + fr::FRFileVersionToText(f.dwProductVersionMS, f.dwProductVersionLS, false));
  PrintLine(u"  Příznaky=" + Hex(f.dwFileFlags) + u" (maska " + Hex(f.dwFileFlagsMask) + u")");
  PrintLine(u"  Typ=" + vorta::IntToStr(f.dwFileType) + u", podtyp " + vorta::IntToStr(f.dwFileSubtype));
  vorta::TStringList lines;
  fr::FRFileVersionText(record, lines);
  for (int i = 0; i < lines.Count(); ++i) PrintLine(u"  " + lines[i]);
}

int Version(const Args& args) {
  if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  int rc = 0;
  for (const std::u16string& file : args) {
    try {
      PrintRecord(file, fr::FRGetFileVersion(file));
    } catch (const vorta::Exception& e) {
      std::fflush(stdout);
      std::fprintf(stderr, "vortactl version: %s\n", e.what());
      rc = 1;
    }
  }
  return rc;
}

const CommandRegistrar kVersion({"version", "<soubor>...: údaje o verzi programů a knihoven Windows", &Version});

}  // namespace
}  // namespace vortactl
