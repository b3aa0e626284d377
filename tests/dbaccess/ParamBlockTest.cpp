// Parameter blocks and info answers against byte tables, with no server; and what a service sends
// at start, in the order its hook adds the parameters.
#include <gtest/gtest.h>

#include "dbaccess/ibx/ParamBlock.h"
#include "vorta/IBX.h"
#include "vorta/StringList.h"

namespace vorta::IBX {
namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST(ParamBlock, EncodesTagsLengthsAndLittleEndianNumbers) {
  ParamBlock block;
  block.Byte(2);
  block.ShortString(28, "SYSDBA");
  block.String(106, "C:\\Data\\x.fdb");
  block.Int32(108, 0x3400);
  block.Int32(7, static_cast<std::uint32_t>(-1));
  EXPECT_EQ(block.Bytes(), Bytes({2, 28, 6}) + "SYSDBA" + Bytes({106, 13, 0}) + "C:\\Data\\x.fdb" +
                               Bytes({108, 0x00, 0x34, 0, 0, 7, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(ParamBlock, LengthLimits) {
  ParamBlock block;
  EXPECT_NO_THROW(block.ShortString(1, std::string(255, 'a')));
  EXPECT_THROW(block.ShortString(1, std::string(256, 'a')), EIBClientError);
  const std::string long300(300, 'b');
  block.Clear();
  block.String(5, long300);
  EXPECT_EQ(block.Bytes().substr(0, 3), Bytes({5, 0x2C, 0x01}));
  EXPECT_THROW(block.String(5, std::string(65536, 'c')), EIBClientError);
}

TEST(InfoReader, ReadsServiceAnswers) {
  const std::string answer = Bytes({67, 1, 0, 0, 0, 62, 5, 0}) + "hello" + Bytes({63, 0, 0, 1});
  InfoReader reader(answer);
  EXPECT_EQ(reader.Tag(), 67);
  EXPECT_EQ(reader.Int32(), 1u);
  EXPECT_EQ(reader.Tag(), 62);
  EXPECT_EQ(reader.String(), "hello");
  EXPECT_EQ(reader.Tag(), 63);
  EXPECT_EQ(reader.String(), "");
  EXPECT_EQ(reader.Tag(), 1);
  EXPECT_TRUE(reader.AtEnd());
}

TEST(InfoReader, ATruncatedAnswerIsAnErrorNotAnOverread) {
  for (const std::string& answer : {Bytes({62, 9, 0}) + "abc", Bytes({67, 1, 0}), Bytes({62, 1}), std::string()}) {
    InfoReader reader(answer);
    EXPECT_THROW(
        {
          reader.Tag();
          reader.String();
        },
        EIBClientError);
  }
}

TEST(ParamBlock, AttachBlocksFromParameterLines) {
  TStringList lines;
  lines.Add(u"user_name=SYSDBA");
  lines.Add(u"bez rovnitka");  // no name=value line: not sent
  lines.Add(u"  SQL_Role_Name =UCETNI");
  lines.Add(u"password=x");
  TStringList database = lines;
  database.Add(u"lc_ctype=WIN1250");
  EXPECT_EQ(DatabaseParams(database).Bytes(), Bytes({1, 77, 0, 28, 6}) + "SYSDBA" + Bytes({60, 6}) + "UCETNI" +
                                                  Bytes({29, 1}) + "x" + Bytes({48, 7}) + "WIN1250");
  EXPECT_EQ(ServiceAttachParams(lines).Bytes(), Bytes({2, 2, 28, 6}) + "SYSDBA" + Bytes({60, 6}) + "UCETNI" +
                                                    Bytes({29, 1}) + "x" + Bytes({118, 0}));
  // A name the block has no tag for, and a value longer than a one-byte length holds.
  EXPECT_THROW(ServiceAttachParams(database), EIBClientError);  // lc_ctype is no service parameter
  for (const std::u16string& line : {std::u16string(u"sql_dialect=3"), u"password=" + std::u16string(256, u'p')}) {
    TStringList bad;
    bad.Add(line);
    EXPECT_THROW(DatabaseParams(bad), EIBClientError);
    EXPECT_THROW(ServiceAttachParams(bad), EIBClientError);
  }
  // The block limit the client takes: 32767 bytes (the service's block is one byte longer: two version bytes).
  TStringList many;
  for (int i = 0; i < 127; ++i) many.Add(u"password=" + std::u16string(255, u'p'));
  many.Add(u"user_name=" + std::u16string(123, u'u'));
  EXPECT_EQ(DatabaseParams(many).Bytes().size(), 32767u);
  EXPECT_THROW(ServiceAttachParams(many), EIBClientError);
  many.Add(u"role_name=x");
  EXPECT_THROW(DatabaseParams(many), EIBClientError);
}

TEST(InfoReader, RunningAnswer) {
  EXPECT_TRUE(ReadRunningAnswer(Bytes({67, 1, 0, 0, 0, 1, 0, 0})));
  EXPECT_TRUE(ReadRunningAnswer(Bytes({67, 0, 0, 0, 1})));
  EXPECT_FALSE(ReadRunningAnswer(Bytes({67, 0, 0, 0, 0, 1})));
  EXPECT_FALSE(ReadRunningAnswer(Bytes({1, 0, 0, 0})));
  for (const std::string& cut : {Bytes({67, 1, 0, 0}), std::string()}) EXPECT_THROW(ReadRunningAnswer(cut), EIBClientError);
}

// The start parameters of each task, as the hooks add them (the service need not be attached to
// collect them: the parameters are built before anything is sent).
class Collecting : public TIBBackupService {
 public:
  std::string Collect() {
    SetServiceStartOptions();
    return StartParams();
  }
};

TEST(ServiceStart, BackupParametersInOrder) {
  Collecting backup;
  backup.DatabaseName = u"db.fdb";
  backup.BackupFile.Add(u"a.fbk=2048");
  backup.BackupFile.Add(u"   ");
  backup.BackupFile.Add(u"b.fbk");
  backup.Options = {IgnoreChecksums};
  backup.Verbose = true;
  EXPECT_EQ(backup.Collect(), Bytes({1, 106, 6, 0}) + "db.fdb" + Bytes({108, 1, 0, 0, 0, 107, 5, 5, 0}) + "a.fbk" +
                                  Bytes({7, 0x00, 0x08, 0, 0, 5, 5, 0}) + "b.fbk");
  EXPECT_EQ(backup.Action(), 1);
}

TEST(ServiceStart, AFileLengthThatIsNoNumberRaisesTheConversionError) {
  Collecting backup;
  backup.BackupFile.Add(u"a.fbk=dva");
  EXPECT_THROW(backup.Collect(), EConvertError);
}

TEST(ServiceStart, ServiceManagerNames) {
  TIBBackupService service;
  service.ServerName = u"server:";
  service.Protocol = TCP;
  EXPECT_EQ(service.ServiceManagerName(), u"server:service_mgr");
  service.Protocol = Local;
  EXPECT_EQ(service.ServiceManagerName(), u"service_mgr");
}

TEST(ServiceStart, AServiceMustBeAttachedFirst) {
  TIBBackupService service;
  EXPECT_THROW(service.ServiceStart(), EIBClientError);
  EXPECT_THROW(service.IsServiceRunning(), EIBClientError);
  EXPECT_THROW(service.GetNextLine(), EIBClientError);
}

// Answers to a line query, in the forms Firebird 3 gives them (the time-out form as the server sends
// it while a restore writes nothing for longer than the query's time-out).
TEST(LineAnswer, TellsALineTheEndAndNoLineYet) {
  struct Case {
    const char* name;
    std::string answer;
    LineAnswer result;
    std::string text;
  };
  const Case cases[] = {
      {"a line", Bytes({62, 5, 0}) + "hello" + Bytes({1}), LineAnswer::Line, "hello"},
      {"the end", Bytes({62, 0, 0, 1}), LineAnswer::End, ""},
      {"time-out without data", Bytes({62, 0, 0, 64, 1}), LineAnswer::NotYet, ""},
      {"time-out with part of a line", Bytes({62, 3, 0}) + "hel" + Bytes({64, 1}), LineAnswer::NotYet, "hel"},
      {"data not ready", Bytes({4, 1}), LineAnswer::NotYet, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    EXPECT_EQ(ReadLineAnswer(c.answer, text), c.result);
    EXPECT_EQ(text, c.text);
  }
  // Part of a line is completed by the next answer.
  std::string text = "hel";
  EXPECT_EQ(ReadLineAnswer(Bytes({62, 2, 0}) + "lo" + Bytes({1}), text), LineAnswer::Line);
  EXPECT_EQ(text, "hello");
  // Anything else is no answer to a line query.
  for (const std::string& answer : {Bytes({67, 1, 0, 0, 0, 1}), Bytes({1}), std::string(), Bytes({62, 9, 0}) + "abc"}) {
    std::string ignored;
    EXPECT_THROW(ReadLineAnswer(answer, ignored), EIBClientError);
  }
}

}  // namespace
}  // namespace vorta::IBX
