// RegUtils' registry routines against the real registry (Wine's under test), each test in a private
// key; the root-name table; a read-only key through a fake; and what the routines do off Windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "registry/RegistryTestKey.h"
#include "registry/Units.h"
#include "vorta/Exceptions.h"
#include "vorta/Package.h"
#include "vorta/RegUtils.h"

namespace vorta::RegUtils {
namespace {

using test::HasRegistry;
using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// Copies the list in index order, so comparisons also check the order of the lines.
std::vector<std::u16string> Lines(const TStringList& list) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

TStringList ListOf(std::initializer_list<std::u16string> lines) {
  TStringList list;
  for (const std::u16string& line : lines) list.Add(line);
  return list;
}

// The message of what the call raised (a registry-layer error marked as such), or "(nothing raised)".
template <class Call>
std::u16string Raised(Call call) {
  // Only exceptions derived from Exception are turned into text; anything else propagates to the
  // test framework and fails the test.
  try {
    call();
  } catch (const ERegistryException& e) {
    // Caught ahead of the general handler so that registry-layer errors get the prefix and every
    // other Exception gives its bare message.
    return u"ERegistryException: " + e.Message();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(nothing raised)";
}

TEST(RegUtilsUnit, IsAPackageUnitStartedWithIt) {
  const TPackageInfoTable* table = GetPackageInfoTable();
  int found = 0;
  // Scans the whole table rather than stopping at the first match, so a second RegUtils entry
  // makes found 2 and fails the test.
  for (int i = 0; i < table->UnitCount; ++i) {
    if (std::u16string(table->Units[i].Name) == u"RegUtils") {
      ++found;
      EXPECT_EQ(table->Units[i].Init, &initialization);
      EXPECT_EQ(table->Units[i].FInit, &Finalization);
    }
  }
  EXPECT_EQ(found, 1);
  EXPECT_EQ(Lifetime().StartCount(), 1);  // the test main started the package once
}

TEST(DecodeRegRootKey, NamesExactlyAsWritten) {
  // Matching is exact and case-sensitive, with no trimming, abbreviations or subpaths; every name
  // outside the seven gives 0, including the empty one.
  const std::pair<std::u16string, TRootKey> cases[] = {
      {u"HKEY_LOCAL_MACHINE", RootKeys::LocalMachine},
      {u"HKEY_CURRENT_USER", RootKeys::CurrentUser},
      {u"HKEY_CLASSES_ROOT", RootKeys::ClassesRoot},
      {u"HKEY_USERS", RootKeys::Users},
      {u"HKEY_PERFORMANCE_DATA", RootKeys::PerformanceData},
      {u"HKEY_CURRENT_CONFIG", RootKeys::CurrentConfig},
      {u"HKEY_DYN_DATA", RootKeys::DynData},
      {u"hkey_local_machine", 0},
      {u"Hkey_Current_User", 0},
      {u"HKLM", 0},
      {u"HKCU", 0},
      {u"HKEY_LOCAL", 0},
      {u"HKEY_LOCAL_MACHINE ", 0},
      {u" HKEY_USERS", 0},
      {u"HKEY_LOCAL_MACHINE\\Software", 0},
      {u"", 0},
  };
  for (const auto& [name, key] : cases) {
    SCOPED_TRACE(ToUtf8(u"\"" + name + u"\""));
    EXPECT_EQ(DecodeRegRootKey(name), key);
  }
  // Masking to the low 32 bits keeps this check valid whether TRootKey holds the value
  // sign-extended to 64 bits or not.
  EXPECT_EQ(RootKeys::LocalMachine & 0xFFFFFFFFu, 0x80000002u);
}

// Root 0 (a name outside the table) behaves as a key that cannot be opened, on every system.
TEST(RegUtilsNoRoot, EveryRoutineReportsAKeyThatCannotBeOpened) {
  const std::u16string key = u"Software";
  EXPECT_FALSE(RegistrKeyExists(0, key));
  EXPECT_FALSE(AddKeyRegistr(0, key));
  EXPECT_EQ(Raised([&] { AddToRegistr(0, key, u"A", u"1"); }), u"Chyba při zápisu do registru!");
  // The list is filled beforehand to show that a failed read leaves it untouched.
  TStringList list = ListOf({u"zůstane"});
  EXPECT_EQ(Raised([&] { ReadRegistrKey(0, key, list); }),
            u"Chyba při čtení z registru!\rNepodařilo se otevřít klíč Software.");
  EXPECT_EQ(Lines(list), std::vector<std::u16string>{u"zůstane"});
  // A write to a key that cannot be opened raises the same text as a failed read, without the key
  // name.
  EXPECT_EQ(Raised([&] { WriteRegistrKey(0, key, ListOf({u"A=1"})); }), u"Chyba při čtení z registru!");
  // Deleting a key that cannot be opened raises nothing.
  EXPECT_EQ(Raised([&] { DeleteFromRegistr(0, key); }), u"(nothing raised)");
}

TEST(RegUtilsOffWindows, EveryKeyIsMissing) {
  if (HasRegistry()) GTEST_SKIP() << "this system has a registry";
  const TRootKey root = RootKeys::CurrentUser;
  EXPECT_FALSE(RegistrKeyExists(root, u""));
  EXPECT_FALSE(RegistrKeyExists(root, u"Software"));
  EXPECT_FALSE(AddKeyRegistr(root, u"Software\\Vorta"));
  EXPECT_EQ(Raised([&] { AddToRegistr(root, u"Software\\Vorta", u"A", u"1"); }), u"Chyba při zápisu do registru!");
  TStringList list;
  // The message repeats the path exactly as given, leading backslash included.
  EXPECT_EQ(Raised([&] { ReadRegistrKey(root, u"\\Software\\Vorta", list); }),
            u"Chyba při čtení z registru!\rNepodařilo se otevřít klíč \\Software\\Vorta.");
  EXPECT_EQ(Raised([&] { WriteRegistrKey(root, u"Software\\Vorta", ListOf({u"A=1"})); }),
            u"Chyba při čtení z registru!");
  EXPECT_EQ(Raised([&] { DeleteFromRegistr(root, u"Software\\Vorta"); }), u"(nothing raised)");
  // Off Windows even the empty path raises nothing, whereas with a registry it is refused.
  EXPECT_EQ(Raised([&] { DeleteFromRegistr(root, u""); }), u"(nothing raised)");
}

// Each test runs in its own private key, key_, and uses the fixture's helpers Make, Remove, Values
// and Exists.
class RegUtilsKey : public test::RegistryTestKey {};

TEST_F(RegUtilsKey, AddKeyCreatesParentsAndKeepsAnExistingKey) {
  const std::u16string deep = key_ + u"\\Úroveň 1\\Úroveň 2";
  EXPECT_FALSE(RegistrKeyExists(RootKeys::CurrentUser, deep));
  // One call creates both missing levels below key_.
  EXPECT_TRUE(AddKeyRegistr(RootKeys::CurrentUser, deep));
  EXPECT_TRUE(RegistrKeyExists(RootKeys::CurrentUser, deep));
  // A leading backslash names the same key.
  EXPECT_TRUE(RegistrKeyExists(RootKeys::CurrentUser, u"\\" + deep));
  // An empty path is the root key itself.
  EXPECT_TRUE(RegistrKeyExists(RootKeys::CurrentUser, u""));
  EXPECT_TRUE(AddKeyRegistr(RootKeys::CurrentUser, u""));

  AddToRegistr(RootKeys::CurrentUser, deep, u"A", u"1");
  // Adding a key that exists returns true and keeps the values already stored in it.
  EXPECT_TRUE(AddKeyRegistr(RootKeys::CurrentUser, u"\\" + deep));
  EXPECT_EQ(Values(deep), (std::map<std::u16string, std::u16string>{{u"A", u"1"}}));
}

TEST_F(RegUtilsKey, AddToRegistrCreatesTheKeyAndReplacesValues) {
  // The first call creates the missing key, here reached through a leading backslash; the second
  // replaces the value rather than adding one.
  AddToRegistr(RootKeys::CurrentUser, u"\\" + key_ + u"\\Nový", u"Název", u"první");
  AddToRegistr(RootKeys::CurrentUser, key_ + u"\\Nový", u"Název", u"druhý");
  // An empty value name writes the key's default value, which Values reports under the name "".
  AddToRegistr(RootKeys::CurrentUser, key_ + u"\\Nový", u"", u"výchozí");
  EXPECT_EQ(Values(key_ + u"\\Nový"),
            (std::map<std::u16string, std::u16string>{{u"Název", u"druhý"}, {u"", u"výchozí"}}));
}

TEST_F(RegUtilsKey, NamesLongerThanTheRegistryAllows) {
  // A key name has at most 255 characters (Wine takes 256), a value name at most 16383.
  const std::u16string longKey = key_ + u"\\" + std::u16string(300, u'k');
  // 300 characters exceed the 255-character limit on a key name, so the key cannot be created.
  EXPECT_FALSE(AddKeyRegistr(RootKeys::CurrentUser, longKey));
  EXPECT_EQ(Raised([&] { AddToRegistr(RootKeys::CurrentUser, longKey, u"A", u"1"); }),
            u"Chyba při zápisu do registru!");
  EXPECT_FALSE(RegistrKeyExists(RootKeys::CurrentUser, longKey));

  // 16384 characters is one more than the longest value name allowed (16383). The key exists, so
  // this failure comes from the registry layer and carries the prefix.
  const std::u16string longName(16384, u'n');
  EXPECT_EQ(Raised([&] { AddToRegistr(RootKeys::CurrentUser, key_, longName, u"1"); }),
            u"ERegistryException: Nepodařilo se zapsat data hodnoty '" + longName + u"'");
  // The rejected value leaves the key empty.
  EXPECT_TRUE(Values(key_).empty());
}

TEST_F(RegUtilsKey, ReadListsTheValuesWithoutTheDefault) {
  struct Case {
    const char* what;
    Pairs stored;  // written in the order of their names, as Wine also lists them
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {"default and two values", {{u"", u"výchozí"}, {u"A", u"1"}, {u"B", u"x"}}, {u"A=1", u"B=x"}},
      {"only the default", {{u"", u"výchozí"}}, {}},
      {"Czech letters, '=' and empty texts",
       {{u"a=b", u"c"}, {u"Prázdná", u""}, {u"Příliš žluťoučký", u"kůň úpěl ďábelské ódy"}},
       {u"a=b=c", u"Prázdná=", u"Příliš žluťoučký=kůň úpěl ďábelské ódy"}},
      {"no values", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh key, so values from earlier cases cannot leak into the
    // listing.
    Remove();
    Make(key_, c.stored);
    // The existing line is expected to vanish: the read replaces the list's contents instead of
    // appending to them.
    TStringList list = ListOf({u"předchozí=obsah"});
    ReadRegistrKey(RootKeys::CurrentUser, key_, list);
    // Each value becomes name=value split at nothing, so the name "a=b" with value "c" reads back
    // as "a=b=c", and an empty value gives "Prázdná=".
    EXPECT_EQ(Lines(list), c.lines);
  }
}

// A key whose values are listed in a given order, as Windows lists them in the order they were
// written; Wine always lists them sorted by name, default value first, so those orders take a fake.
class ListedKey final : public platform::Registry {
 public:
  // Keeps the pairs in the given order; ValueNames lists them exactly so.
  explicit ListedKey(Pairs values) : values_(std::move(values)) {}
  // Opens without a handle: there is nothing to close.
  std::uint32_t OpenKey(platform::RegistryRoot, const std::u16string&, std::uint32_t,
                        platform::RegistryKey& key) override {
    // Reports success but leaves the handle empty, so later calls receive a null root and are
    // answered from values_.
    key.reset();
    return 0;
  }
  std::uint32_t CreateKey(platform::RegistryRoot, const std::u16string&, std::uint32_t,
                          platform::RegistryKey&) override {
    // Reading must never create a key, so this and every other modifying or subkey call records a
    // failure through Unexpected.
    return Unexpected(platform::regerror::AccessDenied);
  }
  bool ValueExists(platform::RegistryRoot, const std::u16string& name) override {
    return std::any_of(values_.begin(), values_.end(), [&](const auto& v) { return v.first == name; });
  }
  std::u16string ReadString(platform::RegistryRoot, const std::u16string& name) override {
    for (const auto& [n, value] : values_) {
      // Returns the first pair with that name; a missing name reads as empty text.
      if (n == name) return value;
    }
    return {};
  }
  std::uint32_t ReadInteger(platform::RegistryRoot, const std::u16string&) override { return Unexpected(0u); }
  void WriteString(platform::RegistryRoot, const std::u16string&, const std::u16string&) override { Unexpected(0); }
  void WriteInteger(platform::RegistryRoot, const std::u16string&, std::uint32_t) override { Unexpected(0); }
  std::uint32_t DeleteValue(platform::RegistryRoot, const std::u16string&) override { return Unexpected(0u); }
  std::vector<std::u16string> ValueNames(platform::RegistryRoot) override {
    std::vector<std::u16string> names;
    for (const auto& value : values_) names.push_back(value.first);
    return names;
  }
  std::vector<std::u16string> SubkeyNames(platform::RegistryRoot) override {
    return Unexpected(std::vector<std::u16string>{});
  }
  std::uint32_t DeleteKeyTree(platform::RegistryRoot, const std::u16string&) override { return Unexpected(0u); }

 private:
  // Records the failure but still returns the given answer, so the routine under test runs on and
  // the test reports every stray call.
  template <class T>
  static T Unexpected(T answer) {
    ADD_FAILURE() << "reading a key changed it or looked beyond its values";
    return answer;
  }
  Pairs values_;
};

TEST(ReadRegistrKeyOrder, KeepsTheListedOrderAndDropsTheDefaultOnlyInFirstPlace) {
  struct Case {
    const char* what;
    Pairs listed;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {"default first", {{u"", u"výchozí"}, {u"A", u"1"}, {u"B", u"x"}}, {u"A=1", u"B=x"}},
      {"default second", {{u"A", u"1"}, {u"", u"výchozí"}, {u"B", u"x"}}, {u"A=1", u"=výchozí", u"B=x"}},
      {"default last", {{u"A", u"1"}, {u"", u""}}, {u"A=1", u"="}},
      {"not sorted", {{u"Zeta", u"3"}, {u"alfa", u"1"}, {u"Mu", u"2"}}, {u"Zeta=3", u"alfa=1", u"Mu=2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListedKey key(c.listed);
    // Each iteration installs its own fake for as long as use lives, so the key path given below
    // is never looked up.
    platform::ScopedOverride<platform::Registry> use(key);
    TStringList list;
    ReadRegistrKey(RootKeys::CurrentUser, u"Software\\Vorta", list);
    EXPECT_EQ(Lines(list), c.lines);
  }
}

TEST_F(RegUtilsKey, ReadingAMissingKeyNamesIt) {
  // Both spellings of the missing path give a message that quotes the path as written.
  for (const std::u16string& path : {key_, u"\\" + key_}) {
    TStringList list = ListOf({u"zůstane"});
    EXPECT_EQ(Raised([&] { ReadRegistrKey(RootKeys::CurrentUser, path, list); }),
              u"Chyba při čtení z registru!\rNepodařilo se otevřít klíč " + path + u".");
    EXPECT_EQ(Lines(list), std::vector<std::u16string>{u"zůstane"});
  }
}

TEST_F(RegUtilsKey, ReadingANumberRaisesTheRegistryErrorNamingIt) {
  Make(key_, {{u"A", u"1"}});
  {
    // The inner block closes this handle before RegUtils reads the key.
    platform::RegistryKey key;
    ASSERT_EQ(platform::Use<platform::Registry>().OpenKey(RootKeys::CurrentUser, key_,
                                                          platform::regaccess::AllAccess, key),
              0u);
    // An integer value is written through the facility because the routines under test store only
    // strings.
    platform::Use<platform::Registry>().WriteInteger(key.get(), u"Počet", 7);
  }
  TStringList list;
  // The type error raised by the facility passes through ReadRegistrKey unchanged, naming the
  // offending value.
  EXPECT_EQ(Raised([&] { ReadRegistrKey(RootKeys::CurrentUser, key_, list); }),
            u"ERegistryException: Neplatný datový typ hodnoty 'Počet'");
}

TEST_F(RegUtilsKey, WriteThenReadRoundTrips) {
  Make(key_);
  // The lines include backslashes, a second "=" and an empty value, all of which must survive the
  // round trip unchanged.
  const TStringList written = ListOf({u"Cesta=C:\\Program Files\\Olm", u"Název=Evidence obyvatel – Olm",
                                      u"Prázdná=", u"Rovnítko=a=b"});
  // The leading backslash on the write path is ignored; the read uses the bare path.
  WriteRegistrKey(RootKeys::CurrentUser, u"\\" + key_, written);
  TStringList read;
  ReadRegistrKey(RootKeys::CurrentUser, key_, read);
  EXPECT_EQ(Lines(read), Lines(written));
}

TEST_F(RegUtilsKey, WriteTakesEachNamesFirstValue) {
  Make(key_);
  // For each name the first line wins, so A=2 is dropped. a=3 is dropped as well: registry value
  // names compare without regard to case, so it counts as a second A.
  WriteRegistrKey(RootKeys::CurrentUser, key_, ListOf({u"A=1", u"B=x", u"A=2", u"a=3"}));
  EXPECT_EQ(Values(key_), (std::map<std::u16string, std::u16string>{{u"A", u"1"}, {u"B", u"x"}}));
}

// Only name=value lines are values: a blank line or a comment must not overwrite the default value.
TEST_F(RegUtilsKey, WriteSkipsLinesWithoutEqualsSignAndWritesTheDefaultValueForAnEmptyName) {
  struct Case {
    const char* what;
    std::initializer_list<std::u16string> lines;
    std::map<std::u16string, std::u16string> values;
  };
  const Case cases[] = {
      {"a line without \"=\" alone", {u"bez rovnítka"}, {{u"", u"původní"}}},
      {"a blank line and a comment", {u"", u"; poznámka", u"A=1"}, {{u"", u"původní"}, {u"A", u"1"}}},
      {"an empty name further down",
       {u"A=1", u"bez rovnítka", u"=výchozí"},
       {{u"A", u"1"}, {u"", u"výchozí"}}},
      {"an empty name with an empty value", {u"="}, {{u"", u""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Remove();
    Make(key_);
    // A known default value is seeded so that each case shows whether the write replaced it.
    AddToRegistr(RootKeys::CurrentUser, key_, u"", u"původní");
    WriteRegistrKey(RootKeys::CurrentUser, key_, ListOf(c.lines));
    EXPECT_EQ(Values(key_), c.values);
  }
}

TEST_F(RegUtilsKey, WritingToAMissingKeyCreatesNothing) {
  // key_ itself was never made, so the key cannot be opened and the write raises the read-error
  // text.
  EXPECT_EQ(Raised([&] { WriteRegistrKey(RootKeys::CurrentUser, key_ + u"\\Chybí", ListOf({u"A=1"})); }),
            u"Chyba při čtení z registru!");
  EXPECT_FALSE(Exists(key_ + u"\\Chybí"));
  // The failure creates neither the missing key nor its parent.
  EXPECT_FALSE(Exists(key_));
}

// A key that the user may read but not change, as HKEY_LOCAL_MACHINE is to a user without
// administrator rights. Wine grants every access, so this wraps the real registry and refuses any
// right beyond reading.
class ReadOnlyRegistry final : public platform::Registry {
 public:
  explicit ReadOnlyRegistry(platform::Registry& real) : real_(real) {}
  std::uint32_t OpenKey(platform::RegistryRoot root, const std::u16string& path, std::uint32_t access,
                        platform::RegistryKey& key) override {
    // Any access bit beyond Read is refused, so an open for writing fails while an open for
    // reading reaches the real registry.
    if (access & ~platform::regaccess::Read) return platform::regerror::AccessDenied;
    return real_.OpenKey(root, path, access, key);
  }
  std::uint32_t CreateKey(platform::RegistryRoot, const std::u16string&, std::uint32_t,
                          platform::RegistryKey&) override {
    // Creating, and likewise deleting a tree, is always refused, just as for a key the user may
    // only read.
    return platform::regerror::AccessDenied;
  }
  bool ValueExists(platform::RegistryRoot key, const std::u16string& name) override {
    return real_.ValueExists(key, name);
  }
  std::u16string ReadString(platform::RegistryRoot key, const std::u16string& name) override {
    return real_.ReadString(key, name);
  }
  std::uint32_t ReadInteger(platform::RegistryRoot key, const std::u16string& name) override {
    return real_.ReadInteger(key, name);
  }
  void WriteString(platform::RegistryRoot key, const std::u16string& name, const std::u16string& value) override {
    // Writes are passed on, but they can only reach keys that were opened for reading.
    real_.WriteString(key, name, value);
  }
  void WriteInteger(platform::RegistryRoot key, const std::u16string& name, std::uint32_t value) override {
    real_.WriteInteger(key, name, value);
  }
  std::uint32_t DeleteValue(platform::RegistryRoot key, const std::u16string& name) override {
    return real_.DeleteValue(key, name);
  }
  std::vector<std::u16string> ValueNames(platform::RegistryRoot key) override { return real_.ValueNames(key); }
  std::vector<std::u16string> SubkeyNames(platform::RegistryRoot key) override { return real_.SubkeyNames(key); }
  std::uint32_t DeleteKeyTree(platform::RegistryRoot, const std::u16string&) override {
    return platform::regerror::AccessDenied;
  }

 private:
  platform::Registry& real_;
};

TEST_F(RegUtilsKey, AKeyTheUserMayOnlyReadIsReadButNotWritten) {
  Make(key_, {{u"RootDirectory", u"C:\\Firebird\\"}});
  // Wraps the default facility, which the fixture's key was made through, so the data is real and
  // only the rights are narrowed.
  ReadOnlyRegistry readOnly(platform::Registry::Default());
  platform::ScopedOverride<platform::Registry> use(readOnly);

  EXPECT_TRUE(RegistrKeyExists(RootKeys::CurrentUser, key_));
  TStringList list;
  EXPECT_EQ(Raised([&] { ReadRegistrKey(RootKeys::CurrentUser, key_, list); }), u"(nothing raised)");
  EXPECT_EQ(Lines(list), std::vector<std::u16string>{u"RootDirectory=C:\\Firebird\\"});

  // AddKeyRegistr gives false even though the key exists, because it goes through the refused
  // create.
  EXPECT_FALSE(AddKeyRegistr(RootKeys::CurrentUser, key_));
  // The write cannot open the key with write access, so it raises the same text as for a missing
  // key.
  EXPECT_EQ(Raised([&] { WriteRegistrKey(RootKeys::CurrentUser, key_, ListOf({u"A=1"})); }),
            u"Chyba při čtení z registru!");
  // Unlike a missing key, which is ignored, a key whose deletion is refused raises the
  // delete-error text.
  EXPECT_EQ(Raised([&] { DeleteFromRegistr(RootKeys::CurrentUser, key_); }), u"Chyba při mazání z registru!");
}

TEST_F(RegUtilsKey, DeleteRemovesNestedSubkeysAndIgnoresAMissingKey) {
  Make(key_ + u"\\Aplikace\\Nastavení\\Okna", {{u"Šířka", u"800"}});
  Make(key_ + u"\\Aplikace\\Moduly", {{u"", u"výchozí"}});
  Make(key_ + u"\\Jiná", {{u"A", u"1"}});
  // Removes the whole subtree, at any depth and whatever its values, while the sibling Jiná stays.
  DeleteFromRegistr(RootKeys::CurrentUser, u"\\" + key_ + u"\\Aplikace");
  EXPECT_FALSE(Exists(key_ + u"\\Aplikace"));
  EXPECT_TRUE(Exists(key_ + u"\\Jiná"));

  // Deleting the same key again, or a path whose parent is missing, raises nothing.
  EXPECT_EQ(Raised([&] { DeleteFromRegistr(RootKeys::CurrentUser, key_ + u"\\Aplikace"); }), u"(nothing raised)");
  EXPECT_EQ(Raised([&] { DeleteFromRegistr(RootKeys::CurrentUser, key_ + u"\\Chybí\\Hlouběji"); }),
            u"(nothing raised)");
}

TEST_F(RegUtilsKey, DeletingTheRootItselfFailsAndTouchesNothing) {
  Make(key_, {{u"A", u"1"}});
  // Both the empty path and a lone backslash name the root key itself.
  for (const std::u16string& path : {std::u16string(u""), std::u16string(u"\\")}) {
    SCOPED_TRACE(ToUtf8(u"path \"" + path + u"\""));
    EXPECT_EQ(Raised([&] { DeleteFromRegistr(RootKeys::CurrentUser, path); }), u"Chyba při mazání z registru!");
  }
  // The refused deletes leave the test key and its value untouched.
  EXPECT_EQ(Values(key_), (std::map<std::u16string, std::u16string>{{u"A", u"1"}}));
}

class RegUtilsLocalMachineKey : public test::RegistryTestKey {
 protected:
  // Runs the same private-key setup under HKEY_LOCAL_MACHINE instead of HKEY_CURRENT_USER.
  RegUtilsLocalMachineKey() : RegistryTestKey(platform::regroot::LocalMachine) {}
};

TEST_F(RegUtilsLocalMachineKey, WritesReadsAndDeletes) {
  const TRootKey root = DecodeRegRootKey(u"HKEY_LOCAL_MACHINE");
  // The decoded name must equal the facility's own root value, so that RegUtils and the facility
  // address the same root.
  ASSERT_EQ(root, platform::regroot::LocalMachine);
  AddToRegistr(root, key_ + u"\\Server", u"RootDirectory", u"C:\\Program Files\\Firebird\\");
  EXPECT_TRUE(RegistrKeyExists(root, key_ + u"\\Server"));
  TStringList list;
  ReadRegistrKey(root, key_ + u"\\Server", list);
  EXPECT_EQ(Lines(list), std::vector<std::u16string>{u"RootDirectory=C:\\Program Files\\Firebird\\"});
  // Deleting key_ removes the Server subkey with it.
  DeleteFromRegistr(root, key_);
  EXPECT_FALSE(RegistrKeyExists(root, key_));
}

}  // namespace
}  // namespace vorta::RegUtils
