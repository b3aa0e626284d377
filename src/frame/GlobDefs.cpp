// The family's enumerations' texts and caption tables.
#include "vorta/GlobDefs.h"

#include "frame/Units.h"

namespace vorta::GlobDefs {

// FRGetCommonDocFolder uses this as the folder below the shared documents folder, for example
// ...\VORTA\Olm.
const std::u16string_view COMPANY_NAME = u"VORTA";

// Indexed by TInstAplikace, with entry 0 for an unknown application. FRGetCommonDocFolder takes
// the last folder name of each application from here.
const TInstAplikaceTexts InstAplikaceStr = {u"Neznámá aplikace", u"Kalos", u"Olm", u"Zeb"};

const TInstAplikaceTexts InstAplikacePopis = {
    u"Neznámá aplikace",
    u"Kalos – účetnictví a evidence obecních a městských úřadů",
    u"Olm – evidence obyvatel a správa místních poplatků",
    u"Zeb – spisová služba a elektronická podatelna",
};

// Both tables are indexed by edit mode. The first mode has empty texts: it has no button and no
// caption.
const TEditTableModeTexts OK_BUTTON_TEXT = {u"", u"Vložit", u"Opravit", u"Odebrat"};
const TEditTableModeTexts CAPTION_TEXT = {u"", u"Vkládání nového záznamu", u"Oprava záznamu", u"Odebírání záznamu"};

// Only insert and update are editable. The remove mode has texts above but is not in this set.
const TEditableModes EDITABLE_MODES = {tmInsert, tmUpdate};

const TPersonTypeTexts PERSONS_TYPES = {u"fyzická", u"právnická", u"podnikatel", u"orgán VM"};

// Eleven entries each, paired by index with BuildDwnldEnum: the same build gives its display text
// here and its download name there.
const TBuildTexts BuildEnum = {u"Nedef.",    u"Demoverze", u"Mini", u"Síťová mini", u"Mono plná", u"Síťová plná",
                               u"??",        u"???",       u"Kalos", u"Olm",        u"Zeb"};
const TBuildTexts BuildDwnldEnum = {u"XX",    u"demo",  u"ostra_mini", u"ostra_mini_sit", u"ostra", u"ostra_sit",
                                    u"??",    u"???",   u"KALOS",      u"OLM",            u"ZEB"};

// Both bodies are null, so Start and Stop only keep the counts.
frame::UnitLifetime& Lifetime() {
  // The tables are static data: nothing to set up or release.
  static frame::UnitLifetime lifetime(nullptr, nullptr);
  return lifetime;
}

void initialization() { Lifetime().Start(); }
void Finalization() { Lifetime().Stop(); }

}  // namespace vorta::GlobDefs
