// A private registry key for one test, removed before the test and afterwards, and the check for
// whether this system has a registry at all (off Windows every key is missing).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Registry.h"
#include "vorta/Text.h"

namespace vorta::test {

inline bool HasRegistry() {
  // The root of HKEY_CURRENT_USER opens wherever there is a registry.
  platform::RegistryKey key;
  return platform::Use<platform::Registry>().OpenKey(platform::regroot::CurrentUser, u"", platform::regaccess::Read,
                                                     key) == 0;
}

// The key "Software\VortaTest <suite> <test>" under the root, absent when the test starts and ends.
class RegistryTestKey : public ::testing::Test {
 protected:
  explicit RegistryTestKey(platform::RegistryRoot root = platform::regroot::CurrentUser) : root_(root) {}

  void SetUp() override {
    if (!HasRegistry()) GTEST_SKIP() << "this system has no registry";
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::u16string name = u"Software\\VortaTest " + Widen(info->test_suite_name()) + u" " + Widen(info->name());
    for (char16_t& c : name) {
      if (c == u'/') c = u'_';  // parameterised names
    }
    key_ = name;
    Remove();
    ASSERT_FALSE(Exists(key_)) << "the test key could not be removed beforehand";
  }
  void TearDown() override {
    if (!key_.empty()) Remove();
  }

  void Remove() { platform::Use<platform::Registry>().DeleteKeyTree(root_, key_); }

  bool Exists(const std::u16string& path) {
    platform::RegistryKey key;
    return platform::Use<platform::Registry>().OpenKey(root_, path, platform::regaccess::Read, key) == 0;
  }

  // Creates the key (and parents) with the values in the given order; an empty name is the default value.
  void Make(const std::u16string& path, const std::vector<std::pair<std::u16string, std::u16string>>& values = {}) {
    platform::Registry& registry = platform::Use<platform::Registry>();
    platform::RegistryKey key;
    ASSERT_EQ(registry.CreateKey(root_, path, platform::regaccess::AllAccess, key), 0u);
    for (const auto& [name, value] : values) registry.WriteString(key.get(), name, value);
  }

  // Every value of the key, read as text, by name; empty when the key is missing.
  std::map<std::u16string, std::u16string> Values(const std::u16string& path) {
    platform::Registry& registry = platform::Use<platform::Registry>();
    platform::RegistryKey key;
    std::map<std::u16string, std::u16string> values;
    if (registry.OpenKey(root_, path, platform::regaccess::Read, key) != 0) return values;
    for (const std::u16string& name : registry.ValueNames(key.get())) {
      values[name] = registry.ReadString(key.get(), name);
    }
    return values;
  }

  platform::RegistryRoot root_;
  std::u16string key_;
};

}  // namespace vorta::test
