// SecurityInfoUnit's administrator check: the Administrators SID it builds, and the order in which
// IsAdmin asks for tokens, with the token facility scripted for what cannot be made here (a user who
// is no administrator, a token with more groups than a kilobyte holds, a refused query).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "network/Units.h"
#include "platform/AccessTokens.h"
#include "vorta/Package.h"
#include "vorta/SecurityInfoUnit.h"

namespace vorta::SecurityInfoUnit {
namespace {

using platform::SidBytes;
using platform::TokenHandle;

// Pseudo handles of the platform (never real handles, closing them does nothing).
constexpr TokenHandle ThreadToken = ~TokenHandle{4};
// ThreadToken and ProcessToken differ from each other and from 0, so the Groups log can tell
// thread, process and any other handle apart; ISHandleAdministrator(0) below is logged as "other".
constexpr TokenHandle ProcessToken = ~TokenHandle{3};

// Administrators and Users differ only in their last subauthority, so telling them apart needs the
// whole SID, not its prefix or its authority.
const SidBytes Administrators = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 0x02, 0, 0};  // S-1-5-32-544
const SidBytes Users = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x21, 0x02, 0, 0};           // S-1-5-32-545
const SidBytes Everyone = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};                            // S-1-1-0
// S-1-5-21-1-2-3-<rid>: a domain group of 28 bytes.
SidBytes DomainGroup(std::uint32_t rid) {
  // The eight header bytes and the subauthorities 21, 1, 2 and 3 make 24 bytes, and the four
  // little-endian bytes of rid bring the SID to 28.
  SidBytes sid = {1, 5, 0, 0, 0, 0, 0, 5, 21, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  for (int shift = 0; shift < 32; shift += 8) sid.push_back(static_cast<std::uint8_t>(rid >> shift));
  return sid;
}

// Each open answers its scripted error and hands out a pseudo handle only when that error is 0.
// Every call appends one line to calls, so a test can check which tokens were asked for and in
// what order.
class ScriptedTokens final : public platform::AccessTokens {
 public:
  // With the no-token default, a test that sets nothing models a thread that does not impersonate,
  // and IsAdmin goes on to the process token.
  std::uint32_t threadError = platform::tokenerror::NoToken;  // 0: the thread impersonates
  std::uint32_t processError = 0;
  // Groups answers false for a handle with no entry here; an entry with an empty list reads
  // successfully but holds no groups.
  std::map<TokenHandle, std::vector<SidBytes>> groups;  // a token missing here cannot be read
  std::vector<std::string> calls;

  std::uint32_t OpenThreadToken(platform::Token& token) override {
    calls.push_back("thread");
    // On an error the Token is left untouched, so the code under test gets no handle to read.
    if (threadError == 0) token.reset(ThreadToken);
    return threadError;
  }
  std::uint32_t OpenProcessToken(platform::Token& token) override {
    calls.push_back("process");
    if (processError == 0) token.reset(ProcessToken);
    return processError;
  }
  bool Groups(TokenHandle token, std::vector<SidBytes>& out) override {
    // The line names the handle rather than the list, so the expected call lists show whose groups
    // were read.
    calls.push_back("groups " + std::string(token == ThreadToken ? "thread" : token == ProcessToken ? "process" : "other"));
    const auto found = groups.find(token);
    if (found == groups.end()) return false;
    out = found->second;
    return true;
  }
};

// The unit must appear exactly once in the package table, wired to its own initialization and
// Finalization, and its lifetime must already have been started once when the tests run.
TEST(SecurityInfoUnit, IsAPackageUnitStartedWithIt) {
  const TPackageInfoTable* table = GetPackageInfoTable();
  int found = 0;
  for (int i = 0; i < table->UnitCount; ++i) {
    if (std::u16string(table->Units[i].Name) != u"SecurityInfoUnit") continue;
    ++found;
    EXPECT_EQ(table->Units[i].Init, &initialization);
    EXPECT_EQ(table->Units[i].FInit, &Finalization);
  }
  EXPECT_EQ(found, 1);
  EXPECT_EQ(Lifetime().StartCount(), 1);
}

TEST(AdministratorsSid, IsBuiltFromTheNtAuthority) {
  // The NT authority is six bytes with only the last one set, which is why byte 7 of the
  // Administrators table is 5.
  EXPECT_EQ(std::vector<std::uint8_t>(std::begin(SECURITY_NT_AUTHORITY.Value), std::end(SECURITY_NT_AUTHORITY.Value)),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 5}));
  EXPECT_EQ(AdministratorsSid(), Administrators);
}

TEST(IsAdmin, AsksTheThreadFirstThenTheProcess) {
  const std::vector<SidBytes> admin = {Everyone, Administrators, Users};
  const std::vector<SidBytes> plain = {Everyone, Users};
  struct Case {
    const char* what;
    std::uint32_t threadError, processError;
    std::map<TokenHandle, std::vector<SidBytes>> groups;
    bool expected;
    std::vector<std::string> calls;
  };
  // Only a missing thread token leads on to the process. A thread token that opens is the only one
  // read, even when the process would answer otherwise. Any other error from either open ends with
  // false before any groups are read.
  const Case cases[] = {
      {"no impersonation: the process's token", 1008, 0, {{ProcessToken, admin}}, true,
       {"thread", "process", "groups process"}},
      {"no impersonation, a plain user", 1008, 0, {{ProcessToken, plain}}, false,
       {"thread", "process", "groups process"}},
      {"impersonating a plain user in an administrator's process", 0, 0, {{ThreadToken, plain}, {ProcessToken, admin}},
       false, {"thread", "groups thread"}},
      {"impersonating an administrator in a plain user's process", 0, 0, {{ThreadToken, admin}, {ProcessToken, plain}},
       true, {"thread", "groups thread"}},
      {"thread token refused (access denied)", 5, 0, {{ProcessToken, admin}}, false, {"thread"}},
      {"process token refused", 1008, 5, {{ProcessToken, admin}}, false, {"thread", "process"}},
      {"groups cannot be read", 1008, 0, {}, false, {"thread", "process", "groups process"}},
      {"a token without groups", 1008, 0, {{ProcessToken, {}}}, false, {"thread", "process", "groups process"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh fake for each case keeps calls from piling up across cases, and the override puts it
    // in place of the token facility until the iteration ends.
    ScriptedTokens tokens;
    tokens.threadError = c.threadError;
    tokens.processError = c.processError;
    tokens.groups = c.groups;
    platform::ScopedOverride<platform::AccessTokens> use(tokens);
    EXPECT_EQ(IsAdmin(), c.expected);
    EXPECT_EQ(tokens.calls, c.calls);
  }
}

// The groups are compared whole, in any place of the list, however long the list is: a user in 120
// groups (far more than 1024 bytes of them) whose Administrators membership comes last is one.
TEST(IsAdmin, FindsTheGroupInAListOfAnySize) {
  std::vector<SidBytes> many;
  // There are 120 groups of 28 bytes each, so the SIDs alone take 3360 bytes.
  for (std::uint32_t rid = 1000; rid < 1120; ++rid) many.push_back(DomainGroup(rid));
  std::size_t bytes = 0;
  for (const SidBytes& sid : many) bytes += sid.size() + 2 * sizeof(void*);
  // This guards the premise of the test: whatever the pointer size, the list is well over a
  // kilobyte.
  ASSERT_GT(bytes, 1024u);

  struct Case {
    const char* what;
    std::vector<SidBytes> groups;
    bool expected;
  };
  std::vector<SidBytes> adminLast = many;
  adminLast.push_back(Administrators);
  std::vector<SidBytes> adminFirst = {Administrators};
  adminFirst.insert(adminFirst.end(), many.begin(), many.end());
  // This drops the last subauthority but leaves the count byte at 2, so only a comparison of
  // length and bytes rejects it.
  SidBytes shorter(Administrators.begin(), Administrators.end() - 4);  // S-1-5-32 alone
  SidBytes longer = Administrators;
  longer.insert(longer.end(), {0, 0, 0, 0});
  // The count byte follows the added subauthority, so this SID differs from Administrators in byte
  // 1 as well as in length.
  longer[1] = 3;  // S-1-5-32-544-0
  SidBytes otherAuthority = Administrators;
  // Byte 7 is the authority's last byte; the subauthorities stay 32 and 544.
  otherAuthority[7] = 1;  // S-1-1-32-544
  const Case cases[] = {
      {"many groups, Administrators last", adminLast, true},
      {"many groups, Administrators first", adminFirst, true},
      {"many groups, no Administrators", many, false},
      {"Users only", {Users}, false},
      {"a prefix of the SID", {shorter}, false},
      {"a SID that continues it", {longer}, false},
      {"the same numbers under another authority", {otherAuthority}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedTokens tokens;
    // threadError keeps its no-token default, so IsAdmin reaches these groups through the process
    // token.
    tokens.groups = {{ProcessToken, c.groups}};
    platform::ScopedOverride<platform::AccessTokens> use(tokens);
    EXPECT_EQ(IsAdmin(), c.expected);
    // The same list moves to the thread handle, which ISHandleAdministrator is given directly,
    // with no token opened first.
    tokens.groups = {{ThreadToken, c.groups}};
    EXPECT_EQ(ISHandleAdministrator(ThreadToken), c.expected);
  }
}

// ISHandleAdministrator opens neither token. It reads only the groups of the handle it is given,
// and a handle with no scripted groups, here 0, answers false.
TEST(ISHandleAdministrator, ReadsTheGivenTokenOnly) {
  ScriptedTokens tokens;
  tokens.groups = {{ThreadToken, {Administrators}}, {ProcessToken, {Users}}};
  platform::ScopedOverride<platform::AccessTokens> use(tokens);
  EXPECT_TRUE(ISHandleAdministrator(ThreadToken));
  EXPECT_FALSE(ISHandleAdministrator(ProcessToken));
  EXPECT_FALSE(ISHandleAdministrator(0));
  EXPECT_EQ(tokens.calls, (std::vector<std::string>{"groups thread", "groups process", "groups other"}));
}

}  // namespace
}  // namespace vorta::SecurityInfoUnit
