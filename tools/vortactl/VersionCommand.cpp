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

// Every file is read, also after one that fails; the command fails when any did.
int Version(const std::vector<std::u16string>& files) {
  int rc = kDone;
  for (const std::u16string& file : files) {
    try {
      PrintRecord(file, fr::FRGetFileVersion(file));
    } catch (const vorta::Exception& e) {
      PrintError(u"vortactl version: " + e.Message());
      rc = kFailed;
    }
  }
  return rc;
}

Runner DefineVersion(CLI::App& command) {
  const ArgList files = AddArguments(command, "soubor", "program nebo knihovna Windows (.exe, .dll)");
  command.footer(
      "Návratové kódy: 0 vše přečteno, 1 některý soubor nelze přečíst nebo údaje o verzi nemá, "
      "2 chybné použití.");
  return [=] { return Version(files.Texts()); };
}

const CommandRegistrar kVersion(
    {"version", "údaje o verzi programů a knihoven Windows (jak je čte instalátor)", &DefineVersion});

}  // namespace
}  // namespace vortactl
