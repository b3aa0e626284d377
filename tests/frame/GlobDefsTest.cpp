// The family's tables, entry by entry.
#include <gtest/gtest.h>

#include "vorta/GlobDefs.h"

namespace vorta::GlobDefs {
namespace {

// The static_assert makes a wider enumeration fail the build, not a run. Each EXPECT pins one
// value by its place in its enumeration, counting from 0: iaZEB is 3 as the fourth of the four
// application names listed below, after the undefined one, Kalos and Olm.
TEST(GlobDefs, EnumerationsAreOneByteWithOrdinalsInOrder) {
  static_assert(sizeof(TInstAplikace) == 1 && sizeof(TVerzeAplikace) == 1 && sizeof(TMessageStyle) == 1 &&
                sizeof(TEditTableMode) == 1 && sizeof(TPersonType) == 1 && sizeof(TSelectedDatabase) == 1);
  EXPECT_EQ(iaZEB, 3);
  EXPECT_EQ(vaPlna_sit, 5);
  EXPECT_EQ(cmbCondition, 4);
  EXPECT_EQ(tmDelete, 3);
  EXPECT_EQ(osOVM, 3);
  EXPECT_EQ(dbsPrilohyStare, 3);
}

TEST(GlobDefs, ApplicationNames) {
  EXPECT_EQ(COMPANY_NAME, u"VORTA");
  // The short names are indexed by application, so index 0 (iaNedef) holds the unknown-application
  // text, and the full titles share that first entry.
  EXPECT_EQ(InstAplikaceStr, (TInstAplikaceTexts{u"Neznámá aplikace", u"Kalos", u"Olm", u"Zeb"}));
  EXPECT_EQ(InstAplikacePopis[iaNedef], u"Neznámá aplikace");
  for (auto app : {iaKALOS, iaOLM, iaZEB}) {
    SCOPED_TRACE(static_cast<int>(app));
    // Each full title starts with the application's short name.
    EXPECT_EQ(InstAplikacePopis[app].substr(0, InstAplikaceStr[app].size()), InstAplikaceStr[app]);
    EXPECT_GT(InstAplikacePopis[app].size(), InstAplikaceStr[app].size());
  }
}

TEST(GlobDefs, EditDialogCaptions) {
  EXPECT_EQ(OK_BUTTON_TEXT, (TEditTableModeTexts{u"", u"Vložit", u"Opravit", u"Odebrat"}));
  EXPECT_EQ(CAPTION_TEXT,
            (TEditTableModeTexts{u"", u"Vkládání nového záznamu", u"Oprava záznamu", u"Odebírání záznamu"}));
  // The set's bits of 6 are 2 + 4, the bits of ordinals 1 and 2, which the Contains checks below
  // confirm as tmInsert and tmUpdate, leaving out tmNone (0) and tmDelete (3).
  EXPECT_EQ(EDITABLE_MODES.ToBits(), 6);
  EXPECT_TRUE(EDITABLE_MODES.Contains(tmInsert));
  EXPECT_TRUE(EDITABLE_MODES.Contains(tmUpdate));
  EXPECT_FALSE(EDITABLE_MODES.Contains(tmNone));
  EXPECT_FALSE(EDITABLE_MODES.Contains(tmDelete));
}

TEST(GlobDefs, PersonTypes) {
  EXPECT_EQ(PERSONS_TYPES, (TPersonTypeTexts{u"fyzická", u"právnická", u"podnikatel", u"orgán VM"}));
}

TEST(GlobDefs, BuildTables) {
  // Both build tables are indexed by TVerzeAplikace ordinal. Positions 6 and 7 hold placeholders,
  // and the last three match the application names.
  EXPECT_EQ(BuildEnum, (TBuildTexts{u"Nedef.", u"Demoverze", u"Mini", u"Síťová mini", u"Mono plná", u"Síťová plná",
                                    u"??", u"???", u"Kalos", u"Olm", u"Zeb"}));
  EXPECT_EQ(BuildDwnldEnum, (TBuildTexts{u"XX", u"demo", u"ostra_mini", u"ostra_mini_sit", u"ostra", u"ostra_sit",
                                         u"??", u"???", u"KALOS", u"OLM", u"ZEB"}));
  // vaPlna_sit is 5 (pinned above), so it picks the sixth entry of BuildEnum.
  EXPECT_EQ(BuildEnum[vaPlna_sit], u"Síťová plná");
}

}  // namespace
}  // namespace vorta::GlobDefs
