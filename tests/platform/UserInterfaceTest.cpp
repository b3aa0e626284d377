// What every OS's user interface shares: the answer of a dismissed message box, and the title and main
// window the host registered (else the executable's name and no window).
#include <gtest/gtest.h>

#include "platform/HostState.h"
#include "platform/UserInterface.h"
#include "vorta/HostToolkit.h"
#include "vorta/Text.h"

namespace vorta::platform {
namespace {

struct DismissCase {
  std::uint32_t flags;
  int answer;
};

TEST(DismissedAnswer, IsOkForOkOnlyNoForYesNoAndCancelOtherwise) {
  const DismissCase cases[] = {
      {mb::Ok, mb::IdOk},
      {mb::Ok | mb::IconError, mb::IdOk},
      {mb::OkCancel | mb::IconQuestion, mb::IdCancel},
      {mb::YesNo, mb::IdNo},
      {mb::YesNo | mb::IconWarning, mb::IdNo},
      {mb::YesNoCancel | mb::IconQuestion, mb::IdCancel},
  };
  for (const DismissCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << std::hex << c.flags);
    EXPECT_EQ(DismissedAnswer(c.flags), c.answer);
  }
}

class HostRegistration : public testing::Test {
 protected:
  ~HostRegistration() override { HostState() = saved_; }
  RegisteredHost saved_ = HostState();
};

TEST_F(HostRegistration, TitleAndMainWindowAreTheRegisteredOnes) {
  HostToolkit::SetApplicationTitle(u"Účetnictví Kalos");
  HostToolkit::SetApplicationMainWindow(0x1234);
  EXPECT_EQ(ToUtf8(HostToolkit::ApplicationTitle()), ToUtf8(u"Účetnictví Kalos"));
  EXPECT_EQ(HostToolkit::ApplicationMainWindow(), 0x1234u);
}

TEST_F(HostRegistration, WithoutRegistrationTheTitleIsTheExecutablesName) {
  HostState() = {};
  EXPECT_EQ(ToUtf8(UserInterface::Default().ApplicationTitle()), "vorta_platform_tests");
  EXPECT_EQ(UserInterface::Default().MainWindow(), 0u);
}

}  // namespace
}  // namespace vorta::platform
