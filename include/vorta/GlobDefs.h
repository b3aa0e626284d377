// The vocabulary of the application family: which application, which edition, how an edit dialog
// is captioned, kinds of person, which database. Pure data, read-only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "vorta/EnumSet.h"
#include "vorta/Export.h"

namespace vorta::GlobDefs {

enum TInstAplikace : std::uint8_t { iaNedef, iaKALOS, iaOLM, iaZEB };
enum TVerzeAplikace : std::uint8_t { vaNedef, vaDemo, vaMini, vaMiniSit, vaPlna_no_sit, vaPlna_sit };
enum TMessageStyle : std::uint8_t { cmbError, cmbWarning, cmbQuestion, cmbInformation, cmbCondition };
enum TEditTableMode : std::uint8_t { tmNone, tmInsert, tmUpdate, tmDelete };
enum TPersonType : std::uint8_t { osFyzicka, osPravnicka, osPodnikatel, osOVM };
enum TSelectedDatabase : std::uint8_t { dbsAktivni, dbsPasivni, dbsPrilohy, dbsPrilohyStare };

using TEditableModes = EnumSet<TEditTableMode>;

// A build number, 0 to 10: rows 0 to 5 follow TVerzeAplikace, rows 8 to 10 name the applications.
using TBuildNumber = std::uint8_t;
inline constexpr TBuildNumber BuildNumberCount = 11;

using TInstAplikaceTexts = std::array<std::u16string_view, 4>;
using TEditTableModeTexts = std::array<std::u16string_view, 4>;
using TPersonTypeTexts = std::array<std::u16string_view, 4>;
using TBuildTexts = std::array<std::u16string_view, BuildNumberCount>;

VORTA_API extern const std::u16string_view COMPANY_NAME;
// Short name of each application: names its configuration file and its shared data folder.
VORTA_API extern const TInstAplikaceTexts InstAplikaceStr;
// Full Czech title of each application.
VORTA_API extern const TInstAplikaceTexts InstAplikacePopis;
VORTA_API extern const TEditTableModeTexts OK_BUTTON_TEXT;
VORTA_API extern const TEditTableModeTexts CAPTION_TEXT;
VORTA_API extern const TEditableModes EDITABLE_MODES;
VORTA_API extern const TPersonTypeTexts PERSONS_TYPES;
VORTA_API extern const TBuildTexts BuildEnum;
VORTA_API extern const TBuildTexts BuildDwnldEnum;

// Unit start and stop (the tables are static data: both bodies are empty).
VORTA_API void initialization();
VORTA_API void Finalization();

}  // namespace vorta::GlobDefs
