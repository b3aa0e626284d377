// The exception classes: messages in UTF-16 and UTF-8, OS errors with the system's text.
#include <gtest/gtest.h>

#include "platform/System.h"
#include "vorta/Exceptions.h"
#include "vorta/Text.h"

namespace vorta {
namespace {

// The text is kept as UTF-16 and what() returns its UTF-8 bytes.
TEST(Exceptions, MessageIsKeptInUtf16AndGivenInUtf8) {
  const Exception e(u"Chyba při zjišťování jména stanice");
  EXPECT_EQ(e.Message(), u"Chyba při zjišťování jména stanice");
  EXPECT_STREQ(e.what(), "Chyba p\xC5\x99i zji\xC5\xA1\xC5\xA5ov\xC3\xA1n\xC3\xAD jm\xC3\xA9na stanice");
}

TEST(Exceptions, OSErrorCarriesTheCodeAndTheSystemsText) {
  auto& errors = platform::SystemErrors::Default();
  const std::uint32_t code = 2;  // "file not found" on Windows, ENOENT elsewhere
  // The message must equal what the default error source gives for the same code.
  const EOSError e(code);
  EXPECT_EQ(e.ErrorCode(), code);
  EXPECT_EQ(e.Message(), errors.Text(code));
  EXPECT_FALSE(e.Message().empty());
  EXPECT_NE(e.Message().back(), u'.');  // trailing full stops are cut: callers append ". subject"
}

TEST(Exceptions, RaiseLastOSErrorTakesTheThreadsLastError) {
  // RaiseLastOSError must read the code stored here; FAIL is reached only if nothing was thrown.
  platform::SystemErrors::Default().SetLastError(5);
  try {
    RaiseLastOSError();
    FAIL() << "no exception";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), 5u);
  }
}

TEST(Exceptions, ACodeWithoutSystemTextStillGetsAMessage) {
  // This stub has no text for any code; installed by ScopedOverride, it makes EOSError fall back
  // to its own Czech message carrying the decimal code.
  struct Silent final : platform::SystemErrors {
    std::uint32_t LastError() override { return 0; }
    void SetLastError(std::uint32_t) override {}
    std::u16string Text(std::uint32_t) override { return u""; }
  } silent;
  platform::ScopedOverride<platform::SystemErrors> fake(silent);
  EXPECT_EQ(EOSError(123456).Message(), u"Chyba operačního systému číslo 123456");
}

TEST(Exceptions, ClassesDeriveFromTheGeneralOne) {
  EXPECT_THROW(throw EConvertError(u"x"), Exception);
  EXPECT_THROW(throw EAssertionFailed(u"x"), Exception);
  // The file errors take a file name and a code; the opening and writing errors derive from
  // EFileStreamError.
  EXPECT_THROW(throw EFOpenError(u"a.ini", 2), EFileStreamError);
  EXPECT_THROW(throw EFCreateError(u"a.ini", 2), Exception);
  EXPECT_THROW(throw EFileWriteError(u"a.ini", 2), EFileStreamError);
}

}  // namespace
}  // namespace vorta
