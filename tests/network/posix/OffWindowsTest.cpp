// Off Windows there is no share service and no Windows access control: the routines answer as their
// header says, with the real platform facilities.
#include <gtest/gtest.h>

#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "vorta/SitSdileni.h"

namespace vorta::SitSdileni {
namespace {

TEST(OffWindows, SharingAnswersOneWithTheLibraryBox) {
  test::ScriptedUserInterface ui;
  platform::ScopedOverride<platform::UserInterface> useUi(ui);
  TShortPath unc("zbytek");
  EXPECT_EQ(DejSdiletAdresar("data", "/srv/data", "", TTypSdileni::TTSZapisCteni, unc), 1);
  EXPECT_TRUE(unc.Empty());
  const auto boxes = ui.Calls(test::ScriptedUserInterface::Operation::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            u"Soubor SVRAPI.DLL nenalezen. Asi nemáte nainstalováno\rsdílení souborů po síti. Nainstalujte ho a "
            u"spusťte instalaci znovu.");
  EXPECT_EQ(boxes[0].caption, u"Chyba !");
}

TEST(OffWindows, RemovingAndMappingDoNothing) {
  test::ScriptedUserInterface ui;
  platform::ScopedOverride<platform::UserInterface> useUi(ui);
  EXPECT_NO_THROW(ZrusSdileni("data"));
  for (const std::u16string path : {u"\\\\PC1\\DATA\\a.txt", u"\\\\PC1", u"/srv/data", u""}) {
    EXPECT_EQ(LokalniCesta(path), path);
  }
  EXPECT_TRUE(ui.Calls().empty()) << ui.Transcript();
}

TEST(OffWindows, AccessRightsAnswerFalse) {
  test::TempDir dir;
  EXPECT_FALSE(AddAccessRights(dir.File(u""), u"root", false, 0x1F01FF));
  EXPECT_FALSE(AddAccessRights(u"DATA", u"root", true, 0x1F01FF));
}

}  // namespace
}  // namespace vorta::SitSdileni
