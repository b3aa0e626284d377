// vortactl: a small host that loads vorta as the family's applications do (start, work, stop) and
// shows the library at work from the shell. Output is UTF-8.
#include <cstdio>
#include <string>
#include <vector>

#include "vorta/GlobDefs.h"
#include "vorta/Package.h"
#include "vorta/Text.h"

namespace {

void Print(std::u16string_view text) { std::fputs(vorta::ToUtf8(text).c_str(), stdout); }

void PrintLine(std::u16string_view text) {
  Print(text);
  std::fputc('\n', stdout);
}

template <class Table>
void PrintTable(std::u16string_view title, const Table& table) {
  PrintLine(std::u16string(title) + u":");
  for (std::size_t i = 0; i < table.size(); ++i) {
    PrintLine(u"  " + vorta::IntToStr(static_cast<std::int64_t>(i)) + u"  " + std::u16string(table[i]));
  }
}

int Info() {
  namespace g = vorta::GlobDefs;
  const TPackageInfoTable* package = GetPackageInfoTable();
  PrintLine(u"Knihovna " + std::u16string(g::COMPANY_NAME) + u", jednotky v pořadí startu:");
  for (int i = 0; i < package->UnitCount; ++i) PrintLine(u"  " + std::u16string(package->Units[i].Name));
  PrintTable(u"InstAplikaceStr", g::InstAplikaceStr);
  PrintTable(u"InstAplikacePopis", g::InstAplikacePopis);
  PrintTable(u"OK_BUTTON_TEXT", g::OK_BUTTON_TEXT);
  PrintTable(u"CAPTION_TEXT", g::CAPTION_TEXT);
  PrintTable(u"PERSONS_TYPES", g::PERSONS_TYPES);
  PrintTable(u"BuildEnum", g::BuildEnum);
  PrintTable(u"BuildDwnldEnum", g::BuildDwnldEnum);
  PrintLine(u"EDITABLE_MODES = " + vorta::IntToStr(g::EDITABLE_MODES.ToBits()));
  return 0;
}

int Usage() {
  std::fputs(
      "Použití: vortactl <příkaz>\n"
      "  info    popis balíčku a tabulky rodiny aplikací\n",
      stderr);
  return 2;
}

int Run(const std::vector<std::u16string>& args) {
  if (args.empty()) return Usage();
  if (args[0] == u"info") return Info();
  return Usage();
}

}  // namespace

// The loader has started the package already; a host may start it again and must stop what it started.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
#else
int main(int argc, char** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(vorta::FromUtf8(argv[i]));
#endif
  Initialize();
  int rc = 1;
  try {
    rc = Run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vortactl: %s\n", e.what());
  }
  Finalize();
  return rc;
}
