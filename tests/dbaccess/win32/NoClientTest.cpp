// Without a database client installed (as under this test's Wine), touching a database is an error
// that names the client libraries looked for; nothing else of the library needs one.
#include <gtest/gtest.h>

#include "vorta/IBX.h"

namespace vorta::IBX {
namespace {

TEST(NoClient, OpeningADatabaseNamesTheMissingClient) {
  TIBDatabase db;
  db.Params().Add(u"user_name=SYSDBA");
  db.SetDatabaseName(u"localhost:C:\\data\\x.fdb");
  try {
    db.Open();
    GTEST_SKIP() << "a database client is installed here";
  } catch (const EIBClientError& e) {
    EXPECT_EQ(e.IBErrorCode(), 0);
    EXPECT_EQ(e.Message(), u"Nelze načíst klientskou knihovnu databázového serveru (fbclient.dll, gds32.dll).");
  } catch (const EIBInterBaseError& e) {
    GTEST_SKIP() << "a database client is installed here: " << e.what();
  }
  TIBBackupService backup;
  EXPECT_THROW(backup.Attach(), EIBClientError);  // asked again on every use, not cached as a failure
}

}  // namespace
}  // namespace vorta::IBX
