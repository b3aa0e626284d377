// The registry facility against the real registry (Wine's under test): rights, value types, names,
// deleting values and key trees. Off Windows these tests are skipped; NoRegistry covers that side.
#include <gtest/gtest.h>

#include <algorithm>

#include "registry/RegistryTestKey.h"
#include "vorta/Exceptions.h"

namespace vorta::platform {
namespace {

using test::HasRegistry;
using test::RegistryTestKey;

class RegistryFacility : public RegistryTestKey {
 protected:
  // Bound once per fixture to the facility in use when the test is constructed.
  Registry& registry = Use<Registry>();
};

TEST_F(RegistryFacility, CreateMakesMissingParentsAndOpenFindsThem) {
  RegistryKey key;
  // A failed open reports NotFound and leaves the handle empty, which the next check relies on.
  EXPECT_EQ(registry.OpenKey(regroot::CurrentUser, key_ + u"\\A\\B", regaccess::Read, key), regerror::NotFound);
  EXPECT_FALSE(key);
  // One create makes both missing levels, A and B.
  ASSERT_EQ(registry.CreateKey(regroot::CurrentUser, key_ + u"\\A\\B", regaccess::AllAccess, key), 0u);
  EXPECT_TRUE(key);
  // A leading backslash names the same key.
  RegistryKey again;
  EXPECT_EQ(registry.OpenKey(regroot::CurrentUser, u"\\" + key_ + u"\\A\\B", regaccess::Read, again), 0u);
  // An open key serves as the root of a path below it.
  RegistryKey parent;
  ASSERT_EQ(registry.OpenKey(regroot::CurrentUser, key_, regaccess::Read, parent), 0u);
  RegistryKey child;
  // The open parent handle stands in for a predefined root, so the relative path is resolved below
  // it.
  EXPECT_EQ(registry.OpenKey(parent.get(), u"A\\B", regaccess::Read, child), 0u);
}

TEST_F(RegistryFacility, KeyOpenedForReadingRefusesWrites) {
  Make(key_);
  RegistryKey key;
  ASSERT_EQ(registry.OpenKey(regroot::CurrentUser, key_, regaccess::Read, key), 0u);
  try {
    // The handle was opened with read access only, so the write must fail.
    registry.WriteString(key.get(), u"Jméno", u"x");
    FAIL() << "a write through a read-only key succeeded";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.GetReason(), ERegistryException::Reason::SetDataFailed);
    EXPECT_EQ(e.ValueName(), u"Jméno");
    // The exception carries the operating system's access-denied code as well as the value name.
    EXPECT_EQ(e.OSErrorCode(), regerror::AccessDenied);
    EXPECT_EQ(e.Message(), u"Nepodařilo se zapsat data hodnoty 'Jméno'");
  }
  // The refused write leaves no value behind.
  EXPECT_FALSE(registry.ValueExists(key.get(), u"Jméno"));
}

TEST_F(RegistryFacility, StringsAndIntegersRoundTripAndKeepTheirTypes) {
  RegistryKey key;
  ASSERT_EQ(registry.CreateKey(regroot::CurrentUser, key_, regaccess::AllAccess, key), 0u);
  registry.WriteString(key.get(), u"Text", u"Žluťoučký kůň");
  registry.WriteString(key.get(), u"Prázdný", u"");
  // A value near the top of the unsigned 32-bit range shows that it is neither sign-extended nor
  // truncated on the way in or out.
  registry.WriteInteger(key.get(), u"Počet", 0xFFFFFFFEu);
  EXPECT_EQ(registry.ReadString(key.get(), u"Text"), u"Žluťoučký kůň");
  EXPECT_EQ(registry.ReadString(key.get(), u"Prázdný"), u"");
  EXPECT_TRUE(registry.ValueExists(key.get(), u"Prázdný"));
  EXPECT_EQ(registry.ReadInteger(key.get(), u"Počet"), 0xFFFFFFFEu);
  // Replacing keeps one value of that name.
  registry.WriteString(key.get(), u"Text", u"nový");
  EXPECT_EQ(registry.ReadString(key.get(), u"Text"), u"nový");
  // Three names: Text, Prázdný and Počet. Rewriting Text did not add a fourth.
  EXPECT_EQ(registry.ValueNames(key.get()).size(), 3u);
}

TEST_F(RegistryFacility, ReadingTheWrongTypeOrAMissingValue) {
  RegistryKey key;
  ASSERT_EQ(registry.CreateKey(regroot::CurrentUser, key_, regaccess::AllAccess, key), 0u);
  registry.WriteString(key.get(), u"Text", u"12");
  registry.WriteInteger(key.get(), u"Číslo", 12);

  struct Case {
    const char* what;
    std::u16string name;
    bool asInteger;
    ERegistryException::Reason reason;
    std::uint32_t osError;
    std::u16string message;
  };
  const Case cases[] = {
      {"a number read as text", u"Číslo", false, ERegistryException::Reason::InvalidType, 0,
       u"Neplatný datový typ hodnoty 'Číslo'"},
      {"text read as a number", u"Text", true, ERegistryException::Reason::InvalidType, 0,
       u"Neplatný datový typ hodnoty 'Text'"},
      {"a missing number", u"Chybí", true, ERegistryException::Reason::GetDataFailed, regerror::NotFound,
       u"Nepodařilo se načíst data hodnoty 'Chybí'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      if (c.asInteger) {
        registry.ReadInteger(key.get(), c.name);
      } else {
        registry.ReadString(key.get(), c.name);
      }
      ADD_FAILURE() << "nothing was raised";
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.GetReason(), c.reason);
      EXPECT_EQ(e.ValueName(), c.name);
      EXPECT_EQ(e.OSErrorCode(), c.osError);
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // A missing value reads as the empty text.
  EXPECT_EQ(registry.ReadString(key.get(), u"Chybí"), u"");
}

TEST_F(RegistryFacility, ListsValueAndSubkeyNamesAndDeletesValues) {
  Make(key_, {{u"", u"výchozí"}, {u"Zeta", u"1"}, {u"Alfa", u"2"}});
  Make(key_ + u"\\Podklíč ř");
  Make(key_ + u"\\Druhý");
  RegistryKey key;
  ASSERT_EQ(registry.OpenKey(regroot::CurrentUser, key_, regaccess::AllAccess, key), 0u);
  // Windows lists values in the order written, Wine by name: compare them sorted.
  auto Sorted = [](std::vector<std::u16string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(Sorted(registry.ValueNames(key.get())), (std::vector<std::u16string>{u"", u"Alfa", u"Zeta"}));
  EXPECT_EQ(Sorted(registry.SubkeyNames(key.get())), (std::vector<std::u16string>{u"Druhý", u"Podklíč ř"}));

  EXPECT_EQ(registry.DeleteValue(key.get(), u"Zeta"), 0u);
  // Deleting the same value a second time reports NotFound instead of succeeding.
  EXPECT_EQ(registry.DeleteValue(key.get(), u"Zeta"), regerror::NotFound);
  EXPECT_EQ(Sorted(registry.ValueNames(key.get())), (std::vector<std::u16string>{u"", u"Alfa"}));
}

TEST_F(RegistryFacility, NamesLongerThanTheBufferAreListedWhole) {
  // The longest name the system allows for a value, and a long key name.
  const std::u16string longValue(16383, u'v');
  const std::u16string longKey(255, u'k');
  Make(key_ + u"\\" + longKey, {});
  RegistryKey key;
  ASSERT_EQ(registry.OpenKey(regroot::CurrentUser, key_, regaccess::AllAccess, key), 0u);
  registry.WriteString(key.get(), longValue, u"x");
  EXPECT_EQ(registry.ValueNames(key.get()), std::vector<std::u16string>{longValue});
  EXPECT_EQ(registry.SubkeyNames(key.get()), std::vector<std::u16string>{longKey});
}

TEST_F(RegistryFacility, DeleteKeyTreeRemovesNestedKeysOnly) {
  Make(key_ + u"\\Smazat\\A\\B\\C", {{u"v", u"1"}});
  Make(key_ + u"\\Smazat\\D", {{u"w", u"2"}});
  Make(key_ + u"\\Zůstane", {{u"x", u"3"}});
  // A leading backslash is accepted, and the subtree is removed down to C with all its values.
  EXPECT_EQ(registry.DeleteKeyTree(regroot::CurrentUser, u"\\" + key_ + u"\\Smazat"), 0u);
  EXPECT_FALSE(Exists(key_ + u"\\Smazat"));
  EXPECT_TRUE(Exists(key_ + u"\\Zůstane"));
  // Once the tree is gone, a second delete reports NotFound.
  EXPECT_EQ(registry.DeleteKeyTree(regroot::CurrentUser, key_ + u"\\Smazat"), regerror::NotFound);
}

TEST_F(RegistryFacility, DeleteKeyTreeNeverEmptiesARoot) {
  Make(key_, {{u"v", u"1"}});
  RegistryKey key;
  ASSERT_EQ(registry.OpenKey(regroot::CurrentUser, key_, regaccess::AllAccess, key), 0u);
  // The empty path and a lone backslash both name the root itself, whether that root is predefined
  // or an open key; both are refused.
  for (const std::u16string& path : {std::u16string(u""), std::u16string(u"\\")}) {
    SCOPED_TRACE(ToUtf8(u"path \"" + path + u"\""));
    EXPECT_EQ(registry.DeleteKeyTree(regroot::CurrentUser, path), regerror::AccessDenied);
    EXPECT_EQ(registry.DeleteKeyTree(key.get(), path), regerror::AccessDenied);
  }
  EXPECT_TRUE(Exists(key_));
  // The checks confirm that neither the test key nor Software under the current-user root was
  // touched.
  EXPECT_TRUE(Exists(u"Software"));
}

TEST(RegistryRoots, PredefinedValuesAreTheSignExtendedWin32Constants) {
  // On 64-bit builds a root is pointer-sized and the 32-bit constant is sign-extended, so
  // 0x80000001 becomes 0xFFFFFFFF80000001.
  if (sizeof(RegistryRoot) == 8) {
    EXPECT_EQ(static_cast<std::uint64_t>(regroot::CurrentUser), 0xFFFFFFFF80000001ull);
    EXPECT_EQ(static_cast<std::uint64_t>(regroot::DynData), 0xFFFFFFFF80000006ull);
  } else {
    EXPECT_EQ(static_cast<std::uint64_t>(regroot::CurrentUser), 0x80000001ull);
  }
}

TEST(NoRegistry, EveryOpenAndDeleteFindsNothing) {
  // Runs only without a registry; with one it is skipped and the tests above cover that case.
  if (HasRegistry()) GTEST_SKIP() << "this system has a registry";
  Registry& registry = Use<Registry>();
  RegistryKey key;
  EXPECT_EQ(registry.OpenKey(regroot::CurrentUser, u"Software", regaccess::Read, key), regerror::NotFound);
  // Without a registry even a create finds nothing and leaves the handle empty.
  EXPECT_EQ(registry.CreateKey(regroot::CurrentUser, u"Software\\Vorta", regaccess::AllAccess, key),
            regerror::NotFound);
  EXPECT_FALSE(key);
  EXPECT_EQ(registry.DeleteKeyTree(regroot::CurrentUser, u"Software\\Vorta"), regerror::NotFound);
}

}  // namespace
}  // namespace vorta::platform
