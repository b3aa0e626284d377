/// \file
/// The vocabulary of the application family: which application, which edition, how an edit dialog
/// is captioned, kinds of person, which database. Pure data, read-only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "vorta/EnumSet.h"
#include "vorta/Export.h"

/// The application family's vocabulary.
namespace vorta::GlobDefs {

/// An application of the family.
enum TInstAplikace : std::uint8_t {
  iaNedef,  ///< none, or not known
  iaKALOS,  ///< Kalos
  iaOLM,    ///< Olm
  iaZEB     ///< Zeb
};
/// An application's edition.
enum TVerzeAplikace : std::uint8_t {
  vaNedef,        ///< not known
  vaDemo,         ///< the demo
  vaMini,         ///< the mini edition
  vaMiniSit,      ///< the mini edition for a network
  vaPlna_no_sit,  ///< the full edition for one computer
  vaPlna_sit      ///< the full edition for a network
};
/// The styles of the family's message dialogs.
enum TMessageStyle : std::uint8_t {
  cmbError,        ///< an error
  cmbWarning,      ///< a warning
  cmbQuestion,     ///< a question
  cmbInformation,  ///< information
  cmbCondition     ///< a condition
};
/// What an edit dialog does with its record.
enum TEditTableMode : std::uint8_t {
  tmNone,    ///< nothing
  tmInsert,  ///< inserts a new record
  tmUpdate,  ///< changes the record
  tmDelete   ///< removes the record
};
/// A kind of person.
enum TPersonType : std::uint8_t {
  osFyzicka,     ///< a natural person
  osPravnicka,   ///< a legal person
  osPodnikatel,  ///< an entrepreneur
  osOVM          ///< a public authority
};
/// One of an application's databases.
enum TSelectedDatabase : std::uint8_t {
  dbsAktivni,      ///< the active database
  dbsPasivni,      ///< the passive database
  dbsPrilohy,      ///< the attachments
  dbsPrilohyStare  ///< the old attachments
};

/// A set of edit modes.
using TEditableModes = EnumSet<TEditTableMode>;

/// A build number, 0 to 10: rows 0 to 5 follow TVerzeAplikace, rows 8 to 10 name the applications.
using TBuildNumber = std::uint8_t;
/// The number of build numbers.
inline constexpr TBuildNumber BuildNumberCount = 11;

/// One text per TInstAplikace.
using TInstAplikaceTexts = std::array<std::u16string_view, 4>;
/// One text per TEditTableMode.
using TEditTableModeTexts = std::array<std::u16string_view, 4>;
/// One text per TPersonType.
using TPersonTypeTexts = std::array<std::u16string_view, 4>;
/// One text per build number.
using TBuildTexts = std::array<std::u16string_view, BuildNumberCount>;

/// The company's name, "VORTA".
VORTA_API extern const std::u16string_view COMPANY_NAME;
/// Short name of each application: names its configuration file and its shared data folder.
VORTA_API extern const TInstAplikaceTexts InstAplikaceStr;
/// Full Czech title of each application.
VORTA_API extern const TInstAplikaceTexts InstAplikacePopis;
/// The caption of an edit dialog's OK button per mode ("Vložit", ...; empty for tmNone).
VORTA_API extern const TEditTableModeTexts OK_BUTTON_TEXT;
/// An edit dialog's caption per mode ("Vkládání nového záznamu", ...; empty for tmNone).
VORTA_API extern const TEditTableModeTexts CAPTION_TEXT;
/// The modes in which a record is edited: tmInsert and tmUpdate.
VORTA_API extern const TEditableModes EDITABLE_MODES;
/// The Czech name of each kind of person.
VORTA_API extern const TPersonTypeTexts PERSONS_TYPES;
/// The Czech name of each build number.
VORTA_API extern const TBuildTexts BuildEnum;
/// The download name of each build number.
VORTA_API extern const TBuildTexts BuildDwnldEnum;

/// Unit start and stop (the tables are static data: both bodies are empty).
///@{
VORTA_API void initialization();
VORTA_API void Finalization();
///@}

}  // namespace vorta::GlobDefs
