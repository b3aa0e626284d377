// The test database of Czech texts (see TextDatabase.h).
#include "support/TextDatabase.h"

#include <filesystem>

#include "vorta/Text.h"

namespace vorta::test {

// Sets the test server's login and asks for a UTF8 connection character set for the Czech texts.
void LoginInUtf8(IBX::TIBDatabase& db) {
  db.Params().SetValue(u"user_name", FirebirdServer::User());
  db.Params().SetValue(u"password", FirebirdServer::Password());
  db.Params().Add(u"lc_ctype=UTF8");
}

void CreateTextDatabase(const std::u16string& remote, int rows) {
  IBX::TIBDatabase db;
  LoginInUtf8(db);
  db.SetDatabaseName(remote);
  db.CreateDatabase();
  db.ExecuteImmediate(u"create table texty (id integer not null primary key, text varchar(200) character set utf8)");
  // A single execute block inserts every row on the server; ids run from 0 to rows-1, and each
  // text ends with its id, so rows 3 gives ids 0, 1 and 2.
  db.ExecuteImmediate(u"execute block as declare i integer = 0; begin while (i < " + IntToStr(rows) +
                      u") do begin insert into texty values (:i, 'Příliš žluťoučký kůň úpěl ďábelské ódy ' || :i); "
                      u"i = i + 1; end end");
  // Twenty empty tables give a backup's verbose output enough lines.
  for (int t = 0; t < 20; ++t) {
    db.ExecuteImmediate(u"create table tabulka_" + IntToStr(t) + u" (id integer, popis varchar(20))");
  }
  db.Close();
}

std::u16string TextDatabaseContents(const std::u16string& remote) {
  IBX::TIBDatabase db;
  LoginInUtf8(db);
  db.SetDatabaseName(remote);
  db.Open();
  // The count is cast to text so both halves join as one string; with 3 rows the result is "3|"
  // followed by the text ending in 2.
  const std::u16string result = db.QueryString(u"select cast(count(*) as varchar(20)) from texty") + u"|" +
                                db.QueryString(u"select text from texty order by id desc rows 1");
  db.Close();
  return result;
}

std::vector<std::string> WorkFilesIn(const DatabaseFolder& folder) {
  std::vector<std::string> left;
  // A name matches when it holds either marker anywhere in it, and folders in the folder are
  // matched as well.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Dir().Path())) {
    const std::string name = entry.path().filename().string();
    if (name.find(".zaloha-") != std::string::npos || name.find(".obnova") != std::string::npos) left.push_back(name);
  }
  return left;
}

}  // namespace vorta::test
