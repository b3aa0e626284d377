// vortactl info: the package descriptor and the family's tables.
#include "Commands.h"
#include "vorta/GlobDefs.h"
#include "vorta/Package.h"
#include "vorta/Text.h"

namespace vortactl {
namespace {

// Prints the title, then one indented line per table entry, each preceded by its position,
// starting at 0.
template <class Table>
void PrintTable(std::u16string_view title, const Table& table) {
  PrintLine(std::u16string(title) + u":");
  for (std::size_t i = 0; i < table.size(); ++i) {
    PrintLine(u"  " + vorta::IntToStr(static_cast<std::int64_t>(i)) + u"  " + std::u16string(table[i]));
  }
}

int Info() {
  namespace g = vorta::GlobDefs;
  const vorta::TPackageInfoTable* package = vorta::GetPackageInfoTable();
  PrintLine(u"Knihovna " + std::u16string(g::COMPANY_NAME) + u", jednotky v pořadí startu:");
  // Lists the first UnitCount entries of Units, in the package table's order.
  for (int i = 0; i < package->UnitCount; ++i) PrintLine(u"  " + std::u16string(package->Units[i].Name));
  PrintTable(u"InstAplikaceStr", g::InstAplikaceStr);
  PrintTable(u"InstAplikacePopis", g::InstAplikacePopis);
  PrintTable(u"OK_BUTTON_TEXT", g::OK_BUTTON_TEXT);
  PrintTable(u"CAPTION_TEXT", g::CAPTION_TEXT);
  PrintTable(u"PERSONS_TYPES", g::PERSONS_TYPES);
  PrintTable(u"BuildEnum", g::BuildEnum);
  PrintTable(u"BuildDwnldEnum", g::BuildDwnldEnum);
  // The set is shown as the single integer ToBits returns, not as a list of its members.
  PrintLine(u"EDITABLE_MODES = " + vorta::IntToStr(g::EDITABLE_MODES.ToBits()));
  return kDone;
}

// The command takes no arguments, so nothing is added to its parser and Info itself is the runner.
Runner DefineInfo(CLI::App&) { return &Info; }

const CommandRegistrar kInfo({"info", "popis balíčku a tabulky rodiny aplikací", &DefineInfo});

}  // namespace
}  // namespace vortactl
