// The access list AddAccessRights builds, on byte tables: the account's explicit entries replaced by
// one entry after the other explicit ones and before the inherited ones, the control bits carried over,
// and damaged lists refused. AddAccessRights for a share, through a fake security library (the share
// service cannot hold shares here): the list it writes, and a refused write answering false.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "network/AccessList.h"
#include "network/AclBytes.h"
#include "platform/AccessControl.h"
#include "vorta/SitSdileni.h"

namespace vorta::SitSdileni {
namespace {

using test::Acl;
using test::Bytes;
using test::Entries;
using test::Entry;
using test::EntryBytes;
using test::Sid;
using Table = std::vector<Entry>;

const Bytes kUsers = Sid(5, {32, 545});      // the account the rights are granted to
const Bytes kAdmins = Sid(5, {32, 544});
const Bytes kEveryone = Sid(1, {0});
const Bytes kUsersChild = Sid(5, {32, 545, 7});  // starts like the account's SID, but is another one
constexpr std::uint32_t kFull = 0x1F01FF;

platform::ObjectDacl Dacl(const std::vector<EntryBytes>& entries, std::uint16_t control = 0) {
  platform::ObjectDacl dacl;
  dacl.present = true;
  dacl.acl = Acl(entries);
  dacl.control = control;
  return dacl;
}

GrantedDacl Build(const platform::ObjectDacl& old, std::uint32_t mask = kFull) {
  GrantedDacl granted;
  EXPECT_TRUE(BuildGrantedDacl(old, kUsers, mask, granted));
  return granted;
}

TEST(AccessList, AccountEntriesReplacedOthersKeptInOrder) {
  const platform::ObjectDacl old = Dacl({
      {1, 0x00, 0x00000001, kEveryone},  // explicit deny of another account
      {0, 0x03, 0x001200A9, kUsers},     // the account's explicit allow ...
      {0, 0x03, 0x001F01FF, kAdmins},
      {1, 0x00, 0x00000002, kUsers},     // ... and deny: both go
      {0, 0x00, 0x00000004, kUsersChild},
      {0, 0x13, 0x001200A9, kUsers},     // inherited: stays, the account's too
      {0, 0x10, 0x001F01FF, kAdmins},
  });
  const GrantedDacl granted = Build(old);
  EXPECT_EQ(Entries(granted.acl), (Table{
                                      {1, 0x00, 0x00000001, "S-1-1-0"},
                                      {0, 0x03, 0x001F01FF, "S-1-5-32-544"},
                                      {0, 0x00, 0x00000004, "S-1-5-32-545-7"},
                                      {0, 0x03, kFull, "S-1-5-32-545"},
                                      {0, 0x13, 0x001200A9, "S-1-5-32-545"},
                                      {0, 0x10, 0x001F01FF, "S-1-5-32-544"},
                                  }));
}

// No list, an empty one, one of inherited entries only, one of explicit entries only.
TEST(AccessList, PlaceOfTheNewEntry) {
  platform::ObjectDacl absent;
  absent.present = false;
  const Entry added{0, 0x03, kFull, "S-1-5-32-545"};
  const Entry inherited{0, 0x10, 0x001200A9, "S-1-1-0"};
  const Entry other{0, 0x00, 0x001200A9, "S-1-5-32-544"};
  struct Case {
    const char* name;
    platform::ObjectDacl old;
    Table expected;
  };
  const Case cases[] = {
      {"absent", absent, {added}},
      {"empty", Dacl({}), {added}},
      {"inherited only", Dacl({{0, 0x10, 0x001200A9, kEveryone}}), {added, inherited}},
      {"explicit only", Dacl({{0, 0x00, 0x001200A9, kAdmins}}), {other, added}},
      {"the account only", Dacl({{0, 0x00, 0x1, kUsers}, {1, 0x00, 0x2, kUsers}}), {added}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Entries(Build(c.old).acl), c.expected);
  }
}

// The new list's header: revision 2, a size in whole 32-bit words that holds the entries, the count.
TEST(AccessList, HeaderOfTheNewList) {
  for (std::size_t sidParts : {1u, 2u, 5u}) {
    SCOPED_TRACE(sidParts);
    const Bytes sid = sidParts == 1 ? Sid(1, {0}) : sidParts == 2 ? kUsers : Sid(5, {21, 1, 2, 3, 1001});
    GrantedDacl granted;
    ASSERT_TRUE(BuildGrantedDacl(Dacl({{0, 0x10, 0x1, kAdmins}}), sid, kFull, granted));
    const Bytes& acl = granted.acl;
    ASSERT_GE(acl.size(), 8u);
    EXPECT_EQ(acl[0], 2);
    const std::size_t size = acl[2] | acl[3] << 8;
    EXPECT_EQ(size, acl.size());
    EXPECT_EQ(size % 4, 0u);
    EXPECT_GE(size, 8 + (8 + sid.size()) + (8 + kAdmins.size()));
    EXPECT_EQ(acl[4] | acl[5] << 8, 2);
  }
}

TEST(AccessList, MaskIsWrittenExactly) {
  for (std::uint32_t mask : {0u, 1u, kFull, 0xFFFFFFFFu}) {
    SCOPED_TRACE(mask);
    EXPECT_EQ(Entries(Build(Dacl({}), mask).acl), (Table{{0, 0x03, mask, "S-1-5-32-545"}}));
  }
}

TEST(AccessList, ControlBitsCarriedOver) {
  struct Case {
    std::uint16_t old, bits;
  };
  const Case cases[] = {
      {0x0000, 0x0000}, {0x0004, 0x0000},  // present only
      {0x0400, 0x0500},                    // auto-inherited: asked to stay so
      {0x0100, 0x0000},                    // a request alone is not carried
      {0x1000, 0x1000},                    // protected
      {0x1400, 0x1500},                    // protected and auto-inherited: both kept
      {0x1504, 0x1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old);
    const GrantedDacl granted = Build(Dacl({}, c.old));
    EXPECT_EQ(granted.controlOfInterest, c.bits);
    EXPECT_EQ(granted.controlToSet, c.bits);
  }
}

// A list whose entries run past its end, or whose header is cut, is not worked on.
TEST(AccessList, DamagedListsAreRefused) {
  Bytes runsPast = Acl({{0, 0, 1, kAdmins}});
  runsPast[8 + 2] = 200;  // the entry claims 200 bytes
  Bytes tooMany = Acl({{0, 0, 1, kAdmins}});
  tooMany[4] = 3;  // three entries claimed, one there
  Bytes tinyEntry = Acl({{0, 0, 1, kAdmins}});
  tinyEntry[8 + 2] = 2;  // shorter than its own header
  for (const Bytes& acl : {runsPast, tooMany, tinyEntry, Bytes{2, 0, 8}}) {
    platform::ObjectDacl old;
    old.present = true;
    old.acl = acl;
    GrantedDacl granted;
    EXPECT_FALSE(BuildGrantedDacl(old, kUsers, kFull, granted));
    EXPECT_TRUE(granted.acl.empty());
  }
}

// A list so long that the new one would pass the largest size a list can have.
TEST(AccessList, TooLargeListIsRefused) {
  std::vector<EntryBytes> many(2730, EntryBytes{0, 0, 1, kAdmins});  // 8 + 2730 * 24 = 65528 bytes
  GrantedDacl granted;
  EXPECT_FALSE(BuildGrantedDacl(Dacl(many), kUsers, kFull, granted));
  many.resize(2700);
  EXPECT_TRUE(BuildGrantedDacl(Dacl(many), kUsers, kFull, granted));
  EXPECT_EQ(Entries(granted.acl).size(), 2701u);
}

// ---- AddAccessRights for a share ----

// A security library that knows a few accounts and one share's list, and records what is written.
class FakeAccessControl final : public platform::AccessControl {
 public:
  bool libraryMissing = false;
  std::map<std::u16string, Bytes> accounts = {{u"Uzivatele", kUsers}, {u"PC1\\Spravci", kAdmins}};
  std::u16string shareName = u"DATA";
  platform::ObjectDacl shareDacl;
  bool writeRefused = false;
  struct Write {
    platform::SecuredObject kind;
    std::u16string name;
    Bytes acl;
    std::uint16_t interest, set;
  };
  std::vector<Write> writes;
  std::vector<std::string> log;

  std::unique_ptr<platform::SecurityLibrary> Load() override {
    log.push_back("load");
    if (libraryMissing) return nullptr;
    return std::make_unique<Library>(*this);
  }

 private:
  class Library final : public platform::SecurityLibrary {
   public:
    explicit Library(FakeAccessControl& fake) : f_(fake) {}
    ~Library() override { f_.log.push_back("free"); }
    bool LookupAccount(const std::u16string& account, Bytes& sid) override {
      f_.log.push_back("lookup");
      const auto found = f_.accounts.find(account);
      if (found == f_.accounts.end()) return false;
      sid = found->second;
      return true;
    }
    bool ReadDacl(platform::SecuredObject kind, const std::u16string& name, platform::ObjectDacl& dacl) override {
      f_.log.push_back("read");
      if (kind != platform::SecuredObject::Share || name != f_.shareName) return false;
      dacl = f_.shareDacl;
      return true;
    }
    bool WriteDacl(platform::SecuredObject kind, const std::u16string& name, const Bytes& acl,
                   std::uint16_t interest, std::uint16_t set) override {
      f_.log.push_back("write");
      if (f_.writeRefused) return false;
      f_.writes.push_back({kind, name, acl, interest, set});
      return true;
    }
    FakeAccessControl& f_;
  };
};

class ShareRightsTest : public ::testing::Test {
 protected:
  FakeAccessControl security;
  platform::ScopedOverride<platform::AccessControl> use{security};
};

TEST_F(ShareRightsTest, TheShareGetsTheMergedList) {
  security.shareDacl = Dacl({{0, 0x00, 0x001200A9, kUsers}, {0, 0x00, 0x001F01FF, kEveryone}}, 0x1000);
  EXPECT_TRUE(AddAccessRights(u"DATA", u"Uzivatele", true, kFull));
  ASSERT_EQ(security.writes.size(), 1u);
  const FakeAccessControl::Write& w = security.writes[0];
  EXPECT_EQ(w.kind, platform::SecuredObject::Share);
  EXPECT_EQ(w.name, u"DATA");
  EXPECT_EQ(Entries(w.acl), (Table{{0, 0x00, 0x001F01FF, "S-1-1-0"}, {0, 0x03, kFull, "S-1-5-32-545"}}));
  EXPECT_EQ(w.interest, 0x1000);
  EXPECT_EQ(security.log, (std::vector<std::string>{"load", "lookup", "read", "write", "free"}));
}

TEST_F(ShareRightsTest, ARefusedWriteAnswersFalse) {
  security.shareDacl = Dacl({{0, 0x00, 0x001F01FF, kEveryone}});
  security.writeRefused = true;
  EXPECT_FALSE(AddAccessRights(u"DATA", u"Uzivatele", true, kFull));
  EXPECT_EQ(security.log.back(), "free");
}

// Each failure ends the call before anything is written, and the library is freed.
TEST_F(ShareRightsTest, FailuresWriteNothing) {
  struct Case {
    const char* name;
    std::u16string object, account;
    bool libraryMissing;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"no library", u"DATA", u"Uzivatele", true, {"load"}},
      {"unknown account", u"DATA", u"Nikdo", false, {"load", "lookup", "free"}},
      {"empty account", u"DATA", u"", false, {}},
      {"unknown domain", u"DATA", u"NEZNAMA\\Uzivatele", false, {"load", "lookup", "free"}},
      {"no such share", u"JINA", u"Uzivatele", false, {"load", "lookup", "read", "free"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    security.log.clear();
    security.libraryMissing = c.libraryMissing;
    EXPECT_FALSE(AddAccessRights(c.object, c.account, true, kFull));
    EXPECT_EQ(security.log, c.log);
    EXPECT_TRUE(security.writes.empty());
  }
}

TEST_F(ShareRightsTest, ADamagedShareListIsNotWritten) {
  security.shareDacl = Dacl({{0, 0x00, 0x001F01FF, kEveryone}});
  security.shareDacl.acl[8 + 2] = 250;
  EXPECT_FALSE(AddAccessRights(u"DATA", u"Uzivatele", true, kFull));
  EXPECT_TRUE(security.writes.empty());
}

}  // namespace
}  // namespace vorta::SitSdileni
